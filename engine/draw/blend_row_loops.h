// The row loops of blend_rows.h, included inside an unnamed namespace by each file that builds
// them for one instruction set, so that no copy is shared between the builds. The including file
// sets kVectorBytes, the width of the vector types (32 or 64 bytes): a block is one vector of
// pixels in lanes of 16 or 32 bits, and the rest of a row goes through the same lane formulas.
// Includes only the vector types (the including file brings the intrinsics): every function
// here is of the including file alone, and inlined, so the vector types never cross a call
// between files.

#include "platform/vector_types.h"

// The widest integer register of the instruction set, `Part`, and its operations by name: the
// vectors go through it part by part. With AVX-512 (BW and VL), the rest of a row is read and
// written through masks.
#if defined(__AVX512BW__) && defined(__AVX512VL__)
using Part = __m512i;
#define PART_OP(name) _mm512_##name
constexpr bool kMaskedRest = true;
#elif defined(__AVX2__)
using Part = __m256i;
#define PART_OP(name) _mm256_##name
constexpr bool kMaskedRest = false;
#elif defined(__SSE2__)
using Part = __m128i;
#define PART_OP(name) _mm_##name
constexpr bool kMaskedRest = false;
#else
constexpr bool kMaskedRest = false;
#endif

#if defined(__SSE2__)
static_assert(kVectorBytes % sizeof(Part) == 0);

// `op` applied to each part of a and b, the results put back in order.
template <typename V, typename Op>
V ByParts(V a, V b, const Op& op) {
    constexpr int kParts = sizeof(V) / sizeof(Part);
    Part x[kParts], y[kParts], out[kParts];
    __builtin_memcpy(x, &a, sizeof a);
    __builtin_memcpy(y, &b, sizeof b);
    for (int i = 0; i < kParts; ++i) out[i] = op(x[i], y[i]);
    V result;
    __builtin_memcpy(&result, out, sizeof result);
    return result;
}
#endif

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

// A block of pixels as stored (`Stored`) for lanes of type `Lanes`: 16-bit pixels in 32-bit lanes
// are stored narrower than their lanes.
template <typename Pixel, typename Lanes>
struct Block {
    using Stored = Lanes;
};
template <>
struct Block<uint16_t, U32Vec> {
    using Stored = U16HalfVec;
};

template <typename Lanes, typename Pixel>
Lanes Load(const Pixel* p) {
    typename Block<Pixel, Lanes>::Stored stored;
    __builtin_memcpy(&stored, p, sizeof stored);
    return __builtin_convertvector(stored, Lanes);
}

template <typename Lanes, typename Pixel>
void Store(Pixel* p, Lanes value) {
    const auto stored = __builtin_convertvector(value, typename Block<Pixel, Lanes>::Stored);
    __builtin_memcpy(p, &stored, sizeof stored);
}

// The first `count` pixels (fewer than a block), the other lanes 0; and their store, which
// writes nothing past them.
template <typename Lanes, typename Pixel>
Lanes LoadFirst(const Pixel* p, int64_t count) {
    using Stored = typename Block<Pixel, Lanes>::Stored;
    const auto bytes = static_cast<unsigned long>(count) * sizeof(Pixel);
    Stored stored{};
#if defined(__AVX512BW__) && defined(__AVX512VL__)
    const uint64_t mask = (uint64_t{1} << bytes) - 1;
    if constexpr (sizeof(Stored) == 64)
        stored = reinterpret_cast<Stored>(_mm512_maskz_loadu_epi8(mask, p));
    else
        stored = reinterpret_cast<Stored>(_mm256_maskz_loadu_epi8(static_cast<__mmask32>(mask), p));
#else
    __builtin_memcpy(&stored, p, bytes);
#endif
    return __builtin_convertvector(stored, Lanes);
}

template <typename Lanes, typename Pixel>
void StoreFirst(Pixel* p, Lanes value, int64_t count) {
    using Stored = typename Block<Pixel, Lanes>::Stored;
    const auto bytes = static_cast<unsigned long>(count) * sizeof(Pixel);
    const Stored stored = __builtin_convertvector(value, Stored);
#if defined(__AVX512BW__) && defined(__AVX512VL__)
    const uint64_t mask = (uint64_t{1} << bytes) - 1;
    if constexpr (sizeof(Stored) == 64)
        _mm512_mask_storeu_epi8(p, mask, reinterpret_cast<__m512i>(stored));
    else
        _mm256_mask_storeu_epi8(p, static_cast<__mmask32>(mask), reinterpret_cast<__m256i>(stored));
#else
    __builtin_memcpy(p, &stored, bytes);
#endif
}

