// The row loops of r3d_spans.h, included inside an unnamed namespace by each file that builds
// them for one instruction set, so that no copy is shared between the builds. The including
// file sets kVectorBytes, the bytes of the vectors a step works in: 32 for the baseline and AVX2
// builds, 64 for the AVX-512 one (which needs its BW and VL instructions). A step of a vector's
// pixels goes through the compilers' vector types; a short step, or one whose texels wrap, goes
// through small buffers with the same lane formulas. Includes only the vector types: the including
// file has <algorithm>, <array>, <cstring>, <type_traits>, <utility>, <immintrin.h> (on x86-64)
// and platform/r3d_spans.h.

static_assert(kVectorBytes == 32 || kVectorBytes == 64, "steps of 256 or 512 bits");
#if !defined(__AVX512BW__) || !defined(__AVX512VL__)
static_assert(kVectorBytes == 32, "512-bit steps are built for AVX-512 BW and VL");
#endif

#include "platform/vector_types.h"

using I32x4 = int32_t __attribute__((vector_size(16)));

template <PixelLayout L>
using Texel = std::conditional_t<L == PixelLayout::Argb8888 || L == PixelLayout::Xrgb8888, uint32_t,
                                 uint16_t>;
template <bool Target32>
using Pixel = std::conditional_t<Target32, uint32_t, uint16_t>;

template <typename V, typename T>
inline V Load(const T* at) {
    V value;
    __builtin_memcpy(&value, at, sizeof value);
    return value;
}

template <typename T, typename V>
inline void Store(T* at, V value) {
    __builtin_memcpy(at, &value, sizeof value);
}

inline U16Vec Splat16(uint32_t value) { return U16Vec{} + static_cast<uint16_t>(value); }
inline U16Vec Lanes(U32Vec value) { return reinterpret_cast<U16Vec>(value); }
inline U32Vec Words(U16Vec value) { return reinterpret_cast<U32Vec>(value); }

// The lane numbers 0, 1, 2, ... of a vector type.
template <typename V, size_t... i>
constexpr V IotaOf(std::index_sequence<i...>) {
    return V{static_cast<std::remove_cvref_t<decltype(V{}[0])>>(i)...};
}
inline constexpr I32Vec kIota32 = IotaOf<I32Vec>(std::make_index_sequence<kLanes32>());

#if defined(__AVX2__)
// ---- The processor's own operations, one form for each width ---------------------------------
//
// The loops work in the compilers' vector types; where the processor has a single instruction
// that they do not express, the vector goes through its native type, and each operation takes
// the instruction of that type's width (the other form is never instantiated).

template <size_t kBytes>
struct NativeVector;
template <>
struct NativeVector<16> {
    using Type = __m128i;
};
template <>
struct NativeVector<32> {
    using Type = __m256i;
};
template <>
struct NativeVector<64> {
    using Type = __m512i;
};
template <typename V>
inline auto Native(V v) {
    return reinterpret_cast<typename NativeVector<sizeof(V)>::Type>(v);
}

template <bool Signed, typename N>
inline N MulHigh16(N x, N y) {
    if constexpr (sizeof(N) == 64) return Signed ? _mm512_mulhi_epi16(x, y) : _mm512_mulhi_epu16(x, y);
    else return Signed ? _mm256_mulhi_epi16(x, y) : _mm256_mulhi_epu16(x, y);
}
template <typename N>
inline N ShuffleBytes(N x, N pattern) {
    if constexpr (sizeof(N) == 64) return _mm512_shuffle_epi8(x, pattern);
    else return _mm256_shuffle_epi8(x, pattern);
}
template <typename N>
inline N AverageBytes(N x, N y) {
    if constexpr (sizeof(N) == 64) return _mm512_avg_epu8(x, y);
    else return _mm256_avg_epu8(x, y);
}
template <typename N>
inline N Gather32(const uint8_t* base, N offsets) {
    if constexpr (sizeof(N) == 64) return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), __mmask16(0xFFFF), offsets, base, 1);
    else return _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), offsets, 1);
}
template <typename N>
inline bool AnyBit(N x) {
    if constexpr (sizeof(N) == 64) return _mm512_test_epi32_mask(x, x) != 0;
    else return !_mm256_testz_si256(x, x);
}
// Lanes 0 and 2 (kOdd: 1 and 3) of each four in x, then of each four in y, within 16 bytes.
template <bool kOdd, typename N>
inline N EvenOrOdd32(N x, N y) {
    constexpr int32_t pick = kOdd ? 0xDD : 0x88;
    if constexpr (sizeof(N) == 64) {
        return _mm512_castps_si512(_mm512_shuffle_ps(_mm512_castsi512_ps(x), _mm512_castsi512_ps(y), pick));
    } else {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(x), _mm256_castsi256_ps(y), pick));
    }
}
// The 32-bit lanes of x and y as 16-bit lanes (each below 2^16), four of x then four of y in each
// 16 bytes.
template <typename N>
inline N Packed32(N x, N y) {
    if constexpr (sizeof(N) == 64) return _mm512_packus_epi32(x, y);
    else return _mm256_packus_epi32(x, y);
}
// Two or four 16-byte parts in order, as one vector.
template <size_t n>
inline auto Joined(const __m128i (&parts)[n]) {
    using U64x4 = uint64_t __attribute__((vector_size(32)));
    if constexpr (n == 4) {
        const auto low = reinterpret_cast<U64x4>(_mm256_set_m128i(parts[1], parts[0]));
        const auto high = reinterpret_cast<U64x4>(_mm256_set_m128i(parts[3], parts[2]));
        return reinterpret_cast<__m512i>(__builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7));
    } else {
        return _mm256_set_m128i(parts[1], parts[0]);
    }
}

// The 32-bit lanes of x, then those of y, as 16-bit lanes (each below 2^16): packed, then the
// packs' even 8 bytes before their odd ones.
template <size_t... i>
inline U16Vec Narrowed32(U32Vec x, U32Vec y, std::index_sequence<i...>) {
    constexpr size_t n = sizeof...(i);
    const U64Vec packed = reinterpret_cast<U64Vec>(Packed32(Native(x), Native(y)));
    return reinterpret_cast<U16Vec>(__builtin_shufflevector(packed, packed, (i < n / 2 ? 2 * i : 2 * (i - n / 2) + 1)...));
}
#endif

template <typename V>
inline V Expand5(V v) {
    return v << 3 | v >> 2;
}
template <typename V>
inline V Expand6(V v) {
    return v << 2 | v >> 4;
}

// The high half of each 16-bit lane's product, signed or unsigned.
template <bool Signed>
inline U16Vec MulHigh(U16Vec a, U16Vec b) {
#if defined(__AVX2__)
    return reinterpret_cast<U16Vec>(MulHigh16<Signed>(Native(a), Native(b)));
#elif defined(__SSE2__)
    U16Vec out;
    for (int i = 0; i < kVectorBytes / 16; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a) + i);
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b) + i);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out) + i,
                         Signed ? _mm_mulhi_epi16(x, y) : _mm_mulhi_epu16(x, y));
    }
    return out;
#else
    using Lane = std::conditional_t<Signed, int32_t, uint32_t>;
    using Wide = Lane __attribute__((vector_size(kVectorBytes * 2)));
    using Narrow = std::conditional_t<Signed, I16Vec, U16Vec>;
    const Wide product = __builtin_convertvector(reinterpret_cast<Narrow>(a), Wide) *
                         __builtin_convertvector(reinterpret_cast<Narrow>(b), Wide);
    return reinterpret_cast<U16Vec>(__builtin_convertvector(product >> 16, Narrow));
#endif
}

// A field of kBits bits at bit kShift of each lane widened to 8 bits, as the device widens
// texels: (v << 3 | v >> 2) for 5 bits, which is floor(33 v / 4); (v << 2 | v >> 4) for 6,
// floor(65 v / 16); 17 v for 4. With the field alone at the lane's top, v x 2^(16 - kBits) times
// m x 2^(kBits - s) has that floor as its high half (m v / 2^s, m and s as above). Every field
// moved to the top, by shifts where it has bits on both sides, the fields of a size share one
// constant, and the loops keep their few constants in registers.
template <int32_t kBits, int32_t kShift>
inline U16Vec Widen(U16Vec p) {
    constexpr uint32_t m = kBits == 4 ? 17 : kBits == 5 ? 33 : 65, s = kBits == 4 ? 0 : kBits == 5 ? 2 : 4;
    constexpr uint16_t top = uint16_t(0xFFFF << (16 - kBits));
    const U16Vec field = kShift + kBits == 16 ? p & top
                         : kShift == 0        ? p << (16 - kBits)
                                              : (p >> kShift) << (16 - kBits);
    return MulHigh<false>(field, Splat16(m << (kBits - s)));
}

// The forms of a filter fraction a row of samples keeps: any, halfway between texels (as a
// pixel-snapped quad samples) or none.
enum class Fraction { Any, Half, Zero };

// (a x (256 - f) + b x f) / 256 per lane, as the device's lerp, with f128 = f x 128. The sum is
// 256 a + (b - a) f, so the quotient is a + floor((b - a) f / 256); and (b - a) f / 256 is
// 2 (b - a) x 128 f / 65536, the high half of a signed product that fits 16-bit lanes
// (|2 (b - a)| <= 510, 128 f <= 32640). At f = 128 that is a + floor((b - a) / 2), which is
// (a + b) / 2; at f = 0 it is a.
template <Fraction F>
inline U16Vec Lerp(U16Vec a, U16Vec b, U16Vec f128) {
    if constexpr (F == Fraction::Zero) return a;
    if constexpr (F == Fraction::Half) return (a + b) >> 1;
    return a + MulHigh<true>((b - a) << 1, f128);
}

