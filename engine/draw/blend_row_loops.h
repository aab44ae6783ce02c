// The row loops of blend_rows.h, included inside an unnamed namespace by each file that builds
// them for one instruction set, so that no copy is shared between the builds. Eight pixels go
// through the vector types at a time and the rest one by one through the same lane formulas.
// Includes nothing (the including file brings the intrinsics): every function here is of the
// including file alone, and inlined, so the vector types never cross a call between files.

using U32x8 = uint32_t __attribute__((vector_size(32)));
using I16x16 = int16_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U8x32 = uint8_t __attribute__((vector_size(32)));
using F64x8 = double __attribute__((vector_size(64)));

struct Rgb565 {
    using Pixel = uint16_t;
    static constexpr uint32_t kShift[3] = {11, 5, 0};
    static constexpr uint32_t kMax[3] = {31, 63, 31};
};
struct Rgb888 {
    using Pixel = uint32_t;
    static constexpr uint32_t kShift[3] = {16, 8, 0};
    static constexpr uint32_t kMax[3] = {255, 255, 255};
};

template <typename Pixel>
U32x8 LoadBlock(const Pixel* p) {
    if constexpr (sizeof(Pixel) == 2) {
        U16x8 narrow;
        __builtin_memcpy(&narrow, p, sizeof narrow);
        return __builtin_convertvector(narrow, U32x8);
    } else {
        U32x8 wide;
        __builtin_memcpy(&wide, p, sizeof wide);
        return wide;
    }
}

template <typename Pixel>
void StoreBlock(Pixel* p, U32x8 value) {
    if constexpr (sizeof(Pixel) == 2) {
        const U16x8 narrow = __builtin_convertvector(value, U16x8);
        __builtin_memcpy(p, &narrow, sizeof narrow);
    } else {
        __builtin_memcpy(p, &value, sizeof value);
    }
}

U32x8 Splat(uint32_t value) { return U32x8{} + value; }
F64x8 SplatDouble(double value) {
    F64x8 out;
    for (int i = 0; i < 8; ++i) out[i] = value;
    return out;
}
// Lanes where `mask` (all ones or all zeros a lane) is set from `a`, the others from `b`.
template <typename V>
V Select(V mask, V a, V b) {
#if defined(__AVX2__)
    return reinterpret_cast<V>(_mm256_blendv_epi8(reinterpret_cast<__m256i>(b), reinterpret_cast<__m256i>(a),
                                                  reinterpret_cast<__m256i>(mask)));
#else
    return (a & mask) | (b & ~mask);
#endif
}
// The unsigned minimum of the per-pixel rules.
U32x8 MinUnsigned(U32x8 value, U32x8 max) { return Select(reinterpret_cast<U32x8>(value > max), max, value); }
// Truncation toward zero, exact while the values fit 32 bits (the callers make sure).
U32x8 Truncate(F64x8 value) { return reinterpret_cast<U32x8>(__builtin_convertvector(value, I32x8)); }
F64x8 ToDouble(U32x8 value) { return __builtin_convertvector(reinterpret_cast<I32x8>(value), F64x8); }

// Each row of the blit through `block` (which stores the rule's results of one block of `kSize`
// pixels): a row of at least one block ends with a block over the one before, worked out from
// the first values before any is stored, so that it stores what the block before stored there; a
// shorter row goes through one block padded with sources of 0.
// The short rows' loop is apart, so that the other, which calls nothing, keeps its constants in
// registers from row to row.
template <int kSize, typename Pixel, typename Block>
void RunRows(const Pixel* in, Pixel* out, int64_t count, const nkDraw::blend::RowArgs& args, const Block& block) {
    // Read once: the stores of the rows could otherwise change them, for all the compiler knows.
    const int64_t rows = args.rows, inPitch = args.inPitch, outPitch = args.outPitch;
    if (count < kSize) {
        for (int64_t row = 0; row < rows; ++row, in += inPitch, out += outPitch) {
            const unsigned long rest = static_cast<unsigned long>(count) * sizeof(Pixel);
            Pixel source[kSize] = {}, target[kSize] = {};
            __builtin_memcpy(source, in, rest);
            __builtin_memcpy(target, out, rest);
            block(source, target, target);
            __builtin_memcpy(out, target, rest);
        }
        return;
    }
    for (int64_t row = 0; row < rows; ++row, in += inPitch, out += outPitch) {
        const bool overlaps = count % kSize != 0;
        Pixel last[kSize];
        if (overlaps) block(in + count - kSize, out + count - kSize, last);
        for (int64_t i = 0; i + kSize <= count; i += kSize) block(in + i, out + i, out + i);
        if (overlaps) __builtin_memcpy(out + count - kSize, last, sizeof last);
    }
}