U32Vec Splat(uint32_t value) { return U32Vec{} + value; }
U16Vec Splat16(uint16_t value) { return U16Vec{} + value; }
U8Vec Splat8(uint8_t value) { return U8Vec{} + value; }
// Lane by lane: F64TwiceVec{} + value would add 0 to it (-0 becoming 0), and compiles to stores.
F64TwiceVec SplatDouble(double value) {
    F64TwiceVec out;
    for (int i = 0; i < kLanes32; ++i) out[i] = value;
    return out;
}
// Lanes where `mask` (a comparison's result) is set from `a`, the others from `b`.
template <typename Mask, typename V>
V Select(Mask mask, V a, V b) {
    return mask ? a : b;
}
// The unsigned minimum of the per-pixel rules.
U32Vec MinUnsigned(U32Vec value, U32Vec max) {
#if defined(__AVX2__)
    return ByParts(value, max, [](Part x, Part y) { return PART_OP(min_epu32)(x, y); });
#else
    return Select(value > max, max, value);
#endif
}
// Truncation toward zero, exact while the values fit 32 bits (the callers make sure).
U32Vec Truncate(F64TwiceVec value) { return reinterpret_cast<U32Vec>(__builtin_convertvector(value, I32Vec)); }
F64TwiceVec ToDouble(U32Vec value) { return __builtin_convertvector(reinterpret_cast<I32Vec>(value), F64TwiceVec); }

// Each row of the blit through `rule` (the results of a block of `Lanes` from its sources and
// targets). With masks, a row's rest is one block whose other lanes are neither read nor stored.
// Without, a row of at least one block ends with a block over the one before, worked out from
// the first values before any is stored, so that it stores what the block before stored there;
// a shorter row goes through one block padded with sources of 0. The short rows' loop is apart,
// so that the other, which calls nothing, keeps its constants in registers from row to row.
template <typename Lanes, typename Pixel, typename Rule>
void RunRows(const Pixel* in, Pixel* out, int64_t count, const nkDraw::blend::RowArgs& args, const Rule& rule) {
    constexpr int64_t kSize = sizeof(typename Block<Pixel, Lanes>::Stored) / sizeof(Pixel);
    // Read once: the stores of the rows could otherwise change them, for all the compiler knows.
    const int64_t rows = args.rows, inPitch = args.inPitch, outPitch = args.outPitch;
    auto whole = [&](const Pixel* source, Pixel* target) {
        Store(target, rule(Load<Lanes>(source), Load<Lanes>(target)));
    };
    auto first = [&](const Pixel* source, Pixel* target, int64_t n) {
        StoreFirst(target, rule(LoadFirst<Lanes>(source, n), LoadFirst<Lanes>(target, n)), n);
    };
    if (kMaskedRest || count < kSize) {
        for (int64_t row = 0; row < rows; ++row, in += inPitch, out += outPitch) {
            int64_t i = 0;
            for (; i + kSize <= count; i += kSize) whole(in + i, out + i);
            if (i < count) first(in + i, out + i, count - i);
        }
        return;
    }
    for (int64_t row = 0; row < rows; ++row, in += inPitch, out += outPitch) {
        const bool overlaps = count % kSize != 0;
        Lanes last{};
        if (overlaps) last = rule(Load<Lanes>(in + count - kSize), Load<Lanes>(out + count - kSize));
        for (int64_t i = 0; i + kSize <= count; i += kSize) whole(in + i, out + i);
        if (overlaps) Store(out + count - kSize, last);
    }
}

// The block's new destination: the rule where the source is not 0.
template <typename Pixel, typename Rule>
void RunRow(const Pixel* in, Pixel* out, int64_t count, const nkDraw::blend::RowArgs& args, const Rule& rule) {
    RunRows<U32Vec>(in, out, count, args, [&](U32Vec s, U32Vec d) { return Select(s == 0, d, rule(s, d)); });
}