// x * f / 255 rounded per lane, as the device's Mul255: with t = x f + 128 below 2^16 that is
// (t + floor(t / 256)) / 256 rounded down, which is floor(257 t / 65536) (the two sums differ by
// less than one and the first is whole).
inline U16Vec Mul255(U16Vec x, U16Vec f) { return MulHigh<false>(x * f + 128, Splat16(257)); }

// The smaller of each lane and 255; the lanes hold sums below 2^15.
inline U16Vec Min255(U16Vec v) {
    const I16Vec s = reinterpret_cast<I16Vec>(v), max = I16Vec{} + 255;
    return reinterpret_cast<U16Vec>(s > max ? max : s);
}

// ---- Lanes of channels --------------------------------------------------------------------
//
// 32-bit texels go a vector's 32-bit lanes of pixels a step as pairs: each pixel's 32-bit lane
// split into two 16-bit lanes, blue and red in one vector, green and alpha in the other (as the
// device's lerp splits a pixel). 16-bit texels go a vector's 16-bit lanes of pixels a step as
// planes: one vector per channel, blue, green, red, alpha. Either way every channel is a 16-bit
// lane holding its 8-bit value, and the arithmetic is lane by lane.

template <size_t N>
using Channels = std::array<U16Vec, N>;

// Each 32-bit lane's bytes from its own bytes k0..k3 (4 for a zero byte): one byte shuffle in
// the wide builds, else shifts and masks of the same result.
#if defined(__AVX2__)
// The shuffle's pattern: byte i takes byte k of its lane (within its 16 bytes), or a zero.
template <int32_t k0, int32_t k1, int32_t k2, int32_t k3, size_t... i>
constexpr I8Vec LaneBytesPattern(std::index_sequence<i...>) {
    constexpr int32_t k[] = {k0, k1, k2, k3};
    return I8Vec{char(k[i % 4] == 4 ? 0x80 : i % 16 / 4 * 4 + k[i % 4])...};
}
#endif
template <int32_t k0, int32_t k1, int32_t k2, int32_t k3>
inline U32Vec LaneBytes(U32Vec p) {
#if defined(__AVX2__)
    constexpr I8Vec pattern = LaneBytesPattern<k0, k1, k2, k3>(std::make_index_sequence<kVectorBytes>());
    return reinterpret_cast<U32Vec>(ShuffleBytes(Native(p), Native(pattern)));
#else
    U32Vec out = U32Vec{};
    int32_t to = 0;
    for (const int32_t k : {k0, k1, k2, k3}) {
        if (k != 4)
            out |= (k >= to ? p >> (8 * (k - to)) : p << (8 * (to - k))) & (0xFFu << (8 * to));
        ++to;
    }
    return out;
#endif
}

// Each odd 16-bit lane twice: the upper half of each 32-bit lane in both its halves.
template <size_t... i>
inline U16Vec OddLanesTwice(U16Vec v, std::index_sequence<i...>) {
    return __builtin_shufflevector(v, v, (i | 1)...);
}

struct PairLanes {
    static constexpr int32_t kPixels = kLanes32;
    static constexpr size_t kColours = 2;  // the alpha lanes of the second are not written out

    using Raw = U32Vec;  // the step's texels as they are stored

    template <PixelLayout L>
    static Channels<2> Texels(U32Vec p) {
        const U32Vec ga = LaneBytes<1, 4, 3, 4>(p);
        return {Lanes(p & 0xFF00FF), Lanes(L == PixelLayout::Xrgb8888 ? ga | 0xFF0000 : ga)};
    }
    // Each pixel's fraction in both its lanes.
    static U16Vec Fractions(const uint16_t* f) {
        const U32Vec p = __builtin_convertvector(Load<U16HalfVec>(f), U32Vec);
        return Lanes(p | p << 16);
    }
    static U16Vec Alpha(const Channels<2>& c) {
        return OddLanesTwice(c[1], std::make_index_sequence<kLanes16>());
    }
    template <bool Target32>
    static Channels<2> Target(const Pixel<Target32>* at) {
        if constexpr (Target32) {
            const U32Vec p = Load<U32Vec>(at);
            return {Lanes(p & 0xFF00FF), Lanes(LaneBytes<1, 4, 4, 4>(p))};
        } else {
            const U32Vec p = __builtin_convertvector(Load<U16HalfVec>(at), U32Vec);
            return {Lanes(Expand5(p >> 11) << 16 | Expand5(p & 31)), Lanes(Expand6(p >> 5 & 63))};
        }
    }
    template <bool Target32>
    static void Put(Pixel<Target32>* at, const Channels<2>& c) {
        const U32Vec rb = Words(c[0]), ga = Words(c[1]);
        if constexpr (Target32) {
            Store(at, rb | LaneBytes<4, 0, 4, 4>(ga));
        } else {
            const U32Vec p = (rb >> 19 & 31) << 11 | (ga >> 2 & 63) << 5 | (rb >> 3 & 31);
            Store(at, __builtin_convertvector(p, U16HalfVec));
        }
    }
};

struct PlaneLanes {
    static constexpr int32_t kPixels = kLanes16;
    static constexpr size_t kColours = 3;
    using Raw = U16Vec;

    template <PixelLayout L>
    static Channels<4> Texels(U16Vec p) {
        if constexpr (L == PixelLayout::Rgb565) {
            return {Widen<5, 0>(p), Widen<6, 5>(p), Widen<5, 11>(p), Splat16(255)};
        } else if constexpr (L == PixelLayout::Argb4444) {
            return {Widen<4, 0>(p), Widen<4, 4>(p), Widen<4, 8>(p), Widen<4, 12>(p)};
        } else {
            const U16Vec alpha =
                L == PixelLayout::Rgb555
                    ? Splat16(255)
                    : reinterpret_cast<U16Vec>(reinterpret_cast<I16Vec>(p) >> 15) & 255;
            return {Widen<5, 0>(p), Widen<5, 5>(p), Widen<5, 10>(p), alpha};
        }
    }
    static U16Vec Fractions(const uint16_t* f) { return Load<U16Vec>(f); }
    static U16Vec Alpha(const Channels<4>& c) { return c[3]; }
    template <bool Target32>
    static Channels<3> Target(const Pixel<Target32>* at) {
        if constexpr (Target32) {
            const U32TwiceVec p = Load<U32TwiceVec>(at);
            return {__builtin_convertvector(p & 0xFF, U16Vec),
                    __builtin_convertvector(p >> 8 & 0xFF, U16Vec),
                    __builtin_convertvector(p >> 16 & 0xFF, U16Vec)};
        } else {
            const U16Vec p = Load<U16Vec>(at);
            return {Widen<5, 0>(p), Widen<6, 5>(p), Widen<5, 11>(p)};
        }
    }
    template <bool Target32, size_t N>
    static void Put(Pixel<Target32>* at, const Channels<N>& c) {
        if constexpr (Target32) {
            Store(at, __builtin_convertvector(c[0], U32TwiceVec) |
                          __builtin_convertvector(c[1], U32TwiceVec) << 8 |
                          __builtin_convertvector(c[2], U32TwiceVec) << 16);
        } else {
            Store(at, (c[2] >> 3) << 11 | (c[1] >> 2) << 5 | c[0] >> 3);
        }
    }
};

template <PixelLayout L>
using LanesFor = std::conditional_t<sizeof(Texel<L>) == 4, PairLanes, PlaneLanes>;

// ---- Copies -------------------------------------------------------------------------------

// A step of texels as target pixels: the conversion through 8-bit channels, or the same worked
// out on the bits.
template <PixelLayout L, bool Target32>
inline void CopyStep(const Texel<L>* in, Pixel<Target32>* out) {
    if constexpr (Target32 && sizeof(Texel<L>) == 4) {
        Store(out, Load<U32Vec>(in) & 0x00FFFFFF);
    } else if constexpr (!Target32 && (L == PixelLayout::Rgb555 || L == PixelLayout::Argb1555)) {
        // Red and green a place up, blue kept, green's top bit again below it: with the alpha
        // bit cleared, q + (q & 0x7FE0) is (q & 0x7FE0) << 1 | (q & 0x1F), the fields apart.
        const U16Vec q = Load<U16Vec>(in) & 0x7FFF;
        Store(out, (q + (q & 0x7FE0)) | (q >> 4 & 0x20));
    } else {
        using R = LanesFor<L>;
        R::template Put<Target32>(out, R::template Texels<L>(Load<typename R::Raw>(in)));
    }
}

template <PixelLayout L, bool Target32>
void CopyRuns(const CopyRun* runs, int32_t n, int32_t width) {
    constexpr int32_t kPixels = LanesFor<L>::kPixels;
    for (const CopyRun* run = runs; run < runs + n; ++run) {
        const auto* in = reinterpret_cast<const Texel<L>*>(run->texels);
        auto* out = reinterpret_cast<Pixel<Target32>*>(run->row) + run->x0;
        int32_t column = run->column, count = run->count;
        if (run->ahead != 0) {
            const uint8_t* ahead = run->texels + run->ahead + size_t(column) * sizeof(Texel<L>);
            const size_t bytes = size_t(std::min(count, width - column)) * sizeof(Texel<L>);
#pragma GCC unroll 4
            for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(ahead + at);
        }
        while (count > 0) {
            const int32_t part = std::min(count, width - column);
            if constexpr (!Target32 && L == PixelLayout::Rgb565) {
                std::memcpy(out, in + column, size_t(part) * 2);
            } else {
                int32_t i = 0;
#pragma GCC unroll 2
                for (; i + kPixels <= part; i += kPixels)
                    CopyStep<L, Target32>(in + column + i, out + i);
                if (i < part) {
                    Texel<L> buffer[kPixels] = {};
                    Pixel<Target32> pixels[kPixels];
                    std::memcpy(buffer, in + column + i, size_t(part - i) * sizeof buffer[0]);
                    CopyStep<L, Target32>(buffer, pixels);
                    std::memcpy(out + i, pixels, size_t(part - i) * sizeof pixels[0]);
                }
            }
            out += part, count -= part, column = 0;
        }
    }
}