// The block's new destination: the rule where the source is not 0.
template <typename Pixel, typename Rule>
void RunRow(const Pixel* in, Pixel* out, int64_t count, const nkDraw::blend::RowArgs& args, const Rule& rule) {
    RunRows<8>(in, out, count, args, [&](const Pixel* source, const Pixel* target, Pixel* result) {
        const U32x8 s = LoadBlock(source), d = LoadBlock(target);
        StoreBlock(result, Select(reinterpret_cast<U32x8>(s == 0), d, rule(s, d)));
    });
}

// The channel rule's results, cut to each channel's max unless the rule never exceeds it.
template <typename Format, bool kWithinMax = false, typename Channel>
U32x8 PerChannel(U32x8 s, U32x8 d, const Channel& channel) {
    U32x8 out{};
    for (int k = 0; k < 3; ++k) {
        const U32x8 max = Splat(Format::kMax[k]);
        const U32x8 sk = s >> Format::kShift[k] & max, dk = d >> Format::kShift[k] & max;
        const U32x8 value = channel(sk, dk);
        out |= (kWithinMax ? value : MinUnsigned(value, max)) << Format::kShift[k];
    }
    return out;
}

// ---- Operations on 16-bit lanes: the processor's own instructions where it has them ----

#if !defined(__AVX2__) && defined(__SSE2__)
// An SSE2 operation applied to each 128-bit half.
template <typename V, typename Op>
V ByHalves(V a, V b, const Op& op) {
    __m128i part[4];
    __builtin_memcpy(part, &a, sizeof a);
    __builtin_memcpy(part + 2, &b, sizeof b);
    const __m128i out[2] = {op(part[0], part[2]), op(part[1], part[3])};
    V result;
    __builtin_memcpy(&result, out, sizeof result);
    return result;
}
#endif

U16x16 Splat16(uint16_t value) { return U16x16{} + value; }

U16x16 MinUnsigned16(U16x16 a, U16x16 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U16x16>(_mm256_min_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#else
    return Select(reinterpret_cast<U16x16>(a > b), b, a);
#endif
}

U16x16 AddSaturated(U16x16 a, U16x16 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U16x16>(_mm256_adds_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_adds_epu16(x, y); });
#else
    const U16x16 sum = a + b;
    return sum | reinterpret_cast<U16x16>(sum < a);
#endif
}

U8x32 AddSaturated(U8x32 a, U8x32 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U8x32>(_mm256_adds_epu8(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_adds_epu8(x, y); });
#else
    const U8x32 sum = a + b;
    return sum | reinterpret_cast<U8x32>(sum < a);
#endif
}

U16x16 SubtractSaturated(U16x16 a, U16x16 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U16x16>(_mm256_subs_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_subs_epu16(x, y); });
#else
    return (a - b) & reinterpret_cast<U16x16>(a >= b);
#endif
}

U8x32 SubtractSaturated(U8x32 a, U8x32 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U8x32>(_mm256_subs_epu8(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_subs_epu8(x, y); });
#else
    return (a - b) & reinterpret_cast<U8x32>(a >= b);
#endif
}