// The channel rule's results, cut to each channel's max unless the rule never exceeds it.
template <typename Format, bool kWithinMax = false, typename Channel>
U32Vec PerChannel(U32Vec s, U32Vec d, const Channel& channel) {
    U32Vec out{};
    for (int k = 0; k < 3; ++k) {
        const U32Vec max = Splat(Format::kMax[k]);
        const U32Vec sk = s >> Format::kShift[k] & max, dk = d >> Format::kShift[k] & max;
        const U32Vec value = channel(sk, dk);
        out |= (kWithinMax ? value : MinUnsigned(value, max)) << Format::kShift[k];
    }
    return out;
}

// ---- Operations on 16-bit lanes and bytes: the processor's own instructions where it has them ----

U16Vec MinUnsigned16(U16Vec a, U16Vec b) {
#if defined(__AVX2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(min_epu16)(x, y); });
#else
    return Select(a > b, b, a);
#endif
}

U16Vec AddSaturated(U16Vec a, U16Vec b) {
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(adds_epu16)(x, y); });
#else
    const U16Vec sum = a + b;
    return sum | reinterpret_cast<U16Vec>(sum < a);
#endif
}

U8Vec AddSaturated(U8Vec a, U8Vec b) {
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(adds_epu8)(x, y); });
#else
    const U8Vec sum = a + b;
    return sum | reinterpret_cast<U8Vec>(sum < a);
#endif
}

U16Vec SubtractSaturated(U16Vec a, U16Vec b) {
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(subs_epu16)(x, y); });
#else
    return (a - b) & reinterpret_cast<U16Vec>(a >= b);
#endif
}

U8Vec SubtractSaturated(U8Vec a, U8Vec b) {
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(subs_epu8)(x, y); });
#else
    return (a - b) & reinterpret_cast<U8Vec>(a >= b);
#endif
}

// The high 16 bits of the unsigned products.
U16Vec MulHigh(U16Vec a, U16Vec b) {
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(mulhi_epu16)(x, y); });
#else
    U16Vec out;
    for (int i = 0; i < kLanes16; ++i) out[i] = static_cast<uint16_t>(uint32_t{a[i]} * b[i] >> 16);
    return out;
#endif
}

// The high 16 bits of the signed products.
U16Vec MulHighSigned(U16Vec a, U16Vec b) {
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) { return PART_OP(mulhi_epi16)(x, y); });
#else
    U16Vec out;
    for (int i = 0; i < kLanes16; ++i)
        out[i] = static_cast<uint16_t>((int32_t{static_cast<int16_t>(a[i])} * static_cast<int16_t>(b[i])) >> 16);
    return out;
#endif
}

// a[2i] x b[2i] + a[2i + 1] x b[2i + 1], the lanes taken as signed.
I32Vec MultiplyAddPairs(U16Vec a, U16Vec b) {
#if defined(__SSE2__)
    return reinterpret_cast<I32Vec>(ByParts(a, b, [](Part x, Part y) { return PART_OP(madd_epi16)(x, y); }));
#else
    I32Vec out;
    for (int i = 0; i < kLanes32; ++i)
        out[i] = int32_t{static_cast<int16_t>(a[2 * i])} * static_cast<int16_t>(b[2 * i]) +
                 int32_t{static_cast<int16_t>(a[2 * i + 1])} * static_cast<int16_t>(b[2 * i + 1]);
    return out;
#endif
}

// The 128-bit lanes of the vectors, as the processor's lane-wise operations below take them.
constexpr int kLanes128 = kVectorBytes / 16;

// The lanes of a and b (16-bit lanes or bytes) alternated, from the low (or the high) half of
// each 128-bit lane, kFrom being that half's first lane; and PackPairs, which puts the 32-bit
// results of 16-bit pairs (0 to 65535) back in the first order.
template <int kFrom, typename V>
V Interleave(V a, V b) {
    constexpr bool kBytes = sizeof(a[0]) == 1;
#if defined(__SSE2__)
    return ByParts(a, b, [](Part x, Part y) {
        if constexpr (kBytes)
            return kFrom == 0 ? PART_OP(unpacklo_epi8)(x, y) : PART_OP(unpackhi_epi8)(x, y);
        else
            return kFrom == 0 ? PART_OP(unpacklo_epi16)(x, y) : PART_OP(unpackhi_epi16)(x, y);
    });
#else
    constexpr int kPerLane = 16 / sizeof(a[0]);
    V out;
    for (int lane = 0; lane < kLanes128 * kPerLane; lane += kPerLane)
        for (int i = 0; i < kPerLane / 2; ++i) {
            out[lane + 2 * i] = a[lane + kFrom + i];
            out[lane + 2 * i + 1] = b[lane + kFrom + i];
        }
    return out;
#endif
}