// ---- Bilinear blends ----------------------------------------------------------------------

struct BlendLanes {
    U16Vec sourceK0, sourceK1, destK0, destK1, diffuse;
    bool modulate;
    bool clamp;  // whether a weighed sum can pass 255
    bool byAlpha;  // the factors are alpha and 255 - alpha, as the sums give them
};

// A product x f / 255 of a channel is at most f, so the sum of the weighed source and target
// passes 255 only where the factors' sum can, at alpha 0 or 255 (it is linear in alpha).
inline BlendLanes LanesOf(const AlphaBlend& b) {
    const int32_t atZero = b.sourceK0 + b.destK0, atFull = atZero + 255 * (b.sourceK1 + b.destK1);
    return {Splat16(uint32_t(b.sourceK0)), Splat16(uint32_t(b.sourceK1)),
            Splat16(uint32_t(b.destK0)),   Splat16(uint32_t(b.destK1)),
            Splat16(b.diffuseAlpha),       b.modulate,
            std::max(atZero, atFull) > 255,
            b.sourceK0 == 0 && b.sourceK1 == 1 && b.destK0 == 255 && b.destK1 == -1};
}

// Whether a layout's texels are all opaque: then every sample's alpha is 255 (a lerp between
// equal values is that value), so the blend's factors are the same for the whole span.
template <PixelLayout L>
inline constexpr bool kOpaque = L == PixelLayout::Rgb565 || L == PixelLayout::Rgb555 || L == PixelLayout::Xrgb8888;

// The channel vectors of a layout's samples that its blends read: the colours alone when opaque.
template <PixelLayout L, size_t N>
inline constexpr size_t kUsed = kOpaque<L> ? LanesFor<L>::kColours : N;

// The layout a layout's texels are split into channels as: opaque 32-bit texels as any 32-bit
// ones, their alpha lanes going unused.
template <PixelLayout L>
inline constexpr PixelLayout kSplit = L == PixelLayout::Xrgb8888 ? PixelLayout::Argb8888 : L;

// The lerps of a step of samples along one texel row, from the channels of the texels left and
// right of them, or from those texels, with their fractions x 128 in the lanes.
template <PixelLayout L, Fraction F, size_t N>
[[gnu::always_inline]] inline Channels<N> LerpsAlong(Channels<N> lerps, const Channels<N>& next, U16Vec fx) {
    if constexpr (F != Fraction::Zero)
        for (size_t c = 0; c < kUsed<L, N>; ++c) lerps[c] = Lerp<F>(lerps[c], next[c], fx);
    return lerps;
}
template <PixelLayout L, Fraction F>
[[gnu::always_inline]] inline auto RowLerps(typename LanesFor<L>::Raw left, typename LanesFor<L>::Raw right,
                                            U16Vec fx) {
    using R = LanesFor<L>;
    const auto lerps = R::template Texels<kSplit<L>>(left);
    if constexpr (F == Fraction::Zero) return lerps;
    else return LerpsAlong<L, F>(lerps, R::template Texels<kSplit<L>>(right), fx);
}

// Each lane of `v` one lane on, the first taking the last of `before`.
template <size_t... i>
inline U16Vec OneLaneOn(U16Vec before, U16Vec v, std::index_sequence<i...>) {
    return __builtin_shufflevector(before, v, (sizeof...(i) - 1 + i)...);
}

// A step of samples from their rows' lerps (the upper and lower texel rows), modulated and
// blended into the step's pixels: the plain sampler's last lerp, the alpha's modulation, the
// blend's weighing and sum.
template <PixelLayout L, bool Target32, Fraction F, size_t N>
[[gnu::always_inline]] inline void BlendLerps(Channels<N> colour, const Channels<N>& lower, U16Vec fy,
                                              const BlendLanes& k, Pixel<Target32>* out) {
    using R = LanesFor<L>;
    for (size_t c = 0; c < kUsed<L, N>; ++c) colour[c] = Lerp<F>(colour[c], lower[c], fy);
    U16Vec alpha = kOpaque<L> ? Splat16(255) : R::Alpha(colour);
    if (k.modulate) alpha = Mul255(alpha, k.diffuse);
    U16Vec source = alpha, dest = 255 - alpha;
    if (!k.byAlpha) source = k.sourceK0 + k.sourceK1 * alpha, dest = k.destK0 + k.destK1 * alpha;
    const auto target = R::template Target<Target32>(out);
    for (size_t c = 0; c < R::kColours; ++c)
        colour[c] = Mul255(colour[c], source) + Mul255(target[c], dest);
    if (k.clamp)
        for (size_t c = 0; c < R::kColours; ++c) colour[c] = Min255(colour[c]);
    R::template Put<Target32>(out, colour);
}

// A step of samples from the texels around them (top left, top right, bottom left, bottom right,
// one of each a pixel) with their fractions x 128 in the lanes, modulated and blended into the
// step's pixels.
template <PixelLayout L, bool Target32, bool Halfway>
[[gnu::always_inline]] inline void BlendTexels(typename LanesFor<L>::Raw tl, typename LanesFor<L>::Raw tr,
                        typename LanesFor<L>::Raw bl, typename LanesFor<L>::Raw br, U16Vec fx,
                        U16Vec fy, const BlendLanes& k, Pixel<Target32>* out) {
    constexpr Fraction F = Halfway ? Fraction::Half : Fraction::Any;
    BlendLerps<L, Target32, F>(RowLerps<L, F>(tl, tr, fx), RowLerps<L, F>(bl, br, fx), fy, k, out);
}

template <PixelLayout L, bool Target32, bool Halfway>
inline void BlendStep(const Texel<L>* tl, const Texel<L>* tr, const Texel<L>* bl,
                      const Texel<L>* br, U16Vec fx, U16Vec fy, const BlendLanes& k,
                      Pixel<Target32>* out) {
    using Raw = typename LanesFor<L>::Raw;
    BlendTexels<L, Target32, Halfway>(Load<Raw>(tl), Load<Raw>(tr), Load<Raw>(bl), Load<Raw>(br),
                                      fx, fy, k, out);
}



#if defined(__AVX2__)
// The first n (fewer than a step's) pixels of a target read into a step's buffer, and written
// back, by masked loads and stores, which read and write nothing past them; whole-buffer stores
// and loads, so the loads that follow read what was stored without waiting for it. AVX-512
// masks pixels of either size, 64 bytes at a time.
#if defined(__AVX512BW__)
template <bool Target32, int32_t kPixels>
struct PartStep {
    using P = Pixel<Target32>;
    static constexpr int32_t kChunk = std::min(kPixels, int32_t(64 / sizeof(P)));  // pixels a mask
    static_assert(kChunk * sizeof(P) == 32 || kChunk * sizeof(P) == 64);
    alignas(64) P pixels[kPixels];

    // The chunk's pixels from `from` on that lie before n.
    static uint32_t Mask(int32_t n, int32_t from) {
        n -= from;
        return n >= kChunk ? uint32_t(uint64_t{1} << kChunk) - 1 : n <= 0 ? 0 : (1u << n) - 1;
    }
    static auto MaskLoad(const P* at, uint32_t mask) {
        if constexpr (Target32 && kChunk == 16) return _mm512_maskz_loadu_epi32(__mmask16(mask), at);
        else if constexpr (Target32) return _mm256_maskz_loadu_epi32(__mmask8(mask), at);
        else if constexpr (kChunk == 32) return _mm512_maskz_loadu_epi16(__mmask32(mask), at);
        else return _mm256_maskz_loadu_epi16(__mmask16(mask), at);
    }
    template <typename Words>
    static void MaskStore(P* at, uint32_t mask, Words value) {
        if constexpr (Target32 && kChunk == 16) _mm512_mask_storeu_epi32(at, __mmask16(mask), value);
        else if constexpr (Target32) _mm256_mask_storeu_epi32(at, __mmask8(mask), value);
        else if constexpr (kChunk == 32) _mm512_mask_storeu_epi16(at, __mmask32(mask), value);
        else _mm256_mask_storeu_epi16(at, __mmask16(mask), value);
    }

    void Read(const P* at, int32_t n) {
        for (int32_t g = 0; g < kPixels; g += kChunk) Store(pixels + g, MaskLoad(at + g, Mask(n, g)));
    }
    void Write(P* at, int32_t n) const {
        for (int32_t g = 0; g < kPixels; g += kChunk)
            MaskStore(at + g, Mask(n, g), Load<decltype(MaskLoad(at, 0))>(pixels + g));
    }
};
#else
// AVX2 masks whole 32-bit lanes: two 16-bit pixels a lane, the odd last one alone.
// The vector of whole lanes a part step's masks work on: four lanes or eight.
template <int32_t kLanes>
struct LaneWords {
    using Type = __m256i;
};
template <>
struct LaneWords<4> {
    using Type = __m128i;
};

template <bool Target32, int32_t kPixels>
struct PartStep {
    static constexpr int32_t kLanes = kPixels * int32_t(sizeof(Pixel<Target32>)) / 4;
    using Words = typename LaneWords<kLanes>::Type;
    alignas(32) Pixel<Target32> pixels[kPixels];