// The high 16 bits of the unsigned products.
U16x16 MulHigh(U16x16 a, U16x16 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U16x16>(_mm256_mulhi_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_mulhi_epu16(x, y); });
#else
    U16x16 out;
    for (int i = 0; i < 16; ++i) out[i] = static_cast<uint16_t>(uint32_t{a[i]} * b[i] >> 16);
    return out;
#endif
}

// The high 16 bits of the signed products.
U16x16 MulHighSigned(U16x16 a, U16x16 b) {
#if defined(__AVX2__)
    return reinterpret_cast<U16x16>(_mm256_mulhi_epi16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_mulhi_epi16(x, y); });
#else
    U16x16 out;
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<uint16_t>((int32_t{static_cast<int16_t>(a[i])} * static_cast<int16_t>(b[i])) >> 16);
    return out;
#endif
}

// a[2i] x b[2i] + a[2i + 1] x b[2i + 1], the lanes taken as signed.
I32x8 MultiplyAddPairs(U16x16 a, U16x16 b) {
#if defined(__AVX2__)
    return reinterpret_cast<I32x8>(_mm256_madd_epi16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
#elif defined(__SSE2__)
    return reinterpret_cast<I32x8>(ByHalves(a, b, [](__m128i x, __m128i y) { return _mm_madd_epi16(x, y); }));
#else
    I32x8 out;
    for (int i = 0; i < 8; ++i)
        out[i] = int32_t{static_cast<int16_t>(a[2 * i])} * static_cast<int16_t>(b[2 * i]) +
                 int32_t{static_cast<int16_t>(a[2 * i + 1])} * static_cast<int16_t>(b[2 * i + 1]);
    return out;
#endif
}

// The lanes of a and b (16-bit lanes or bytes) alternated, from the low (or the high) half of
// each 128-bit half, kFrom being that half's first lane; and PackPairs, which puts the 32-bit
// results of 16-bit pairs (0 to 65535) back in the first order.
template <int kFrom, typename V>
V Interleave(V a, V b) {
    constexpr bool kBytes = sizeof(a[0]) == 1;
#if defined(__AVX2__)
    const __m256i x = reinterpret_cast<__m256i>(a), y = reinterpret_cast<__m256i>(b);
    if constexpr (kBytes)
        return reinterpret_cast<V>(kFrom == 0 ? _mm256_unpacklo_epi8(x, y) : _mm256_unpackhi_epi8(x, y));
    else
        return reinterpret_cast<V>(kFrom == 0 ? _mm256_unpacklo_epi16(x, y) : _mm256_unpackhi_epi16(x, y));
#elif defined(__SSE2__)
    return ByHalves(a, b, [](__m128i x, __m128i y) {
        if constexpr (kBytes)
            return kFrom == 0 ? _mm_unpacklo_epi8(x, y) : _mm_unpackhi_epi8(x, y);
        else
            return kFrom == 0 ? _mm_unpacklo_epi16(x, y) : _mm_unpackhi_epi16(x, y);
    });
#else
    constexpr int kHalf = 16 / sizeof(a[0]);
    V out;
    for (int half = 0; half < 2 * kHalf; half += kHalf)
        for (int i = 0; i < kHalf / 2; ++i) {
            out[half + 2 * i] = a[half + kFrom + i];
            out[half + 2 * i + 1] = b[half + kFrom + i];
        }
    return out;
#endif
}

// The bytes of the low (or the high) eight of each 128-bit half as 16-bit lanes, and Narrow,
// which puts such lanes (0 to 255) back in the first order.
template <int kFrom>
U16x16 Widen(U8x32 a) {
#if defined(__AVX2__)
    const __m256i x = reinterpret_cast<__m256i>(a), zero = _mm256_setzero_si256();
    return reinterpret_cast<U16x16>(kFrom == 0 ? _mm256_unpacklo_epi8(x, zero) : _mm256_unpackhi_epi8(x, zero));
#elif defined(__SSE2__)
    return ByHalves(reinterpret_cast<U16x16>(a), U16x16{}, [](__m128i x, __m128i zero) {
        return kFrom == 0 ? _mm_unpacklo_epi8(x, zero) : _mm_unpackhi_epi8(x, zero);
    });
#else
    U16x16 out;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 8; ++i) out[8 * half + i] = a[16 * half + kFrom + i];
    return out;
#endif
}

