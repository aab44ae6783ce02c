// The row loops of blend_rows.h, included inside an unnamed namespace by each file that builds
// them for one instruction set, so that no copy is shared between the builds. Eight pixels go
// through the vector types at a time and the rest one by one through the same lane formulas.
// Includes nothing: every function here is of the including file alone, and inlined, so the
// vector types never cross a call between files.

using U32x8 = uint32_t __attribute__((vector_size(32)));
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
// Lanes where `mask` is set from `a`, the others from `b`.
U32x8 Select(U32x8 mask, U32x8 a, U32x8 b) { return (a & mask) | (b & ~mask); }
// The unsigned minimum of the per-pixel rules.
U32x8 MinUnsigned(U32x8 value, U32x8 max) { return Select(reinterpret_cast<U32x8>(value > max), max, value); }
// Truncation toward zero, exact while the values fit 32 bits (the callers make sure).
U32x8 Truncate(F64x8 value) { return reinterpret_cast<U32x8>(__builtin_convertvector(value, I32x8)); }
F64x8 ToDouble(U32x8 value) { return __builtin_convertvector(reinterpret_cast<I32x8>(value), F64x8); }

// The block's new destination: the rule where the source is not 0.
template <typename Pixel, typename Rule>
void RunRow(const Pixel* in, Pixel* out, int64_t count, const Rule& rule) {
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const U32x8 s = LoadBlock(in + i), d = LoadBlock(out + i);
        StoreBlock(out + i, Select(reinterpret_cast<U32x8>(s == 0), d, rule(s, d)));
    }
    if (i == count) return;
    // The rest through one block padded with sources of 0, so that it takes the same operations.
    const int64_t rest = count - i;
    Pixel source[8] = {}, target[8] = {};
    __builtin_memcpy(source, in + i, static_cast<unsigned long>(rest) * sizeof(Pixel));
    __builtin_memcpy(target, out + i, static_cast<unsigned long>(rest) * sizeof(Pixel));
    const U32x8 s = LoadBlock(source), d = LoadBlock(target);
    StoreBlock(target, Select(reinterpret_cast<U32x8>(s == 0), d, rule(s, d)));
    __builtin_memcpy(out + i, target, static_cast<unsigned long>(rest) * sizeof(Pixel));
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

// min(d + s, max) per channel in place: at 16 bits in 16-bit lanes, red by a carry mask (two
// multiples of 0x800 that do not carry out of 16 bits stay within 0xF800), green and blue by a
// minimum; at 32 bits by saturating byte sums, where the fourth byte is dropped.
U16x16 AddBlock565(U16x16 s, U16x16 d) {
    const U16x16 red = U16x16{} + 0xF800, green = U16x16{} + 0x07E0, blue = U16x16{} + 0x001F;
    const U16x16 redSum = (s & red) + (d & red);
    const U16x16 carried = reinterpret_cast<U16x16>(redSum < (s & red));
    const U16x16 greenSum = (s & green) + (d & green), blueSum = (s & blue) + (d & blue);
    const U16x16 greenOver = reinterpret_cast<U16x16>(greenSum > green);
    const U16x16 blueOver = reinterpret_cast<U16x16>(blueSum > blue);
    return (redSum | (carried & red)) | (green & greenOver) | (greenSum & ~greenOver) | (blue & blueOver) |
           (blueSum & ~blueOver);
}

// RunRow for rules that work on 16-bit pixels in 16-bit lanes, sixteen at a time.
template <typename Rule>
void RunRow16(const uint16_t* in, uint16_t* out, int64_t count, const Rule& rule) {
    auto block = [&](const uint16_t* source, uint16_t* target) {
        U16x16 s, d;
        __builtin_memcpy(&s, source, sizeof s);
        __builtin_memcpy(&d, target, sizeof d);
        const U16x16 keep = reinterpret_cast<U16x16>(s == 0);
        const U16x16 result = (d & keep) | (rule(s, d) & ~keep);
        __builtin_memcpy(target, &result, sizeof result);
    };
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) block(in + i, out + i);
    if (i == count) return;
    const unsigned long rest = static_cast<unsigned long>(count - i) * sizeof(uint16_t);
    uint16_t source[16] = {}, target[16] = {};
    __builtin_memcpy(source, in + i, rest);
    __builtin_memcpy(target, out + i, rest);
    block(source, target);
    __builtin_memcpy(out + i, target, rest);
}

// The sum is taken in the pixel's width, as the pixel it is stored in keeps it.
void HalfRow16(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const U16x16 mask = U16x16{} + static_cast<uint16_t>(args.halfMask);
    RunRow16(in, out, count, [&](U16x16 s, U16x16 d) { return ((s >> 1) & mask) + ((d >> 1) & mask); });
}