    static Words Mask(int32_t lanes, int32_t from) {
        if constexpr (kLanes == 4) {
            return _mm_cmpgt_epi32(_mm_set1_epi32(lanes), _mm_setr_epi32(from, from + 1, from + 2, from + 3));
        } else {
            return _mm256_cmpgt_epi32(_mm256_set1_epi32(lanes),
                                      _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        }
    }
    static Words MaskLoad(const int* at, Words mask) {
        if constexpr (kLanes == 4) return _mm_maskload_epi32(at, mask);
        else return _mm256_maskload_epi32(at, mask);
    }
    static void MaskStore(int* at, Words mask, Words value) {
        if constexpr (kLanes == 4) _mm_maskstore_epi32(at, mask, value);
        else _mm256_maskstore_epi32(at, mask, value);
    }
    static constexpr int32_t kGroup = int32_t(sizeof(Words)) / 4;

    void Read(const Pixel<Target32>* at, int32_t n) {
        const int32_t whole = Target32 ? n : n / 2;
        for (int32_t g = 0; g < kLanes; g += kGroup) {
            Words w = MaskLoad(reinterpret_cast<const int*>(at) + g, Mask(whole, g));
            if (!Target32 && n % 2) {  // the odd last pixel, in the low half of its lane
                const Words last = Mask(whole + 1, g) ^ Mask(whole, g);
                if constexpr (kLanes == 4) w = _mm_or_si128(w, _mm_and_si128(last, _mm_set1_epi32(at[n - 1])));
                else w = _mm256_or_si256(w, _mm256_and_si256(last, _mm256_set1_epi32(at[n - 1])));
            }
            Store(reinterpret_cast<int32_t*>(pixels) + g, w);
        }
    }
    void Write(Pixel<Target32>* at, int32_t n) const {
        const int32_t whole = Target32 ? n : n / 2;
        for (int32_t g = 0; g < kLanes; g += kGroup)
            MaskStore(reinterpret_cast<int*>(at) + g, Mask(whole, g),
                      Load<Words>(reinterpret_cast<const int32_t*>(pixels) + g));
        if (!Target32 && n % 2) at[n - 1] = pixels[n - 1];
    }
};
#endif
#else
// Without vector masks, by plain copies.
template <bool Target32, int32_t kPixels>
struct PartStep {
    Pixel<Target32> pixels[kPixels] = {};
    void Read(const Pixel<Target32>* at, int32_t n) { std::memcpy(pixels, at, size_t(n) * sizeof pixels[0]); }
    void Write(Pixel<Target32>* at, int32_t n) const { std::memcpy(at, pixels, size_t(n) * sizeof pixels[0]); }
};
#endif

// A step of `n` pixels (fewer than a whole step) through a part step.
template <PixelLayout L, bool Target32, bool Halfway>
inline void BlendShortStep(const Texel<L>* tl, const Texel<L>* tr, const Texel<L>* bl,
                           const Texel<L>* br, U16Vec fx, U16Vec fy, const BlendLanes& k,
                           Pixel<Target32>* out, int32_t n) {
    PartStep<Target32, LanesFor<L>::kPixels> part;
    part.Read(out, n);
    BlendStep<L, Target32, Halfway>(tl, tr, bl, br, fx, fy, k, part.pixels);
    part.Write(out, n);
}

// ---- Rows of one fraction -----------------------------------------------------------------
//
// A run of samples of the same fractions reads two texel rows at consecutive columns. The next
// pixel row of an axis-aligned quad reads the lower of them again as its upper one, at the same
// columns and horizontal fraction: a run keeps its lower row's lerps in a slot of HeldLerps and
// takes its upper row's from there where the row before kept them.

// A slot's lerps, as the loops read and write them: each vector's lanes for all the row's
// columns in turn, sizeof(Raw) / kPixels bytes a column (kLerpBytes a column in all), from 64
// bytes on and moved by the slot's shift.
template <typename R>
struct HeldLanes {
    static constexpr ptrdiff_t kBytes = ptrdiff_t(sizeof(typename R::Raw)) / R::kPixels;
    uint8_t* lanes = nullptr;
    ptrdiff_t stride = 0;  // between vectors
    int32_t first = 0, end = 0;