U8x32 Narrow(U16x16 low, U16x16 high) {
#if defined(__AVX2__)
    return reinterpret_cast<U8x32>(_mm256_packus_epi16(reinterpret_cast<__m256i>(low), reinterpret_cast<__m256i>(high)));
#elif defined(__SSE2__)
    return reinterpret_cast<U8x32>(ByHalves(low, high, [](__m128i x, __m128i y) { return _mm_packus_epi16(x, y); }));
#else
    U8x32 out;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 8; ++i) {
            out[16 * half + i] = static_cast<uint8_t>(low[8 * half + i]);
            out[16 * half + 8 + i] = static_cast<uint8_t>(high[8 * half + i]);
        }
    return out;
#endif
}

U16x16 PackPairs(I32x8 low, I32x8 high) {
#if defined(__AVX2__)
    return reinterpret_cast<U16x16>(_mm256_packus_epi32(reinterpret_cast<__m256i>(low), reinterpret_cast<__m256i>(high)));
#elif defined(__SSE2__)
    // Signed packing of the values less 32768, then the 32768 put back.
    const I32x8 offset = I32x8{} + 32768;
    return ByHalves(reinterpret_cast<U16x16>(low - offset), reinterpret_cast<U16x16>(high - offset),
                    [](__m128i x, __m128i y) { return _mm_packs_epi32(x, y); }) ^
           Splat16(0x8000);
#else
    U16x16 out;
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < 4; ++i) {
            out[8 * half + i] = static_cast<uint16_t>(low[4 * half + i]);
            out[8 * half + 4 + i] = static_cast<uint16_t>(high[4 * half + i]);
        }
    return out;
#endif
}

// min(d + s, max) per channel of 5-6-5 pixels: red by a saturating sum, green and blue by a
// minimum. Where s is 0 it gives d.
U16x16 AddSaturated565(U16x16 s, U16x16 d) {
    const U16x16 red = Splat16(0xF800), green = Splat16(0x07E0), blue = Splat16(0x001F);
    return (AddSaturated(s & red, d & red) & red) | MinUnsigned16((s & green) + (d & green), green) |
           MinUnsigned16((s & blue) + (d & blue), blue);
}

// RunRow for rules that work on 16-bit pixels in 16-bit lanes, sixteen at a time; without
// kKeepWhereZero for rules that give d themselves where s is 0.
template <bool kKeepWhereZero = true, typename Rule>
void RunRow16(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args, const Rule& rule) {
    RunRows<16>(in, out, count, args, [&](const uint16_t* source, const uint16_t* target, uint16_t* into) {
        U16x16 s, d;
        __builtin_memcpy(&s, source, sizeof s);
        __builtin_memcpy(&d, target, sizeof d);
        const U16x16 result = kKeepWhereZero ? Select(reinterpret_cast<U16x16>(s == 0), d, rule(s, d)) : rule(s, d);
        __builtin_memcpy(into, &result, sizeof result);
    });
}

// The sum is taken in the pixel's width, as the pixel it is stored in keeps it.
void HalfRow16(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const U16x16 mask = U16x16{} + static_cast<uint16_t>(args.halfMask);
    RunRow16(in, out, count, args, [&](U16x16 s, U16x16 d) { return ((s >> 1) & mask) + ((d >> 1) & mask); });
}

void HalfRow32(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const U32x8 mask = Splat(args.halfMask);
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) { return ((s >> 1) & mask) + ((d >> 1) & mask); });
}