// The bytes of the low (or the high) eight of each 128-bit lane as 16-bit lanes, and Narrow,
// which puts such lanes (0 to 255) back in the first order.
template <int kFrom>
U16Vec Widen(U8Vec a) {
#if defined(__SSE2__)
    return ByParts(reinterpret_cast<U16Vec>(a), U16Vec{}, [](Part x, Part zero) {
        return kFrom == 0 ? PART_OP(unpacklo_epi8)(x, zero) : PART_OP(unpackhi_epi8)(x, zero);
    });
#else
    U16Vec out;
    for (int lane = 0; lane < kLanes128; ++lane)
        for (int i = 0; i < 8; ++i) out[8 * lane + i] = a[16 * lane + kFrom + i];
    return out;
#endif
}

U8Vec Narrow(U16Vec low, U16Vec high) {
#if defined(__SSE2__)
    return reinterpret_cast<U8Vec>(ByParts(low, high, [](Part x, Part y) { return PART_OP(packus_epi16)(x, y); }));
#else
    U8Vec out;
    for (int lane = 0; lane < kLanes128; ++lane)
        for (int i = 0; i < 8; ++i) {
            out[16 * lane + i] = static_cast<uint8_t>(low[8 * lane + i]);
            out[16 * lane + 8 + i] = static_cast<uint8_t>(high[8 * lane + i]);
        }
    return out;
#endif
}

U16Vec PackPairs(I32Vec low, I32Vec high) {
#if defined(__AVX2__)
    return ByParts(reinterpret_cast<U16Vec>(low), reinterpret_cast<U16Vec>(high),
                   [](Part x, Part y) { return PART_OP(packus_epi32)(x, y); });
#elif defined(__SSE2__)
    // Signed packing of the values less 32768, then the 32768 put back.
    const I32Vec offset = I32Vec{} + 32768;
    return ByParts(reinterpret_cast<U16Vec>(low - offset), reinterpret_cast<U16Vec>(high - offset),
                   [](Part x, Part y) { return _mm_packs_epi32(x, y); }) ^
           Splat16(0x8000);
#else
    U16Vec out;
    for (int lane = 0; lane < kLanes128; ++lane)
        for (int i = 0; i < 4; ++i) {
            out[8 * lane + i] = static_cast<uint16_t>(low[4 * lane + i]);
            out[8 * lane + 4 + i] = static_cast<uint16_t>(high[4 * lane + i]);
        }
    return out;
#endif
}

// min(d + s, max) per channel of 5-6-5 pixels: red by a saturating sum, green and blue by a
// minimum. Where s is 0 it gives d.
U16Vec AddSaturated565(U16Vec s, U16Vec d) {
    const U16Vec red = Splat16(0xF800), green = Splat16(0x07E0), blue = Splat16(0x001F);
    return (AddSaturated(s & red, d & red) & red) | MinUnsigned16((s & green) + (d & green), green) |
           MinUnsigned16((s & blue) + (d & blue), blue);
}

// RunRow for rules that work on 16-bit pixels in 16-bit lanes; without kKeepWhereZero for rules
// that give d themselves where s is 0.
template <bool kKeepWhereZero = true, typename Rule>
void RunRow16(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args, const Rule& rule) {
    RunRows<U16Vec>(in, out, count, args, [&](U16Vec s, U16Vec d) {
        if constexpr (kKeepWhereZero) return Select(s == 0, d, rule(s, d));
        return rule(s, d);
    });
}

// The sum is taken in the pixel's width, as the pixel it is stored in keeps it.
void HalfRow16(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const U16Vec mask = Splat16(static_cast<uint16_t>(args.halfMask));
    RunRow16(in, out, count, args, [&](U16Vec s, U16Vec d) { return ((s >> 1) & mask) + ((d >> 1) & mask); });
}