    HeldLanes(const LerpSlot* slot, int32_t width) {
        if (slot) {
            lanes = slot->lanes + slot->shift, stride = (width * kBytes + 63) / 64 * 64 + 64;
            first = slot->first, end = slot->end;
        }
    }
    // The shift that puts the steps from `column` on on 64 bytes.
    static int32_t ShiftFor(int32_t column) { return int32_t(-(column * kBytes) & 63); }
    // Whether the lerps of a step of samples from `column` on are held.
    bool Hold(int32_t column) const { return column >= first && column + R::kPixels <= end; }
    // The first kUsedVectors of N vectors (the others are not read).
    template <size_t N, size_t kUsedVectors>
    Channels<N> At(int32_t column) const {
        Channels<N> lerps{};
        for (size_t v = 0; v < kUsedVectors; ++v) lerps[v] = Load<U16Vec>(lanes + ptrdiff_t(v) * stride + column * kBytes);
        return lerps;
    }
    template <size_t kUsedVectors, size_t N>
    void Keep(int32_t column, const Channels<N>& lerps) const {
        for (size_t v = 0; v < kUsedVectors; ++v) Store(lanes + ptrdiff_t(v) * stride + column * kBytes, lerps[v]);
    }
};

// The slot that holds a texel row's lerps at a fraction, or null.
inline LerpSlot* HeldRow(HeldLerps* held, const uint8_t* texels, uint32_t fx) {
    if (held)
        for (LerpSlot& slot : held->slots)
            if (slot.texels == texels && slot.fx == fx) return &slot;
    return nullptr;
}

// The slot a run keeps its lower row's lerps in: the one holding that row already, else the one
// written longest ago (emptied, and its lanes moved by `shift`), never the one the run reads.
inline LerpSlot* SlotFor(HeldLerps* held, const uint8_t* texels, uint32_t fx, const LerpSlot* read, int32_t shift) {
    if (!held) return nullptr;
    LerpSlot* slot = HeldRow(held, texels, fx);
    if (!slot) {
        slot = read == &held->slots[0] ? &held->slots[1] : &held->slots[0];
        for (LerpSlot& other : held->slots)
            if (&other != read && other.written < slot->written) slot = &other;
        slot->texels = texels, slot->fx = fx, slot->first = slot->end = 0, slot->shift = shift;
    }
    slot->written = ++held->runs;
    return slot;
}

// A slot's columns once [first, end) are kept too: the union where they meet, else the new ones.
inline void Hold(LerpSlot& slot, int32_t first, int32_t end) {
    if (slot.first < slot.end && first <= slot.end && end >= slot.first) {
        slot.first = std::min(slot.first, first), slot.end = std::max(slot.end, end);
    } else {
        slot.first = first, slot.end = end;
    }
}

// The halfway lerp of every byte of two vectors, (a + b) / 2 rounded down: the rounded-up mean
// less the low bit of the sum where it is odd.
inline U32Vec HalfwayBytes(U32Vec a, U32Vec b) {
#if defined(__AVX2__)
    const U8Vec mean = reinterpret_cast<U8Vec>(AverageBytes(Native(a), Native(b)));
    return reinterpret_cast<U32Vec>(mean - reinterpret_cast<U8Vec>((a ^ b) & 0x01010101));
#else
    return (a & b) + ((a ^ b) >> 1 & 0x7F7F7F7F);
#endif
}

#if defined(__AVX512VBMI__) && defined(__GFNI__)
// ---- 16-bit texels in bytes ----
//
// With VBMI and GFNI a step of 16-bit texels is split into two vectors of widened 8-bit
// channels: each 8 bytes hold four texels' blue then red, and their green then alpha. A byte
// shuffle within each 64 bits puts every field at the bottom of its byte, and an affine
// transform over GF(2) widens it there (each bit of the widened value is one bit of the field)
// with the bits above it ignored.

// A layout's fields (blue, green, red, alpha) by their first bit and width; 0 for none.
struct Field {
    int32_t shift, bits;
};
template <PixelLayout L>
constexpr std::array<Field, 4> FieldsOf() {
    if constexpr (L == PixelLayout::Rgb565) return {{{0, 5}, {5, 6}, {11, 5}, {0, 0}}};
    else if constexpr (L == PixelLayout::Argb4444) return {{{0, 4}, {4, 4}, {8, 4}, {12, 4}}};
    else if constexpr (L == PixelLayout::Argb1555) return {{{0, 5}, {5, 5}, {10, 5}, {15, 1}}};
    else return {{{0, 5}, {5, 5}, {10, 5}, {0, 0}}};
}

// The shuffle's bit offsets for the fields c0 (bytes 0-3) and c1 (bytes 4-7) of 64 bits.
template <PixelLayout L>
constexpr uint64_t FieldOffsets(int32_t c0, int32_t c1) {
    uint64_t offsets = 0;
    for (int32_t b = 0; b < 8; ++b)
        offsets |= uint64_t(16 * (b % 4) + FieldsOf<L>()[size_t(b < 4 ? c0 : c1)].shift) << (8 * b);
    return offsets;
}

// The affine transform's matrix that widens a field of `bits` bits at the bottom of a byte, as
// Widen does (the field repeated from the top down): output bit i is field bit (i - 8 + bits)
// mod bits, and its row is the matrix's byte 7 - i.
constexpr uint64_t Widening(int32_t bits) {
    uint64_t matrix = 0;
    for (int32_t i = 0; i < 8; ++i) matrix |= uint64_t(1u << ((i - 8 + 8 * bits) % bits)) << (8 * (7 - i));
    return matrix;
}

template <PixelLayout L>
inline Channels<2> TexelBytes(U16Vec texels) {
    constexpr auto f = FieldsOf<L>();
    const __m512i p = Native(texels);
    const __m512i blueRed = _mm512_maskz_multishift_epi64_epi8(~__mmask64{0}, _mm512_set1_epi64(int64_t(FieldOffsets<L>(0, 2))), p);
    const __m512i greenAlpha = _mm512_maskz_multishift_epi64_epi8(~__mmask64{0}, _mm512_set1_epi64(int64_t(FieldOffsets<L>(1, 3))), p);
    const __m512i colours = _mm512_set1_epi64(int64_t(Widening(f[0].bits)));
    const __m512i green = _mm512_gf2p8affine_epi64_epi8(greenAlpha, _mm512_set1_epi64(int64_t(Widening(f[1].bits))), 0);
    __m512i second = green;
    if constexpr (f[3].bits != 0 && f[3].bits != f[1].bits)
        second = _mm512_mask_blend_epi8(
            __mmask64(0xF0F0F0F0F0F0F0F0u), green,
            _mm512_gf2p8affine_epi64_epi8(greenAlpha, _mm512_set1_epi64(int64_t(Widening(f[3].bits))), 0));
    return {reinterpret_cast<U16Vec>(_mm512_gf2p8affine_epi64_epi8(blueRed, colours, 0)), reinterpret_cast<U16Vec>(second)};
}

// The shuffle that takes pixel j's byte from 8 (j / 4) + j % 4, 4 on for the second channel of
// the vector, into the low byte of 16-bit lane j.
template <size_t... i>
constexpr I8Vec PlanePattern(int32_t on, std::index_sequence<i...>) {
    return I8Vec{char(8 * (i / 2 / 4) + i / 2 % 4 + on)...};
}

// The channels of bytes as 16-bit lanes: blue, green, red, alpha. (The zeroing shuffle in its
// merging form with a zero source: GCC 12's zeroing form warns of an undefined vector at -O3.)
inline Channels<4> PlanesOf(const Channels<2>& bytes) {
    const auto plane = [](U16Vec v, int32_t on) {
        const I8Vec pattern = PlanePattern(on, std::make_index_sequence<64>());
        return reinterpret_cast<U16Vec>(
            _mm512_mask_permutexvar_epi8(_mm512_setzero_si512(), __mmask64(0x5555555555555555u), Native(pattern), Native(v)));
    };
    return {plane(bytes[0], 0), plane(bytes[1], 0), plane(bytes[0], 4), plane(bytes[1], 4)};
}

// The shuffle that moves every texel's bytes one texel on, the first taking the last texel's of
// the vector before: byte 8 q + b (b % 4 the texel of the four, b / 4 the channel) takes that
// of the texel before.
template <size_t... i>
constexpr I8Vec TexelOnPattern(std::index_sequence<i...>) {
    return I8Vec{char(i % 8 % 4 == 0 ? (i < 8 ? 59 + i % 8 : 64 + i - 5) : 64 + i - 1)...};
}
inline U16Vec OneTexelOn(U16Vec before, U16Vec v) {
    constexpr I8Vec pattern = TexelOnPattern(std::make_index_sequence<64>());
    return reinterpret_cast<U16Vec>(_mm512_permutex2var_epi8(Native(before), Native(pattern), Native(v)));
}
inline constexpr bool kTexelBytes = true;
#else
inline constexpr bool kTexelBytes = false;
#endif

// Texels halfway between columns lerp on their packed bytes, and are kept so: 32-bit ones one
// vector a step, and with VBMI and GFNI 16-bit ones two, split into channels after the lerp
// between the rows where that is halfway too.
template <PixelLayout L, Fraction X>
inline constexpr bool kPackedLerps = (sizeof(Texel<L>) == 4 || kTexelBytes) && X == Fraction::Half;

template <PixelLayout L>
using Packed = Channels<sizeof(Texel<L>) == 4 ? 1 : 2>;

// A step's texels from `at` on halfway to those one on, in packed bytes.
template <PixelLayout L>
[[gnu::always_inline]] inline Packed<L> HalfwayTexels(const Texel<L>* at) {
    if constexpr (sizeof(Texel<L>) == 4) {
        return {Lanes(HalfwayBytes(Load<U32Vec>(at), Load<U32Vec>(at + 1)))};
    } else {
#if defined(__AVX512VBMI__) && defined(__GFNI__)
        const Channels<2> left = TexelBytes<L>(Load<U16Vec>(at)), right = TexelBytes<L>(Load<U16Vec>(at + 1));
        return {Lanes(HalfwayBytes(Words(left[0]), Words(right[0]))), Lanes(HalfwayBytes(Words(left[1]), Words(right[1])))};
#else
        return {};
#endif
    }
}

// The same for 16-bit texels, from the bytes of those at `at` (the vector before's last
// texel's, in `carried`), which become those at `at` + 1.
template <PixelLayout L>
[[gnu::always_inline]] inline Packed<L> HalfwayAfter(Packed<L>& carried, const Texel<L>* at) {
#if defined(__AVX512VBMI__) && defined(__GFNI__)
    if constexpr (sizeof(Texel<L>) == 2) {
        const Channels<2> right = TexelBytes<L>(Load<U16Vec>(at + 1));
        Packed<L> lerps;
        for (size_t v = 0; v < 2; ++v)
            lerps[v] = Lanes(HalfwayBytes(Words(OneTexelOn(carried[v], right[v])), Words(right[v])));
        carried = right;
        return lerps;
    }
#endif
    (void)carried;
    return HalfwayTexels<L>(at);
}
template <PixelLayout L>
inline Packed<L> CarriedFrom(Texel<L> first) {
#if defined(__AVX512VBMI__) && defined(__GFNI__)
    if constexpr (sizeof(Texel<L>) == 2) return TexelBytes<L>(U16Vec{} + first);
#endif
    (void)first;
    return {};
}

template <PixelLayout L>
[[gnu::always_inline]] inline auto Unpacked(const Packed<L>& p) {
    if constexpr (sizeof(Texel<L>) == 4) {
        return PairLanes::Texels<kSplit<L>>(Words(p[0]));
    } else {
#if defined(__AVX512VBMI__) && defined(__GFNI__)
        return PlanesOf(p);
#else
        return Channels<4>{};
#endif
    }
}

template <PixelLayout L, bool Target32, Fraction Y>
[[gnu::always_inline]] inline void BlendPacked(Packed<L> upper, const Packed<L>& lower, U16Vec fy, const BlendLanes& k,
                                               Pixel<Target32>* out) {
    if constexpr (Y == Fraction::Half) {
        for (size_t v = 0; v < upper.size(); ++v) upper[v] = Lanes(HalfwayBytes(Words(upper[v]), Words(lower[v])));
        const auto colour = Unpacked<L>(upper);
        BlendLerps<L, Target32, Fraction::Zero>(colour, colour, fy, k, out);
    } else {
        BlendLerps<L, Target32, Y>(Unpacked<L>(upper), Unpacked<L>(lower), fy, k, out);
    }
}

// The first `n` lanes of a vector of texels: a row's from `column` on, wrapping at the width
// (the others zero). With AVX-512, where they wrap at most once, by two masked loads, the row
// from the column and then from its start, which read nothing outside the row; else through a
// buffer filled by the row's runs.
template <typename Raw, typename T>
inline Raw WrappedTexels(const T* row, int32_t width, int32_t column, int32_t n) {
    constexpr int32_t kLanes = int32_t(sizeof(Raw) / sizeof(T));
#if defined(__AVX512BW__)
    if constexpr (sizeof(Raw) == 64) {
        if (width >= n) {
            const int32_t before = std::min(n, width - column);  // the lanes up to the wrap
            const auto lanes = [](int32_t count) { return uint32_t(uint64_t{1} << count) - 1; };
            const uint32_t first = lanes(before), rest = lanes(n) & ~first;
            // Lane i past the wrap reads texel i - before of the row.
            const T* const from = reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(row) - uintptr_t(before) * sizeof(T));
            if constexpr (sizeof(T) == 2) {
                return reinterpret_cast<Raw>(_mm512_mask_loadu_epi16(_mm512_maskz_loadu_epi16(__mmask32(first), row + column),
                                                                     __mmask32(rest), from));
            } else {
                return reinterpret_cast<Raw>(_mm512_mask_loadu_epi32(_mm512_maskz_loadu_epi32(__mmask16(first), row + column),
                                                                     __mmask16(rest), from));
            }
        }
    }
#endif
    T texels[kLanes] = {};
    for (T* out = texels; n > 0; column = 0) {
        const int32_t part = std::min(n, width - column);
        std::memcpy(out, row + column, size_t(part) * sizeof(T));
        out += part, n -= part;
    }
    return Load<Raw>(texels);
}