// min(trunc(d x keep + s x alpha), max) per channel.
template <typename Format>
void OpacityRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                const nkDraw::blend::RowArgs& args) {
    const F64x8 alpha = SplatDouble(args.alpha), keep = SplatDouble(args.keep);
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format>(s, d, [&](U32x8 sk, U32x8 dk) {
            const F64x8 product = ToDouble(dk) * keep;
            return Truncate(product + ToDouble(sk) * alpha);
        });
    });
}

// min(d + trunc(s x factor), max) per channel, the sum in unsigned 32 bits.
template <typename Format>
void AddFactorRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                  const nkDraw::blend::RowArgs& args) {
    const F64x8 factor = SplatDouble(args.factor);
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format>(s, d, [&](U32x8 sk, U32x8 dk) { return dk + Truncate(ToDouble(sk) * factor); });
    });
}

// The two rules above in the integers of OpacityUnits and FactorUnits.
template <typename Format>
void OpacityUnitsRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                     const nkDraw::blend::RowArgs& args) {
    const U32x8 alpha = Splat(args.alphaUnits), keep = Splat(args.keepUnits);
    const uint32_t shift = args.alphaShift;
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format, true>(s, d, [&](U32x8 sk, U32x8 dk) { return (dk * keep + (sk * alpha >> shift)) >> 24; });
    });
}

template <typename Format>
void AddFactorUnitsRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                       const nkDraw::blend::RowArgs& args) {
    const U32x8 factor = Splat(args.factorUnits);
    const uint32_t shift = args.factorShift;
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format>(s, d, [&](U32x8 sk, U32x8 dk) { return dk + (sk * factor >> shift); });
    });
}

void AddRow565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    RunRow16<false>(in, out, count, args, [](U16x16 s, U16x16 d) { return AddSaturated565(s, d); });
}

void AddRow888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    RunRow(in, out, count, args, [](U32x8 s, U32x8 d) {
        const U8x32 a = reinterpret_cast<U8x32>(s), b = reinterpret_cast<U8x32>(d);
        const U8x32 sum = a + b;
        const U8x32 carried = reinterpret_cast<U8x32>(sum < a);
        return (reinterpret_cast<U32x8>(sum | carried)) & Splat(0x00FFFFFFu);
    });
}

// The forms of FitFactor and FitPairs. The factor's product of channel values at bit 0; the
// loops are built apart for forms without shifts, the most common.
template <bool kShifts>
struct FactorForm {
    U16x16 multiplier;
    uint32_t up, down;

    explicit FactorForm(const nkDraw::blend::RowArgs& args)
        : multiplier(Splat16(static_cast<uint16_t>(args.factorMultiplier))), up(args.factorUp), down(args.factorDown) {}
    U16x16 operator()(U16x16 value) const {
        return kShifts ? MulHigh(value << up, multiplier) >> down : MulHigh(value, multiplier);
    }
};

// The products stay below 64 x 256, so each channel's sum fits before its minimum; where s is 0
// they give d.
template <bool kShifts>
void AddFactorForm565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const FactorForm<kShifts> product(args);
    const U16x16 five = Splat16(31), six = Splat16(63);
    RunRow16<false>(in, out, count, args, [&](U16x16 s, U16x16 d) {
        const U16x16 red = MinUnsigned16(product(s >> 11) + (d >> 11), five) << 11;
        const U16x16 green = MinUnsigned16(product(s >> 5 & six) + (d >> 5 & six), six) << 5;
        return red | green | MinUnsigned16(product(s & five) + (d & five), five);
    });
}

// The products cut to 255, then saturating byte sums; the fourth byte is dropped.
template <bool kShifts>
void AddFactorForm888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const FactorForm<kShifts> product(args);
    const U16x16 low = Splat16(255);
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        const U16x16 v = reinterpret_cast<U16x16>(s);
        const U16x16 added = MinUnsigned16(product(v & low), low) | MinUnsigned16(product(v >> 8), low) << 8;
        const U8x32 total = AddSaturated(reinterpret_cast<U8x32>(added), reinterpret_cast<U8x32>(d));
        return reinterpret_cast<U32x8>(total) & Splat(0x00FFFFFFu);
    });
}