void HalfRow32(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const U32Vec mask = Splat(args.halfMask);
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) { return ((s >> 1) & mask) + ((d >> 1) & mask); });
}

// min(trunc(d x keep + s x alpha), max) per channel.
template <typename Format>
void OpacityRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                const nkDraw::blend::RowArgs& args) {
    const F64TwiceVec alpha = SplatDouble(args.alpha), keep = SplatDouble(args.keep);
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        return PerChannel<Format>(s, d, [&](U32Vec sk, U32Vec dk) {
            const F64TwiceVec product = ToDouble(dk) * keep;
            return Truncate(product + ToDouble(sk) * alpha);
        });
    });
}

// min(d + trunc(s x factor), max) per channel, the sum in unsigned 32 bits.
template <typename Format>
void AddFactorRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                  const nkDraw::blend::RowArgs& args) {
    const F64TwiceVec factor = SplatDouble(args.factor);
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        return PerChannel<Format>(s, d, [&](U32Vec sk, U32Vec dk) { return dk + Truncate(ToDouble(sk) * factor); });
    });
}

// The two rules above in the integers of OpacityUnits and FactorUnits.
template <typename Format>
void OpacityUnitsRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                     const nkDraw::blend::RowArgs& args) {
    const U32Vec alpha = Splat(args.alphaUnits), keep = Splat(args.keepUnits);
    const uint32_t shift = args.alphaShift;
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        return PerChannel<Format, true>(s, d, [&](U32Vec sk, U32Vec dk) { return (dk * keep + (sk * alpha >> shift)) >> 24; });
    });
}

template <typename Format>
void AddFactorUnitsRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                       const nkDraw::blend::RowArgs& args) {
    const U32Vec factor = Splat(args.factorUnits);
    const uint32_t shift = args.factorShift;
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        return PerChannel<Format>(s, d, [&](U32Vec sk, U32Vec dk) { return dk + (sk * factor >> shift); });
    });
}

void AddRow565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    RunRow16<false>(in, out, count, args, [](U16Vec s, U16Vec d) { return AddSaturated565(s, d); });
}

void AddRow888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    RunRow(in, out, count, args, [](U32Vec s, U32Vec d) {
        const U8Vec sum = AddSaturated(reinterpret_cast<U8Vec>(s), reinterpret_cast<U8Vec>(d));
        return reinterpret_cast<U32Vec>(sum) & Splat(0x00FFFFFFu);
    });
}

// The forms of FitFactor and FitPairs. The factor's product of channel values at bit 0; the
// loops are built apart for forms without shifts, the most common.
template <bool kShifts>
struct FactorForm {
    U16Vec multiplier;
    uint32_t up, down;

    explicit FactorForm(const nkDraw::blend::RowArgs& args)
        : multiplier(Splat16(static_cast<uint16_t>(args.factorMultiplier))), up(args.factorUp), down(args.factorDown) {}
    U16Vec operator()(U16Vec value) const {
        return kShifts ? MulHigh(value << up, multiplier) >> down : MulHigh(value, multiplier);
    }
};

// The products stay below 64 x 256, so each channel's sum fits before its minimum; where s is 0
// they give d.
template <bool kShifts>
void AddFactorForm565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const FactorForm<kShifts> product(args);
    const U16Vec five = Splat16(31), six = Splat16(63);
    RunRow16<false>(in, out, count, args, [&](U16Vec s, U16Vec d) {
        const U16Vec red = MinUnsigned16(product(s >> 11) + (d >> 11), five) << 11;
        const U16Vec green = MinUnsigned16(product(s >> 5 & six) + (d >> 5 & six), six) << 5;
        return red | green | MinUnsigned16(product(s & five) + (d & five), five);
    });
}