void HalfRow32(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs& args) {
    const U32x8 mask = Splat(args.halfMask);
    RunRow(in, out, count, [&](U32x8 s, U32x8 d) { return ((s >> 1) & mask) + ((d >> 1) & mask); });
}

// min(trunc(d x keep + s x alpha), max) per channel.
template <typename Format>
void OpacityRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                const nkDraw::blend::RowArgs& args) {
    const F64x8 alpha = SplatDouble(args.alpha), keep = SplatDouble(args.keep);
    RunRow(in, out, count, [&](U32x8 s, U32x8 d) {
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
    RunRow(in, out, count, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format>(s, d, [&](U32x8 sk, U32x8 dk) { return dk + Truncate(ToDouble(sk) * factor); });
    });
}

// The two rules above in the integers of OpacityUnits and FactorUnits.
template <typename Format>
void OpacityUnitsRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                     const nkDraw::blend::RowArgs& args) {
    const U32x8 alpha = Splat(args.alphaUnits), keep = Splat(args.keepUnits);
    const uint32_t shift = args.alphaShift;
    RunRow(in, out, count, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format, true>(s, d, [&](U32x8 sk, U32x8 dk) { return (dk * keep + (sk * alpha >> shift)) >> 24; });
    });
}

template <typename Format>
void AddFactorUnitsRow(const typename Format::Pixel* in, typename Format::Pixel* out, int64_t count,
                       const nkDraw::blend::RowArgs& args) {
    const U32x8 factor = Splat(args.factorUnits);
    const uint32_t shift = args.factorShift;
    RunRow(in, out, count, [&](U32x8 s, U32x8 d) {
        return PerChannel<Format>(s, d, [&](U32x8 sk, U32x8 dk) { return dk + (sk * factor >> shift); });
    });
}

void AddRow565(const uint16_t* in, uint16_t* out, int64_t count, const nkDraw::blend::RowArgs&) {
    RunRow16(in, out, count, &AddBlock565);
}

void AddRow888(const uint32_t* in, uint32_t* out, int64_t count, const nkDraw::blend::RowArgs&) {
    RunRow(in, out, count, [](U32x8 s, U32x8 d) {
        const U8x32 a = reinterpret_cast<U8x32>(s), b = reinterpret_cast<U8x32>(d);
        const U8x32 sum = a + b;
        const U8x32 carried = reinterpret_cast<U8x32>(sum < a);
        return (reinterpret_cast<U32x8>(sum | carried)) & Splat(0x00FFFFFFu);
    });
}

// The pixels at `index` of the lanes below `lanes`; 0 in the others.
template <typename Pixel>
U32x8 Fetch(const Pixel* surface, U32x8 index, int lanes) {
#if defined(__AVX2__)
    if constexpr (sizeof(Pixel) == 4) {
        if (lanes == 8)
            return reinterpret_cast<U32x8>(_mm256_i32gather_epi32(reinterpret_cast<const int*>(surface),
                                                                  reinterpret_cast<__m256i>(index), 4));
    }
#endif
    U32x8 out{};
    for (int k = 0; k < lanes; ++k) out[k] = surface[index[k]];
    return out;
}

template <typename Pixel>
void TurnRowLoop(const Pixel* surface, Pixel* out, int64_t count, const nkDraw::blend::TurnArgs& a) {
    const F64x8 inverse = SplatDouble(a.inverse);
    auto toSource = [&](I32x8 q) { return a.zoomed ? reinterpret_cast<I32x8>(Truncate(ToDouble(reinterpret_cast<U32x8>(q)) * inverse)) : q; };
    const I32x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    I32x8 u = a.u + lane * a.cosine, v = a.v + lane * a.sine;
    auto block = [&](Pixel* target, int lanes) {
        const I32x8 sx = toSource(u / 360 - a.offsetX), sy = toSource(v / 360 - a.offsetY);
        const U32x8 index = reinterpret_cast<U32x8>(sy) * a.pitch + reinterpret_cast<U32x8>(sx) + a.base;
        const U32x8 s = Fetch(surface, index, lanes), d = LoadBlock(target);
        StoreBlock(target, Select(reinterpret_cast<U32x8>(s == 0), d, s));
        u += 8 * a.cosine;
        v += 8 * a.sine;
    };
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) block(out + i, 8);
    if (i == count) return;
    const int rest = static_cast<int>(count - i);
    if (count >= 8) {
        // The last eight pixels, over the block before them: a pixel stored twice by this rule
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
     &OpacityUnitsRow<Rgb565>},
    {&HalfRow32, &AddRow888, &AddFactorRow<Rgb888>, &OpacityRow<Rgb888>, &AddFactorUnitsRow<Rgb888>,
     &OpacityUnitsRow<Rgb888>},
    &TurnRowLoop<uint16_t>,
    &TurnRowLoop<uint32_t>,
};