void AddFactorFormRow565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    (args.factorUp != 0 || args.factorDown != 0 ? &AddFactorForm565<true> : &AddFactorForm565<false>)(in, out, count,
                                                                                                   args);
}

void AddFactorFormRow888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    (args.factorUp != 0 || args.factorDown != 0 ? &AddFactorForm888<true> : &AddFactorForm888<false>)(in, out, count,
                                                                                                   args);
}

// Each channel as (s, d) pairs of 16-bit lanes, multiplied and added with (alpha, keep); the
// loops are built with and without the bias, which is most often 0.
template <bool kBias>
struct PairForm {
    U16x16 weights;
    I32x8 bias;
    uint32_t shift;

    explicit PairForm(const nkDraw::blend::RowArgs& args) : bias(I32x8{} + args.pairBias), shift(args.pairShift) {
        for (int i = 0; i < 16; ++i) weights[i] = static_cast<uint16_t>(i % 2 ? args.pairKeep : args.pairAlpha);
    }
    I32x8 operator()(U16x16 pairs) const {
        const I32x8 sum = MultiplyAddPairs(pairs, weights);
        return (kBias ? sum + bias : sum) >> shift;
    }
};

template <bool kBias>
void OpacityPairs565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const PairForm<kBias> channel(args);
    auto pixels = [&](U16x16 pairs) {
        return channel(pairs >> 11) << 11 | channel(pairs >> 5 & Splat16(63)) << 5 | channel(pairs & Splat16(31));
    };
    RunRow16(in, out, count, args, [&](U16x16 s, U16x16 d) {
        return PackPairs(pixels(Interleave<0>(s, d)), pixels(Interleave<4>(s, d)));
    });
}

// All four bytes go through the form (it gives 0 to 255 for any), and the fourth is dropped.
template <bool kBias>
void OpacityPairs888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const PairForm<kBias> channel(args);
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        const U8x32 sBytes = reinterpret_cast<U8x32>(s), dBytes = reinterpret_cast<U8x32>(d);
        // The (s, d) byte pairs of two pixels, widened to the 16-bit pairs of one pixel each.
        auto two = [&](U8x32 pairs) { return PackPairs(channel(Widen<0>(pairs)), channel(Widen<8>(pairs))); };
        const U16x16 low = two(Interleave<0>(sBytes, dBytes)), high = two(Interleave<8>(sBytes, dBytes));
        return reinterpret_cast<U32x8>(Narrow(low, high)) & Splat(0x00FFFFFFu);
    });
}

void OpacityPairsRow565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    (args.pairBias != 0 ? &OpacityPairs565<true> : &OpacityPairs565<false>)(in, out, count, args);
}

void OpacityPairsRow888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    (args.pairBias != 0 ? &OpacityPairs888<true> : &OpacityPairs888<false>)(in, out, count, args);
}

// FitDifference's form: each channel's change from the base, added to the base pixel whole (every
// channel's result stays within its field, so nothing carries between them). The loops are
// built apart for forms without shift and bias, the most common.
template <bool kPlain>
struct DifferenceForm {
    U16x16 multiplier, bias, bias32;
    uint32_t up;

    explicit DifferenceForm(const nkDraw::blend::RowArgs& args)
        : multiplier(Splat16(static_cast<uint16_t>(args.differenceMultiplier))),
          bias(Splat16(static_cast<uint16_t>(args.differenceBias))),
          bias32(Splat16(static_cast<uint16_t>(args.differenceBias * 32))),
          up(args.differenceUp) {}
    // The change of a channel from its difference other - base.
    U16x16 operator()(U16x16 difference) const {
        return MulHighSigned(kPlain ? difference : (difference << up) + bias, multiplier);
    }
    // The same times 32 from the difference times 32 (a field at bit 5 taken in place): the high
    // product of 32x is floor(32 x change'), where change' is the exact product over 2^16, and
    // floor(floor(32 t) / 32) = floor(t), so clearing its low five bits leaves 32 x the change.
    U16x16 Times32(U16x16 difference32) const {
        return MulHighSigned(kPlain ? difference32 : (difference32 << up) + bias32, multiplier) & Splat16(0xFFE0);
    }
};