// The products cut to 255, then saturating byte sums; the fourth byte is dropped.
template <bool kShifts>
void AddFactorForm888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const FactorForm<kShifts> product(args);
    const U16Vec low = Splat16(255);
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        const U16Vec v = reinterpret_cast<U16Vec>(s);
        const U16Vec added = MinUnsigned16(product(v & low), low) | MinUnsigned16(product(v >> 8), low) << 8;
        const U8Vec total = AddSaturated(reinterpret_cast<U8Vec>(added), reinterpret_cast<U8Vec>(d));
        return reinterpret_cast<U32Vec>(total) & Splat(0x00FFFFFFu);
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
    U16Vec weights;
    I32Vec bias;
    uint32_t shift;

    explicit PairForm(const nkDraw::blend::RowArgs& args) : bias(I32Vec{} + args.pairBias), shift(args.pairShift) {
        for (int i = 0; i < kLanes16; ++i) weights[i] = static_cast<uint16_t>(i % 2 ? args.pairKeep : args.pairAlpha);
    }
    I32Vec operator()(U16Vec pairs) const {
        const I32Vec sum = MultiplyAddPairs(pairs, weights);
        return (kBias ? sum + bias : sum) >> shift;
    }
};

template <bool kBias>
void OpacityPairs565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const PairForm<kBias> channel(args);
    auto pixels = [&](U16Vec pairs) {
        return channel(pairs >> 11) << 11 | channel(pairs >> 5 & Splat16(63)) << 5 | channel(pairs & Splat16(31));
    };
    RunRow16(in, out, count, args, [&](U16Vec s, U16Vec d) {
        return PackPairs(pixels(Interleave<0>(s, d)), pixels(Interleave<4>(s, d)));
    });
}

// All four bytes go through the form (it gives 0 to 255 for any), and the fourth is dropped.
template <bool kBias>
void OpacityPairs888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const PairForm<kBias> channel(args);
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        const U8Vec sBytes = reinterpret_cast<U8Vec>(s), dBytes = reinterpret_cast<U8Vec>(d);
        // The (s, d) byte pairs of two pixels, widened to the 16-bit pairs of one pixel each.
        auto two = [&](U8Vec pairs) { return PackPairs(channel(Widen<0>(pairs)), channel(Widen<8>(pairs))); };
        const U16Vec low = two(Interleave<0>(sBytes, dBytes)), high = two(Interleave<8>(sBytes, dBytes));
        return reinterpret_cast<U32Vec>(Narrow(low, high)) & Splat(0x00FFFFFFu);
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
    U16Vec multiplier, bias, bias32;
    uint32_t up;

    explicit DifferenceForm(const nkDraw::blend::RowArgs& args)
        : multiplier(Splat16(static_cast<uint16_t>(args.differenceMultiplier))),
          bias(Splat16(static_cast<uint16_t>(args.differenceBias))),
          bias32(Splat16(static_cast<uint16_t>(args.differenceBias * 32))),
          up(args.differenceUp) {}
    // The change of a channel from its difference other - base.
    U16Vec operator()(U16Vec difference) const {
        return MulHighSigned(kPlain ? difference : (difference << up) + bias, multiplier);
    }
    // The same times 32 from the difference times 32 (a field at bit 5 taken in place): the high
    // product of 32x is floor(32 x change'), where change' is the exact product over 2^16, and
    // floor(floor(32 t) / 32) = floor(t), so clearing its low five bits leaves 32 x the change.
    U16Vec Times32(U16Vec difference32) const {
        return MulHighSigned(kPlain ? difference32 : (difference32 << up) + bias32, multiplier) & Splat16(0xFFE0);
    }
};