template <PixelLayout L, bool Target32, Fraction X, Fraction Y>
void BlendRowOf(const TexelRows& t, const AlphaBlend& b, HeldLerps* held, uint8_t* row, int32_t x0,
                int32_t count) {
    using R = LanesFor<L>;
    using Raw = typename R::Raw;
    constexpr int32_t kPixels = R::kPixels;
    const auto* top = reinterpret_cast<const Texel<L>*>(t.top);
    const auto* bottom = reinterpret_cast<const Texel<L>*>(t.bottom);
    auto* out = reinterpret_cast<Pixel<Target32>*>(row) + x0;
    const BlendLanes k = LanesOf(b);
    const U16Vec fx = Splat16(t.fx * 128), fy = Splat16(t.fy * 128);
    // With no vertical fraction the lower row is not read, and there is nothing to keep.
    if constexpr (Y == Fraction::Zero) held = nullptr;
    const int32_t width = t.width;
    int32_t column = t.column;
    // The first column read in place below: the run's, or the one after its first buffered step.
    const int32_t lead = std::min(count, width - 1 - column) >= kPixels ? column : (column + std::min(count, kPixels)) % width;
    const LerpSlot* aboveSlot = HeldRow(held, t.top, t.fx);
    LerpSlot* belowSlot = SlotFor(held, t.bottom, t.fx, aboveSlot, HeldLanes<R>::ShiftFor(lead));
    const HeldLanes<R> above(aboveSlot, width), below(belowSlot, width);
    // In 512-bit planes, a step's lower texels on the left are those on the right one lane on,
    // the first from the step before: one shuffle a channel instead of splitting them again.
    constexpr bool kCarried = kVectorBytes == 64 && sizeof(Texel<L>) == 2 && X != Fraction::Zero;
    using Split = decltype(R::template Texels<kSplit<L>>(Raw{}));
    constexpr size_t N = std::tuple_size_v<Split>;
    while (count > 0) {
        // Steps whose samples' right neighbours are all inside the row read the texels in place.
        const int32_t inside = std::min(count, width - 1 - column) / kPixels * kPixels;
        Split carried{};  // the step before's lower texels on the right; at first, the run's first
        Packed<L> carriedBytes{};  // the same as packed bytes
        if constexpr (kCarried && !kPackedLerps<L, X>) carried = R::template Texels<kSplit<L>>(Raw{} + bottom[column]);
        if constexpr (kCarried && kPackedLerps<L, X>) carriedBytes = CarriedFrom<L>(bottom[column]);
        for (int32_t i = 0; i < inside; i += kPixels) {
            const int32_t at = column + i;
            if constexpr (kPackedLerps<L, X>) {
                constexpr size_t P = std::tuple_size_v<Packed<L>>;
                const Packed<L> lower = kCarried ? HalfwayAfter<L>(carriedBytes, bottom + at) : HalfwayTexels<L>(bottom + at);
                const Packed<L> upper = above.Hold(at) ? above.template At<P, P>(at) : HalfwayTexels<L>(top + at);
                if (below.lanes) below.template Keep<P>(at, lower);
                BlendPacked<L, Target32, Y>(upper, lower, fy, k, out + i);
            } else {
                Split lower;
                if constexpr (kCarried) {
                    const Split right = R::template Texels<kSplit<L>>(Load<Raw>(bottom + at + 1));
                    Split left = right;
                    for (size_t c = 0; c < kUsed<L, N>; ++c)
                        left[c] = OneLaneOn(carried[c], right[c], std::make_index_sequence<kLanes16>());
                    lower = LerpsAlong<L, X>(left, right, fx), carried = right;
                } else {
                    lower = RowLerps<L, X>(Load<Raw>(bottom + at), Load<Raw>(bottom + at + 1), fx);
                }
                const auto upper = above.Hold(at) ? above.template At<N, kUsed<L, N>>(at)
                                                  : RowLerps<L, X>(Load<Raw>(top + at), Load<Raw>(top + at + 1), fx);
                if (below.lanes) below.template Keep<kUsed<L, N>>(at, lower);
                BlendLerps<L, Target32, Y>(upper, lower, fy, k, out + i);
            }
        }
        if (belowSlot && inside > 0) Hold(*belowSlot, column, column + inside);
        column += inside, out += inside, count -= inside;
        if (count == 0) return;
        // A short step, or one across the wrap, its texels read wrapping and its pixels through
        // a part step.
        const int32_t n = std::min(count, kPixels), next = column + 1 == width ? 0 : column + 1;
        PartStep<Target32, kPixels> part;
        part.Read(out, n);
        BlendLerps<L, Target32, Y>(
            RowLerps<L, X>(WrappedTexels<Raw>(top, width, column, n), WrappedTexels<Raw>(top, width, next, n), fx),
            RowLerps<L, X>(WrappedTexels<Raw>(bottom, width, column, n), WrappedTexels<Raw>(bottom, width, next, n), fx),
            fy, k, part.pixels);
        part.Write(out, n);
        column = (column + n) % width, out += n, count -= n;
    }
}

inline int32_t FormOf(uint32_t fraction) {
    return int32_t(fraction == 0 ? Fraction::Zero : fraction == 128 ? Fraction::Half : Fraction::Any);
}

template <PixelLayout L, bool Target32, Fraction X>
constexpr std::array<BlendRowFn, 3> FormsAlong() {
    return {&BlendRowOf<L, Target32, X, Fraction::Any>, &BlendRowOf<L, Target32, X, Fraction::Half>,
            &BlendRowOf<L, Target32, X, Fraction::Zero>};
}

template <PixelLayout L, bool Target32>
void BlendRow(const TexelRows& t, const AlphaBlend& b, HeldLerps* held, uint8_t* row, int32_t x0, int32_t count) {
    static constexpr std::array<BlendRowFn, 3> kForms[3] = {FormsAlong<L, Target32, Fraction::Any>(),
                                                            FormsAlong<L, Target32, Fraction::Half>(),
                                                            FormsAlong<L, Target32, Fraction::Zero>()};
    kForms[FormOf(t.fx)][FormOf(t.fy)](t, b, held, row, x0, count);
}

#if defined(__AVX2__)
// Sample positions: half a texel before the pixels' positions, wrapped into the side as the
// plain sampler wraps them (16.16, the positions inside the side).
inline I32Vec SampledLanes(I32Vec position, int32_t side) {
    position -= 0x8000;
    return position + ((position < 0) & side);
}

// Where a vector's 32-bit lanes of bilinear samples read, from their sample positions: the byte
// offsets of their texel rows and of their left texels in the rows, their columns, and their
// fractions x 128, as the plain sampler works them out.
struct Taps {
    I32Vec top, bottom, left, column, fx, fy;
};

[[gnu::always_inline]] inline Taps TapsAt(const TextureRef& t, I32Vec su, I32Vec sv, int32_t bytes) {
    const I32Vec column = su >> 16, row = sv >> 16, top = row * t.pitch;
    const I32Vec bottom = (top + t.pitch) & (row != t.height - 1);  // the last row's is the first
    // (p >> 8 & 0xFF) << 7, the bits of 1/256 texel moved up by 7
    return {top, bottom, column * bytes, column, su >> 1 & 0x7F80, sv >> 1 & 0x7F80};
}

// Positions of a vector's 32-bit lanes of pixels, from 64-bit ones inside the sides.
inline I32Vec PositionLanes(const int64_t* p) {
    return __builtin_convertvector(Load<I64TwiceVec>(p), I32Vec);
}

// Whether a texture's texel offsets fit the gathers' 31 bits and its positions 32-bit lanes,
// with rows of two texels or more (two are read together).
inline bool GathersFit(const TextureRef& t) {
    return (int64_t{t.pitch} * t.height <= (int64_t{1} << 30)) & (uint32_t(t.width - 2) < (1 << 14) - 2) &
           (uint32_t(t.height) < (1 << 14));
}

// Four bytes at each offset, read by the processor's gather.
inline U32Vec Gather(const uint8_t* base, I32Vec offsets) { return reinterpret_cast<U32Vec>(Gather32(base, Native(offsets))); }

// Whether some sample's column is the last, so that its right texels are the first of their rows.
inline bool Wraps(const Taps& taps, int32_t width) {
    return AnyBit(Native(taps.column == width - 1));
}

// The left and right texels of a vector's 32-bit lanes of samples whose texels lie side by
// side, from one read of both at each left offset: eight bytes for 32-bit texels (plain loads,
// which cost less than the processor's gathers of eight bytes; of the four pixels of each 16
// bytes, the first two go together and the last two, so that splitting the halves keeps the
// pixels' order), four for 16-bit ones (the left texel in the low half). Neither reads past the
// texel row.
template <int32_t kBytes>
inline std::pair<U32Vec, U32Vec> GatherSideBySide(const uint8_t* base, I32Vec left) {
    if constexpr (kBytes == 4) {
        const U64Vec at = reinterpret_cast<U64Vec>(left);  // two offsets a lane
        const auto both = [&](size_t p) {
            const uint64_t two = at[p / 2];
            const uint32_t offset = p % 2 ? static_cast<uint32_t>(two >> 32) : static_cast<uint32_t>(two);
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + offset));
        };
        // The pairs of pixels 4j + first and 4j + first + 1 in the j-th 16 bytes.
        const auto pixels = [&]<size_t... j>(size_t first, std::index_sequence<j...>) {
            const __m128i parts[] = {_mm_unpacklo_epi64(both(4 * j + first), both(4 * j + first + 1))...};
            return Joined(parts);
        };
        constexpr auto parts = std::make_index_sequence<kVectorBytes / 16>();
        const auto a = pixels(0, parts), b = pixels(2, parts);
        return {reinterpret_cast<U32Vec>(EvenOrOdd32<false>(a, b)), reinterpret_cast<U32Vec>(EvenOrOdd32<true>(a, b))};
    } else {
        const U32Vec both = Gather(base, left);
        return {both & 0xFFFF, both >> 16};
    }
}