// With kLowers (from the destination only), each channel whose two values are equal drops by 1,
// saturating at 0: the channels are then summed apart, so that the lowering stays in its field.
template <bool kFromSource, bool kPlain, bool kLowers = false>
void OpacityDifference565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const DifferenceForm<kPlain> change(args);
    const U16x16 blue = Splat16(31), green = Splat16(0x07E0);
    RunRow16(in, out, count, args, [&](U16x16 s, U16x16 d) {
        const U16x16 base = kFromSource ? s : d, other = kFromSource ? d : s;
        const U16x16 reds = (other >> 11) - (base >> 11), greens = (other & green) - (base & green);
        const U16x16 blues = (other & blue) - (base & blue);
        if constexpr (!kLowers) return base + (change(reds) << 11) + change.Times32(greens) + change(blues);
        auto lowered = [](U16x16 value, U16x16 difference, uint16_t step) {
            return SubtractSaturated(value, reinterpret_cast<U16x16>(difference == 0) & Splat16(step));
        };
        return lowered((base >> 11) + change(reds), reds, 1) << 11 |
               lowered((base & green) + change.Times32(greens), greens, 32) |
               lowered((base & blue) + change(blues), blues, 1);
    });
}

// The fourth byte's result is dropped. With kLowers, each byte whose two values are equal drops
// by 1, saturating at 0.
template <bool kFromSource, bool kPlain, bool kLowers = false>
void OpacityDifference888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const DifferenceForm<kPlain> change(args);
    const U16x16 low = Splat16(255);
    RunRow(in, out, count, args, [&](U32x8 s, U32x8 d) {
        const U16x16 base = reinterpret_cast<U16x16>(kFromSource ? s : d);
        const U16x16 other = reinterpret_cast<U16x16>(kFromSource ? d : s);
        const U16x16 sum = base + change((other & low) - (base & low)) + (change((other >> 8) - (base >> 8)) << 8);
        const U32x8 result = reinterpret_cast<U32x8>(sum) & Splat(0x00FFFFFFu);
        if constexpr (!kLowers) return result;
        const U32x8 equal = reinterpret_cast<U32x8>(reinterpret_cast<U8x32>(s) == reinterpret_cast<U8x32>(d));
        return reinterpret_cast<U32x8>(
            SubtractSaturated(reinterpret_cast<U8x32>(result), reinterpret_cast<U8x32>(equal & Splat(0x00010101u))));
    });
}

template <typename Pixel>
using DifferenceRows = nkDraw::blend::Row<Pixel>[3][2];  // from d, from s, from d lowering equals; then plain

constexpr DifferenceRows<uint16_t> kDifference565 = {
    {&OpacityDifference565<false, false>, &OpacityDifference565<false, true>},
    {&OpacityDifference565<true, false>, &OpacityDifference565<true, true>},
    {&OpacityDifference565<false, false, true>, &OpacityDifference565<false, true, true>}};
constexpr DifferenceRows<uint32_t> kDifference888 = {
    {&OpacityDifference888<false, false>, &OpacityDifference888<false, true>},
    {&OpacityDifference888<true, false>, &OpacityDifference888<true, true>},
    {&OpacityDifference888<false, false, true>, &OpacityDifference888<false, true, true>}};

bool PlainDifference(const nkDraw::blend::RowArgs& args) { return args.differenceUp == 0 && args.differenceBias == 0; }
int DifferenceKind(const nkDraw::blend::RowArgs& args) {
    return args.differenceLowersEqual ? 2 : args.differenceFromSource ? 1 : 0;
}

void OpacityDifferenceRow565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    kDifference565[DifferenceKind(args)][PlainDifference(args)](in, out, count, args);
}