// With kLowers (from the destination only), each channel whose two values are equal drops by 1,
// saturating at 0: the channels are then summed apart, so that the lowering stays in its field.
template <bool kFromSource, bool kPlain, bool kLowers = false>
void OpacityDifference565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const DifferenceForm<kPlain> change(args);
    const U16Vec blue = Splat16(31), green = Splat16(0x07E0);
    RunRow16(in, out, count, args, [&](U16Vec s, U16Vec d) {
        const U16Vec base = kFromSource ? s : d, other = kFromSource ? d : s;
        const U16Vec reds = (other >> 11) - (base >> 11), greens = (other & green) - (base & green);
        const U16Vec blues = (other & blue) - (base & blue);
        if constexpr (!kLowers) return base + (change(reds) << 11) + change.Times32(greens) + change(blues);
        auto lowered = [](U16Vec value, U16Vec difference, uint16_t step) {
            return Select(difference == 0, SubtractSaturated(value, Splat16(step)), value);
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
    const U16Vec low = Splat16(255);
    RunRow(in, out, count, args, [&](U32Vec s, U32Vec d) {
        const U16Vec base = reinterpret_cast<U16Vec>(kFromSource ? s : d);
        const U16Vec other = reinterpret_cast<U16Vec>(kFromSource ? d : s);
        const U16Vec sum = base + change((other & low) - (base & low)) + (change((other >> 8) - (base >> 8)) << 8);
        const U32Vec result = reinterpret_cast<U32Vec>(sum) & Splat(0x00FFFFFFu);
        if constexpr (!kLowers) return result;
        const U8Vec bytes = reinterpret_cast<U8Vec>(result);
        const U8Vec lowered = SubtractSaturated(bytes, Splat8(1));
        return reinterpret_cast<U32Vec>(Select(reinterpret_cast<U8Vec>(s) == reinterpret_cast<U8Vec>(d), lowered, bytes));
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

// The pixels at `index` of the lanes below `lanes`, in lanes of their own width; 0 in the others.
template <typename Pixel>
typename Block<Pixel, U32Vec>::Stored Fetch(const Pixel* surface, U32Vec index, int64_t lanes) {
#if defined(__AVX512BW__) && defined(__AVX512VL__)
    if constexpr (sizeof(Pixel) == 4) {
        const auto mask = static_cast<__mmask16>((uint32_t{1} << lanes) - 1);
        return reinterpret_cast<U32Vec>(_mm512_mask_i32gather_epi32(
            _mm512_setzero_si512(), mask, reinterpret_cast<__m512i>(index), reinterpret_cast<const int*>(surface), 4));
    }
#elif defined(__AVX2__)
    if constexpr (sizeof(Pixel) == 4) {
        if (lanes == kLanes32)
            return reinterpret_cast<U32Vec>(
                _mm256_i32gather_epi32(reinterpret_cast<const int*>(surface), reinterpret_cast<__m256i>(index), 4));
    }
#endif
    typename Block<Pixel, U32Vec>::Stored out{};
    for (int64_t k = 0; k < lanes; ++k) out[k] = surface[index[k]];
    return out;
}

static_assert(kLanes32 <= nkDraw::blend::kTurnLanes);

template <typename Pixel>
void TurnRowLoop(const Pixel* surface, Pixel* out, int64_t count, const nkDraw::blend::TurnArgs& a) {
    using Lanes = typename Block<Pixel, U32Vec>::Stored;
    const F64TwiceVec inverse = SplatDouble(a.inverse);
    auto toSource = [&](I32Vec q) { return a.zoomed ? reinterpret_cast<I32Vec>(Truncate(ToDouble(reinterpret_cast<U32Vec>(q)) * inverse)) : q; };
    I32Vec lane;
    for (int k = 0; k < kLanes32; ++k) lane[k] = k;
    I32Vec u = a.u + lane * a.cosine, v = a.v + lane * a.sine;
    auto block = [&](Pixel* target, int64_t lanes) {
        const I32Vec sx = toSource(u / 360 - a.offsetX), sy = toSource(v / 360 - a.offsetY);
        const U32Vec index = reinterpret_cast<U32Vec>(sy) * a.pitch + reinterpret_cast<U32Vec>(sx) + a.base;
        const Lanes s = Fetch(surface, index, lanes);
        const Lanes d = lanes == kLanes32 ? Load<Lanes>(target) : LoadFirst<Lanes>(target, lanes);
        // Keyed, the destination stays where the source is 0.
        const Lanes stored = a.keyed ? Select(s == 0, d, s) : s;
        if (lanes == kLanes32)
            Store(target, stored);
        else
            StoreFirst(target, stored, lanes);
    };
    // No step after the last block: the sums reach at most count + kLanes32 - 1 steps.
    int64_t i = 0;
    for (; i + kLanes32 <= count; i += kLanes32) {
        block(out + i, kLanes32);
        u += kLanes32 * a.cosine;
        v += kLanes32 * a.sine;
    }
    if (i == count) return;
    const int64_t rest = count - i;
    if (!kMaskedRest && count >= kLanes32) {
        // The last block's pixels, over the block before them: a pixel stored twice by either
        // rule holds what storing it once gave (the source and the target are never one surface).
        u -= static_cast<int32_t>(kLanes32 - rest) * a.cosine;
        v -= static_cast<int32_t>(kLanes32 - rest) * a.sine;
        block(out + count - kLanes32, kLanes32);
        return;
    }
    block(out + i, rest);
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

#undef PART_OP