// The four texels of a vector's 32-bit lanes of samples (top left, top right, bottom left, bottom
// right; 16-bit ones in the lanes' low halves) of a texture that GathersFit, each row's two read
// together. Where some sample's column `wraps` to the first, 32-bit texels are read one at a
// time; 16-bit ones still two at a time, that sample's pair a column before (its left texel is
// then the pair's upper half), with its right texel read from the first of its row.
template <int32_t kBytes>
[[gnu::always_inline]] inline std::array<U32Vec, 4> TexelsOf(const TextureRef& t, const Taps& taps, bool wraps) {
    if (!wraps) {
        const auto [topLeft, topRight] = GatherSideBySide<kBytes>(t.pixels, taps.top + taps.left);
        const auto [bottomLeft, bottomRight] = GatherSideBySide<kBytes>(t.pixels, taps.bottom + taps.left);
        return {topLeft, topRight, bottomLeft, bottomRight};
    }
    const I32Vec last = taps.column == t.width - 1;
    if constexpr (kBytes == 4) {
        const I32Vec right = (taps.left + kBytes) & ~last;
        return {Gather(t.pixels, taps.top + taps.left), Gather(t.pixels, taps.top + right),
                Gather(t.pixels, taps.bottom + taps.left), Gather(t.pixels, taps.bottom + right)};
    } else {
        const I32Vec left = taps.left - (last & kBytes);
        const auto [topLow, topHigh] = GatherSideBySide<kBytes>(t.pixels, taps.top + left);
        const auto [bottomLow, bottomHigh] = GatherSideBySide<kBytes>(t.pixels, taps.bottom + left);
        const U32Vec m = reinterpret_cast<U32Vec>(last);
        const auto pick = [&](U32Vec wrapped, U32Vec plain) { return (wrapped & m) | (plain & ~m); };
        return {pick(topHigh, topLow), pick(Gather(t.pixels, taps.top) & 0xFFFF, topHigh),
                pick(bottomHigh, bottomLow), pick(Gather(t.pixels, taps.bottom) & 0xFFFF, bottomHigh)};
    }
}

// A whole step with its texels gathered in lanes from its sample positions (one group of a
// vector's 32-bit lanes a pixel pair step, two a plane step) of a texture that GathersFit. With
// `half` the second group's pixels are past the span: its lanes take the first's.
template <PixelLayout L, bool Target32>
[[gnu::always_inline]] inline void BlendGatheredLanes(const TextureRef& t, const I32Vec* u, const I32Vec* v,
                                                      const BlendLanes& k, Pixel<Target32>* out, bool half) {
    constexpr int32_t kBytes = sizeof(Texel<L>);
    if constexpr (LanesFor<L>::kPixels == kLanes32) {
        const Taps a = TapsAt(t, u[0], v[0], kBytes);
        const auto texels = TexelsOf<kBytes>(t, a, Wraps(a, t.width));
        const auto fraction = [](I32Vec f) { return Lanes(reinterpret_cast<U32Vec>(f | f << 16)); };
        BlendTexels<L, Target32, false>(texels[0], texels[1], texels[2], texels[3], fraction(a.fx),
                                        fraction(a.fy), k, out);
    } else {
        const Taps a = TapsAt(t, u[0], v[0], kBytes), b = half ? a : TapsAt(t, u[1], v[1], kBytes);
        const auto low = TexelsOf<kBytes>(t, a, Wraps(a, t.width));
        const auto high = half ? low : TexelsOf<kBytes>(t, b, Wraps(b, t.width));
        const auto words = [](auto first, auto second) {
            return Narrowed32(reinterpret_cast<U32Vec>(first), reinterpret_cast<U32Vec>(second),
                              std::make_index_sequence<kVectorBytes / 8>());
        };
        BlendTexels<L, Target32, false>(words(low[0], high[0]), words(low[1], high[1]), words(low[2], high[2]),
                                        words(low[3], high[3]), words(a.fx, b.fx), words(a.fy, b.fy), k, out);
    }
}
#endif

// A sample position: half a texel before a pixel's position, wrapped into the side as the plain
// sampler wraps it (16.16, the position inside the side).
template <typename T>
inline T Sampled(T position, T side) {
    position -= 0x8000;
    return position < 0 ? position + side : position;
}

// A step of `n` bilinear samples, pixel p's sample position (inside the sides) given by
// `samples(p)` in turn, through buffers: each pixel's four texels and fractions as the plain
// sampler takes them, then the same lanes.
template <PixelLayout L, bool Target32, typename Samples>
inline void BlendSampled(const TextureRef& t, int32_t n, Samples&& samples, const BlendLanes& k,
                         Pixel<Target32>* out) {
    using R = LanesFor<L>;
    constexpr int32_t kPixels = R::kPixels;
    Texel<L> tl[kPixels] = {}, tr[kPixels] = {}, bl[kPixels] = {}, br[kPixels] = {};
    uint16_t fx[kPixels] = {}, fy[kPixels] = {};
    for (int32_t p = 0; p < n; ++p) {
        const auto [su, sv] = samples(p);
        const int32_t c0 = static_cast<int32_t>(su >> 16), r0 = static_cast<int32_t>(sv >> 16);
        const int32_t c1 = c0 + 1 == t.width ? 0 : c0 + 1, r1 = r0 + 1 == t.height ? 0 : r0 + 1;
        const auto* top =
            reinterpret_cast<const Texel<L>*>(t.pixels + static_cast<ptrdiff_t>(t.pitch) * r0);
        const auto* bottom =
            reinterpret_cast<const Texel<L>*>(t.pixels + static_cast<ptrdiff_t>(t.pitch) * r1);
        tl[p] = top[c0], tr[p] = top[c1], bl[p] = bottom[c0], br[p] = bottom[c1];
        fx[p] = static_cast<uint16_t>((su >> 8 & 0xFF) << 7),
        fy[p] = static_cast<uint16_t>((sv >> 8 & 0xFF) << 7);
    }
    const U16Vec fxLanes = R::Fractions(fx), fyLanes = R::Fractions(fy);
    if (n == kPixels) {
        BlendStep<L, Target32, false>(tl, tr, bl, br, fxLanes, fyLanes, k, out);
    } else {
        BlendShortStep<L, Target32, false>(tl, tr, bl, br, fxLanes, fyLanes, k, out, n);
    }
}

// A step of bilinear samples at the 16.16 positions u[0..n-1], v[0..n-1] (inside the sides).
template <PixelLayout L, bool Target32>
inline void BlendGathered(const TextureRef& t, const int64_t* u, const int64_t* v, int32_t n,
                          const BlendLanes& k, Pixel<Target32>* out) {
#if defined(__AVX2__)
    constexpr int32_t kPixels = LanesFor<L>::kPixels;
    if (n == kPixels && GathersFit(t)) {
        const int32_t width = t.width << 16, height = t.height << 16;
        const I32Vec lanesU[] = {SampledLanes(PositionLanes(u), width),
                                SampledLanes(PositionLanes(u + (kPixels > kLanes32 ? kLanes32 : 0)), width)};
        const I32Vec lanesV[] = {SampledLanes(PositionLanes(v), height),
                                SampledLanes(PositionLanes(v + (kPixels > kLanes32 ? kLanes32 : 0)), height)};
        BlendGatheredLanes<L, Target32>(t, lanesU, lanesV, k, out, false);
        return;
    }
#endif
    const int64_t width = int64_t{t.width} << 16, height = int64_t{t.height} << 16;
    BlendSampled<L, Target32>(
        t, n, [&](int32_t p) { return std::pair{Sampled(u[p], width), Sampled(v[p], height)}; }, k, out);
}

// A span's step taken modulo the side, in [0, side).
inline int64_t StepWithin(int64_t step, int64_t side) {
    if (step >= 0 && step < side) return step;
    if (step < 0 && step >= -side) return step + side;
    return (step % side + side) % side;
}

// A position stepped once, wrapping at the side as the plain steps wrap (both inside the side).
template <typename T>
inline T Advance(T position, T step, T side) {
    position += step;
    return position >= side ? position - side : position;
}

#if defined(__AVX2__)
// One coordinate of an affine span's positions, a step of pixels in 32-bit lanes: pixel p of a
// step is at the step's first position plus (p x step) modulo the side, each sum of two values
// inside the side wrapped once, which is the plain stepping's (first + p x step) modulo the side.
template <int32_t kGroups>
struct LaneCoordinate {
    I32Vec offset[kGroups] = {};  // pixel p's p x step modulo the side
    int32_t step = 0, whole = 0, side = 0;  // a pixel's, a whole step's, and the side, in 16.16

    LaneCoordinate() = default;
    [[gnu::always_inline]] LaneCoordinate(int32_t pixelStep, int32_t sideFixed) : step(pixelStep), side(sideFixed) {
        I32Vec x = I32Vec{};
        whole = step;  // step, 2 step, 4 step, ... modulo the side
        for (int32_t bit = 1; bit < kLanes32; bit <<= 1) {
            x = Wrapped(x + (((kIota32 & bit) != 0) & whole));
            whole = Advance(whole, whole, side);
        }
        offset[0] = x;
        if constexpr (kGroups == 2) {
            offset[1] = Wrapped(x + whole);
            whole = Advance(whole, whole, side);
        }
    }
    // A sum of two positions inside the side, less the side where it reaches it: the smaller of
    // the two as unsigned numbers (below the side, taking it off goes round to a larger one).
    I32Vec Wrapped(I32Vec x) const {
        const U32Vec a = reinterpret_cast<U32Vec>(x), b = reinterpret_cast<U32Vec>(x - side);
        return reinterpret_cast<I32Vec>(a < b ? a : b);
    }

    // A step's positions from `first`; returns the next step's first.
    [[gnu::always_inline]] int32_t Step(int32_t first, I32Vec* out) const {
        for (int32_t g = 0; g < kGroups; ++g) out[g] = Wrapped(first + offset[g]);
        return Advance(first, whole, side);
    }
    // The same re-seated at `seat` (inside the side) from pixel `at` of the step on: those pixels
    // continue from seat - (at x step) modulo the side.
    [[gnu::always_inline]] int32_t Step(int32_t first, int32_t at, int32_t seat, I32Vec* out) const {
        int32_t back = seat - offset[at / kLanes32][at % kLanes32];
        if (back < 0) back += side;
        for (int32_t g = 0; g < kGroups; ++g) {
            const I32Vec before = kIota32 + kLanes32 * g < at;
            out[g] = Wrapped(((before & first) | (~before & back)) + offset[g]);
        }
        return Advance(back, whole, side);
    }
};