void OpacityDifferenceRow888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    kDifference888[DifferenceKind(args)][PlainDifference(args)](in, out, count, args);
}

// Eight pixels in lanes of their own width.
template <typename Pixel>
struct Lanes8;
template <>
struct Lanes8<uint16_t> {
    using Type = U16x8;
};
template <>
struct Lanes8<uint32_t> {
    using Type = U32x8;
};

// The pixels at `index` of the lanes below `lanes`; 0 in the others.
template <typename Pixel>
typename Lanes8<Pixel>::Type Fetch(const Pixel* surface, U32x8 index, int lanes) {
#if defined(__AVX2__)
    if constexpr (sizeof(Pixel) == 4) {
        if (lanes == 8)
            return reinterpret_cast<U32x8>(_mm256_i32gather_epi32(reinterpret_cast<const int*>(surface),
                                                                  reinterpret_cast<__m256i>(index), 4));
    }
#endif
    typename Lanes8<Pixel>::Type out{};
    for (int k = 0; k < lanes; ++k) out[k] = surface[index[k]];
    return out;
}

template <typename Pixel>
void TurnRowLoop(const Pixel* surface, Pixel* out, int64_t count, const nkDraw::blend::TurnArgs& a) {
    using Lanes = typename Lanes8<Pixel>::Type;
    const F64x8 inverse = SplatDouble(a.inverse);
    auto toSource = [&](I32x8 q) { return a.zoomed ? reinterpret_cast<I32x8>(Truncate(ToDouble(reinterpret_cast<U32x8>(q)) * inverse)) : q; };
    const I32x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    I32x8 u = a.u + lane * a.cosine, v = a.v + lane * a.sine;
    auto block = [&](Pixel* target, int lanes) {
        const I32x8 sx = toSource(u / 360 - a.offsetX), sy = toSource(v / 360 - a.offsetY);
        const U32x8 index = reinterpret_cast<U32x8>(sy) * a.pitch + reinterpret_cast<U32x8>(sx) + a.base;
        const Lanes s = Fetch(surface, index, lanes);
        Lanes d;
        __builtin_memcpy(&d, target, sizeof d);
        // Keyed, the destination stays where the source is 0.
        const Lanes stored = a.keyed ? (d & reinterpret_cast<Lanes>(s == 0)) | s : s;
        __builtin_memcpy(target, &stored, sizeof stored);
        u += 8 * a.cosine;
        v += 8 * a.sine;
    };
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) block(out + i, 8);
    if (i == count) return;
    const int rest = static_cast<int>(count - i);
    if (count >= 8) {
        // The last eight pixels, over the block before them: a pixel stored twice by either rule
        // holds what storing it once gave (the source and the target are never one surface).
        u -= (8 - rest) * a.cosine;
        v -= (8 - rest) * a.sine;
        block(out + count - 8, 8);
        return;
    }
    Pixel target[8] = {};
    __builtin_memcpy(target, out + i, static_cast<unsigned long>(rest) * sizeof(Pixel));
    block(target, rest);
    __builtin_memcpy(out + i, target, static_cast<unsigned long>(rest) * sizeof(Pixel));
}

constexpr nkDraw::blend::RowTable kRows = {
    {&HalfRow16, &AddRow565, &AddFactorRow<Rgb565>, &OpacityRow<Rgb565>, &AddFactorUnitsRow<Rgb565>,
     &OpacityUnitsRow<Rgb565>, &AddFactorFormRow565, &OpacityPairsRow565,
     &OpacityDifferenceRow565},
    {&HalfRow32, &AddRow888, &AddFactorRow<Rgb888>, &OpacityRow<Rgb888>, &AddFactorUnitsRow<Rgb888>,
     &OpacityUnitsRow<Rgb888>, &AddFactorFormRow888, &OpacityPairsRow888,
     &OpacityDifferenceRow888},
    &TurnRowLoop<uint16_t>,
    &TurnRowLoop<uint32_t>,
};