// The lanes of a step along a side, kept in `last` and worked out again only when the step or
// the side changes: the rows of a triangle, and of a flat's two, share them.
template <int32_t kGroups>
[[gnu::always_inline]] inline const LaneCoordinate<kGroups>& Along(int32_t step, int32_t side,
                                                                  LaneCoordinate<kGroups>& last) {
    if (last.step != step || last.side != side) last = LaneCoordinate<kGroups>(step, side);
    return last;
}

// An affine span of a texture that GathersFit, from and re-seated at positions inside the sides,
// with steps inside them, its positions worked out in lanes.
template <PixelLayout L, bool Target32>
void BlendSpanLanes(const TextureRef& t, const AffineSteps& s, int32_t du, int32_t dv,
                    const BlendLanes& k, Pixel<Target32>* out, int32_t count) {
    using R = LanesFor<L>;
    constexpr int32_t kPixels = R::kPixels, kGroups = kPixels / kLanes32;
    const int32_t width = t.width << 16, height = t.height << 16;
    thread_local LaneCoordinate<kGroups> lastU, lastV;
    const LaneCoordinate<kGroups>& alongU = Along(du, width, lastU);
    const LaneCoordinate<kGroups>& alongV = Along(dv, height, lastV);
    const int32_t seam = s.seam < count ? s.seam : INT32_MAX;  // lanes past the end stay inside
    // The lanes step the sample positions: shifted by the same amount, wrapped into the side.
    int32_t pu = Sampled(static_cast<int32_t>(s.u), width), pv = Sampled(static_cast<int32_t>(s.v), height);
    for (int32_t i = 0; i < count; i += kPixels) {
        I32Vec u[kGroups], v[kGroups];
        if (seam >= i && seam - i < kPixels) {
            pu = alongU.Step(pu, seam - i, Sampled(static_cast<int32_t>(s.seamU), width), u);
            pv = alongV.Step(pv, seam - i, Sampled(static_cast<int32_t>(s.seamV), height), v);
        } else {
            pu = alongU.Step(pu, u), pv = alongV.Step(pv, v);
        }
        const int32_t n = std::min(count - i, kPixels);
        PartStep<Target32, kPixels> part;
        if (n < kPixels) part.Read(out + i, n);
        BlendGatheredLanes<L, Target32>(t, u, v, k, n < kPixels ? part.pixels : out + i, n <= kLanes32);
        if (n < kPixels) part.Write(out + i, n);
    }
}
#endif

// Any affine span, its positions stepped and wrapped as the plain steps are (a step taken modulo
// the side gives the same positions), a step of pixels at a time.
template <PixelLayout L, bool Target32>
[[gnu::noinline]] void BlendSpanSteps(const TextureRef& t, const AffineSteps& s, const AlphaBlend& b,
                                      Pixel<Target32>* out, int32_t count) {
    constexpr int32_t kPixels = LanesFor<L>::kPixels;
    const BlendLanes k = LanesOf(b);
    const int64_t wrapU = int64_t{t.width} << 16, wrapV = int64_t{t.height} << 16;
    const int64_t du = StepWithin(s.du, wrapU), dv = StepWithin(s.dv, wrapV);
    // The sample positions step as the positions do (the same sums modulo the side).
    int64_t su = Sampled(s.u, wrapU), sv = Sampled(s.v, wrapV);
    for (int32_t i = 0; i < count; i += kPixels) {
        BlendSampled<L, Target32>(
            t, std::min(count - i, kPixels),
            [&](int32_t p) {
                if (i + p == s.seam) su = Sampled(s.seamU, wrapU), sv = Sampled(s.seamV, wrapV);
                const std::pair at{su, sv};
                su = Advance(su, du, wrapU), sv = Advance(sv, dv, wrapV);
                return at;
            },
            k, out + i);
    }
}

// Any affine span: in lanes where the texture and the positions allow (the wide builds), else
// by the steps above.
template <PixelLayout L, bool Target32>
void BlendSpan(const TextureRef& t, const AffineSteps& s, const AlphaBlend& b, uint8_t* row,
               int32_t x0, int32_t count) {
    auto* out = reinterpret_cast<Pixel<Target32>*>(row) + x0;
#if defined(__AVX2__)
    const int64_t wrapU = int64_t{t.width} << 16, wrapV = int64_t{t.height} << 16;
    // The conditions taken together, with one branch (whether a row has a seam changes from one
    // row to the next).
    const auto inside = [](int64_t position, int64_t side) { return uint64_t(position) < uint64_t(side); };
    if (GathersFit(t) & inside(s.u, wrapU) & inside(s.v, wrapV) &
        ((s.seam >= count) | (inside(s.seamU, wrapU) & inside(s.seamV, wrapV)))) {
        const int64_t du = StepWithin(s.du, wrapU), dv = StepWithin(s.dv, wrapV);
        BlendSpanLanes<L, Target32>(t, s, static_cast<int32_t>(du), static_cast<int32_t>(dv), LanesOf(b),
                                    out, count);
        return;
    }
#endif
    BlendSpanSteps<L, Target32>(t, s, b, out, count);
}

// Bilinear samples at given positions.
template <PixelLayout L, bool Target32>
void BlendAt(const TextureRef& t, const int64_t* u, const int64_t* v, const AlphaBlend& b,
             uint8_t* row, int32_t x0, int32_t count) {
    constexpr int32_t kPixels = LanesFor<L>::kPixels;
    auto* out = reinterpret_cast<Pixel<Target32>*>(row) + x0;
    const BlendLanes k = LanesOf(b);
    for (int32_t i = 0; i < count; i += kPixels)
        BlendGathered<L, Target32>(t, u + i, v + i, std::min(count - i, kPixels), k, out + i);
}

// Point samples at given positions, copied.
template <PixelLayout L, bool Target32>
void CopyAt(const TextureRef& t, const int64_t* u, const int64_t* v, uint8_t* row, int32_t x0,
            int32_t count) {
    constexpr int32_t kPixels = LanesFor<L>::kPixels;
    auto* out = reinterpret_cast<Pixel<Target32>*>(row) + x0;
    for (int32_t i = 0; i < count; i += kPixels) {
        const int32_t n = std::min(count - i, kPixels);
        Texel<L> texels[kPixels] = {};
        for (int32_t p = 0; p < n; ++p)
            texels[p] = reinterpret_cast<const Texel<L>*>(
                t.pixels + static_cast<ptrdiff_t>(t.pitch) * (v[i + p] >> 16))[u[i + p] >> 16];
        if (n == kPixels) {
            CopyStep<L, Target32>(texels, out + i);
        } else {
            Pixel<Target32> pixels[kPixels];
            CopyStep<L, Target32>(texels, pixels);
            std::memcpy(out + i, pixels, size_t(n) * sizeof pixels[0]);
        }
    }
}

// ---- Perspective positions ----------------------------------------------------------------

using F64x4 = double __attribute__((vector_size(32)));
using I64x4 = int64_t __attribute__((vector_size(32)));

// A coordinate (0..1 over the side) as a 16.16 texel position where it needs no wrap: the same
// double products and truncation as the plain conversion, which inside [0, side - 1] takes
// nothing off and needs no clamp; -1 elsewhere. The truncation of a position below 2^31 (a side
// up to 32768) is the same in 32 bits.
inline I32x4 FixedLanes(F64x4 coordinate, int32_t side) {
    const F64x4 texels = coordinate * double(side);
    const I64x4 inside = (texels >= 0.0) & (texels <= double(side - 1));
    const F64x4 kept = reinterpret_cast<F64x4>(reinterpret_cast<I64x4>(texels) & inside);
    return __builtin_convertvector(kept * 65536.0, I32x4) | ~__builtin_convertvector(inside, I32x4);
}

void PerspectivePositions(const PerspectiveRow& p, int32_t first, int32_t count, int64_t* u,
                          int64_t* v) {
    if (p.width > 32768 || p.height > 32768) {
        std::fill(u, u + count, -1);
        std::fill(v, v + count, -1);
        return;
    }
    for (int32_t i = 0; i < count; i += 4) {
        const F64x4 at = F64x4{0, 1, 2, 3} + double(first + i);
        const F64x4 q = p.q + p.dq * at;
        const I32x4 fixedU = FixedLanes((p.uq + p.duq * at) / q, p.width);
        const I32x4 fixedV = FixedLanes((p.vq + p.dvq * at) / q, p.height);
        const int32_t n = std::min(count - i, 4);
        const I64x4 wideU = __builtin_convertvector(fixedU, I64x4);
        const I64x4 wideV = __builtin_convertvector(fixedV, I64x4);
        std::memcpy(u + i, &wideU, size_t(n) * 8);
        std::memcpy(v + i, &wideV, size_t(n) * 8);
    }
}

template <size_t... L>
constexpr SpanLoops LoopsOf(std::index_sequence<L...>) {
    return {{{&CopyRuns<PixelLayout(L), false>, &CopyRuns<PixelLayout(L), true>}...},
            {{&BlendRow<PixelLayout(L), false>, &BlendRow<PixelLayout(L), true>}...},
            {{&BlendSpan<PixelLayout(L), false>, &BlendSpan<PixelLayout(L), true>}...},
            {{&BlendAt<PixelLayout(L), false>, &BlendAt<PixelLayout(L), true>}...},
            {{&CopyAt<PixelLayout(L), false>, &CopyAt<PixelLayout(L), true>}...},
            &PerspectivePositions};
}

constexpr SpanLoops kLoops = LoopsOf(std::make_index_sequence<kTextureLayouts>());
