#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/cpu.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {
namespace {

// Copies `rows` rows of `width` pixels, skipping those whose RGB bits equal the key's.
template <typename Pixel>
[[gnu::always_inline]] inline void CopyKeyedRows(uint8_t* dst, int32_t dstPitch, const uint8_t* src,
                                                 int32_t srcPitch, int32_t width, int32_t rows, uint32_t rgbMask,
                                                 uint32_t key) {
    const Pixel mask = static_cast<Pixel>(rgbMask);
    const Pixel keyRgb = static_cast<Pixel>(key & rgbMask);
    for (int32_t y = 0; y < rows; ++y) {
        auto* out = reinterpret_cast<Pixel*>(dst + static_cast<ptrdiff_t>(dstPitch) * y);
        const auto* in = reinterpret_cast<const Pixel*>(src + static_cast<ptrdiff_t>(srcPitch) * y);
        // Written as a select rather than a skipped store, so that the loop vectorises.
        for (int32_t x = 0; x < width; ++x) out[x] = (in[x] & mask) != keyRgb ? in[x] : out[x];
    }
}

template <typename Pixel>
using KeyedCopy = void (*)(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t, uint32_t, uint32_t);

template <typename Pixel>
void CopyKeyedBaseline(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                       int32_t rows, uint32_t rgbMask, uint32_t key) {
    CopyKeyedRows<Pixel>(dst, dstPitch, src, srcPitch, width, rows, rgbMask, key);
}

// The same loop vectorised for AVX2, taken where the processor has it; the build itself keeps
// to the baseline instruction set.
#if defined(__x86_64__)
template <typename Pixel>
[[gnu::target("avx2")]] void CopyKeyedAvx2(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch,
                                           int32_t width, int32_t rows, uint32_t rgbMask, uint32_t key) {
    CopyKeyedRows<Pixel>(dst, dstPitch, src, srcPitch, width, rows, rgbMask, key);
}
#endif

template <typename Pixel>
void CopyKeyed(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch, int32_t width, int32_t rows,
               uint32_t rgbMask, uint32_t key) {
#if defined(__x86_64__)
    static const KeyedCopy<Pixel> copy = cpu::HasAvx2() ? &CopyKeyedAvx2<Pixel> : &CopyKeyedBaseline<Pixel>;
#else
    constexpr KeyedCopy<Pixel> copy = &CopyKeyedBaseline<Pixel>;
#endif
    copy(dst, dstPitch, src, srcPitch, width, rows, rgbMask, key);
}

// One row of up to 64 bytes of a plain copy. Rows of sprites, tiles and font cells are short:
// two overlapping fixed-size moves cost less than a call of memcpy.
inline void CopyShortRow(uint8_t* dst, const uint8_t* src, size_t bytes) {
    auto move = [&](auto chunk) {
        decltype(chunk) head, tail;
        std::memcpy(&head, src, sizeof head);
        std::memcpy(&tail, src + bytes - sizeof tail, sizeof tail);
        std::memcpy(dst, &head, sizeof head);
        std::memcpy(dst + bytes - sizeof tail, &tail, sizeof tail);
    };
    struct Chunk16 {
        uint64_t words[2];
    };
    struct Chunk32 {
        uint64_t words[4];
    };
    if (bytes > 32 && bytes <= 64)
        move(Chunk32{});
    else if (bytes >= 16 && bytes <= 32)
        move(Chunk16{});
    else if (bytes >= 8 && bytes < 16)
        move(uint64_t{});
    else if (bytes >= 4 && bytes < 8)
        move(uint32_t{});
    else
        std::memcpy(dst, src, bytes);
}

void FillRows32(uint8_t* first, int32_t pitch, int32_t width, int32_t rows, uint32_t pixel) {
    for (int32_t y = 0; y < rows; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(first + static_cast<ptrdiff_t>(pitch) * y);
        std::fill(p, p + width, pixel);
    }
}

// 16-bit rows are filled two pixels at a time where the row allows it.
void FillRows16(uint8_t* first, int32_t pitch, int32_t width, int32_t rows, uint16_t pixel) {
    const uint32_t pair = uint32_t{pixel} << 16 | pixel;
    for (int32_t y = 0; y < rows; ++y) {
        auto* p = reinterpret_cast<uint16_t*>(first + static_cast<ptrdiff_t>(pitch) * y);
        int32_t count = width;
        if (reinterpret_cast<uintptr_t>(p) % 4 != 0) {
            *p++ = pixel;
            --count;
        }
        auto* pairs = reinterpret_cast<uint32_t*>(p);
        std::fill(pairs, pairs + count / 2, pair);
        if (count % 2) p[count - 1] = pixel;
    }
}

bool Overlaps(const base::Rect& a, const base::Rect& b) { return !base::Intersect(a, b).Empty(); }

// The rows of `area` copied aside, for a copy within one surface whose rectangles overlap: the
// source is taken whole before any of it is overwritten.
struct StagedRows {
    std::vector<uint8_t> bytes;
    int32_t pitch = 0;
};

StagedRows StageRows(const Surface& surface, const base::Rect& area) {
    StagedRows staged;
    const size_t rowBytes = static_cast<size_t>(area.Width()) * surface.BytesPerPixel();
    staged.pitch = static_cast<int32_t>(rowBytes);
    staged.bytes.resize(rowBytes * area.Height());
    for (int32_t row = 0; row < area.Height(); ++row)
        std::memcpy(staged.bytes.data() + rowBytes * row,
                    surface.Row(area.top + row) + static_cast<size_t>(area.left) * surface.BytesPerPixel(), rowBytes);
    return staged;
}

// floor(first x numerator / denominator) and on by steps of one, without a division per step:
// the quotient and the remainder are carried.
class Stepper {
public:
    Stepper(int64_t first, int64_t numerator, int64_t denominator)
        : step_(numerator / denominator), stepRest_(numerator % denominator), denominator_(denominator),
          quotient_(first * numerator / denominator), rest_(first * numerator % denominator) {}
    int64_t Value() const { return quotient_; }
    void Next() {
        quotient_ += step_;
        rest_ += stepRest_;
        if (rest_ >= denominator_) {
            rest_ -= denominator_;
            ++quotient_;
        }
    }

private:
    int64_t step_, stepRest_, denominator_, quotient_, rest_;
};

// A band's columns as byte shuffles: block j of the 16 bytes at 16 x j of a row takes the source
// bytes from first[j] moved by control[j]. Built where every block's columns lie within the 16
// bytes from its first (always so where the stretch does not shrink); the band's last pixels
// that fill no whole block keep the column table.
struct ShuffleBlocks {
    static constexpr int32_t kMax = 64;
    int32_t count = 0;
    int32_t first[kMax];
    uint8_t control[kMax][16];

    template <typename Pixel>
    bool Build(const int32_t* columns, int32_t width) {
        constexpr int32_t perBlock = 16 / sizeof(Pixel);
        count = 0;
        for (int32_t j = 0; j < width / perBlock && j < kMax; ++j) {
            const int32_t* block = columns + j * perBlock;
            for (int32_t k = 0; k < perBlock; ++k) {
                const int32_t step = block[k] - block[0];
                if (step < 0 || step >= perBlock) return false;
                for (int32_t b = 0; b < int32_t{sizeof(Pixel)}; ++b)
                    control[j][k * sizeof(Pixel) + b] = static_cast<uint8_t>(step * sizeof(Pixel) + b);
            }
            first[j] = block[0] * int32_t{sizeof(Pixel)};
            ++count;
        }
        return true;
    }
};

#if defined(__x86_64__)
[[gnu::target("ssse3")]] void ShuffleRow(uint8_t* out, const uint8_t* in, const ShuffleBlocks& blocks) {
    for (int32_t j = 0; j < blocks.count; ++j) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + blocks.first[j]));
        const __m128i control = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks.control[j]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * j), _mm_shuffle_epi8(pixels, control));
    }
}

bool CanShuffle() {
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3;
}
#else
void ShuffleRow(uint8_t*, const uint8_t*, const ShuffleBlocks&) {}
bool CanShuffle() { return false; }
#endif

// A plain call of memcpy: inlined, the bound on a band's bytes makes the compiler expand it to a
// string move, which starts slowly for rows this short.
[[gnu::noinline]] void CopyRow(void* out, const void* in, size_t bytes) { std::memcpy(out, in, bytes); }

// Nearest-pixel stretch: destination column c takes source column c x sourceWidth / destWidth,
// rows alike. The columns are worked out once for a band of up to kBand of them, and the rows
// of the band then read them from that table, or as shuffles where the processor has them and
// a row's 16-byte reads stay inside the source's pixels; a row that takes the same source row as
// the one above is a copy of it.
template <typename Pixel>
void StretchRows(const LockInfo& target, const base::Rect& dest, const LockInfo& source,
                 const base::Rect& sourceRect) {
    const base::Rect visible = base::Intersect(dest, {0, 0, target.width, target.height});
    if (visible.Empty()) return;
    const int64_t destWidth = int64_t{dest.right} - dest.left, destHeight = int64_t{dest.bottom} - dest.top;
    const int64_t sourceWidth = sourceRect.Width(), sourceHeight = sourceRect.Height();
    const ptrdiff_t sourceBytes = static_cast<ptrdiff_t>(source.pitch) * source.height;
    constexpr int32_t kBand = ShuffleBlocks::kMax * 16 / sizeof(Pixel);
    int32_t columns[kBand];
    ShuffleBlocks blocks;
    for (int32_t bandLeft = visible.left; bandLeft < visible.right; bandLeft += kBand) {
        const int32_t width = std::min(kBand, visible.right - bandLeft);
        Stepper column(int64_t{bandLeft} - dest.left, sourceWidth, destWidth);
        for (int32_t i = 0; i < width; ++i, column.Next()) columns[i] = static_cast<int32_t>(column.Value());
        const bool shuffles = CanShuffle() && blocks.Build<Pixel>(columns, width);
        const int32_t shuffled = shuffles ? blocks.count * int32_t{16 / sizeof(Pixel)} : 0;
        const size_t rowBytes = static_cast<size_t>(width) * sizeof(Pixel);
        Stepper row(int64_t{visible.top} - dest.top, sourceHeight, destHeight);
        const Pixel* previous = nullptr;
        int64_t previousRow = -1;
        for (int32_t y = visible.top; y < visible.bottom; ++y, row.Next()) {
            auto* out = reinterpret_cast<Pixel*>(target.pixels + static_cast<ptrdiff_t>(target.pitch) * y) + bandLeft;
            if (previous != nullptr && row.Value() == previousRow) {
                CopyRow(out, previous, rowBytes);
                continue;
            }
            const int64_t sourceRow = sourceRect.top + row.Value();
            const auto* in =
                reinterpret_cast<const Pixel*>(source.pixels + static_cast<ptrdiff_t>(source.pitch) * sourceRow) +
                sourceRect.left;
            // The columns never go back, so the last block reads furthest.
            int32_t i = 0;
            const auto* inBytes = reinterpret_cast<const uint8_t*>(in);
            if (shuffled > 0 && (inBytes - source.pixels) + blocks.first[blocks.count - 1] + 16 <= sourceBytes) {
                ShuffleRow(reinterpret_cast<uint8_t*>(out), inBytes, blocks);
                i = shuffled;
            }
            for (; i < width; ++i) out[i] = in[columns[i]];
            previous = out;
            previousRow = row.Value();
        }
    }
}

}  // namespace

PixelFormat FormatFor(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Rgb565: return {layout, 16, 0xF800, 0x07E0, 0x001F, 0};
    case PixelLayout::Rgb555: return {layout, 16, 0x7C00, 0x03E0, 0x001F, 0};
    case PixelLayout::Argb8888: return {layout, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    case PixelLayout::Argb1555: return {layout, 16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case PixelLayout::Argb4444: return {layout, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case PixelLayout::Xrgb8888: break;
    }
    return {PixelLayout::Xrgb8888, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

HR Surface::Create(int32_t width, int32_t height, PixelLayout layout) {
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return HR::InvalidArg;
    const PixelFormat format = FormatFor(layout);
    const int32_t pitch = width * (format.bits / 8);
    try {
        pixels_.assign(static_cast<size_t>(pitch) * height, 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return HR::OutOfMemory;
    }
    format_ = format;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    sourceKey_.reset();
    locked_ = dcHeld_ = lost_ = false;
    return HR::Ok;
}

FrameView Surface::View(const base::Rect& area) const {
    const uint8_t* first =
        pixels_.data() + static_cast<size_t>(area.top) * pitch_ + static_cast<size_t>(area.left) * BytesPerPixel();
    return {first, area.Width(), area.Height(), pitch_, format_.layout};
}

HR Surface::Usable() const {
    if (pixels_.empty()) return HR::Fail;
    if (lost_) return HR::SurfaceLost;
    if (IsBusy()) return HR::SurfaceBusy;
    return HR::Ok;
}

HR Surface::Hold(bool& holder, LockInfo& out) {
    const HR hr = Usable();
    if (hr != HR::Ok) return hr;
    holder = true;
    // Field by field: built whole on the stack and copied, the record cost the blits a stalled
    // load per lock.
    out.pixels = pixels_.data();
    out.pitch = pitch_;
    out.width = width_;
    out.height = height_;
    out.format = format_;
    return HR::Ok;
}

HR Surface::Lock(LockInfo& out) { return Hold(locked_, out); }

void Surface::Unlock() { locked_ = false; }

HR Surface::GetDc(LockInfo& out) { return Hold(dcHeld_, out); }

void Surface::ReleaseDc() { dcHeld_ = false; }

HR Surface::Fill(const base::Rect* rect, uint32_t pixel) {
    const HR hr = Usable();
    if (hr != HR::Ok) return hr;
    const base::Rect area = rect ? *rect : Bounds();
    if (area.Empty() || !Bounds().Contains(area)) return HR::InvalidRect;
    uint8_t* first = Row(area.top) + static_cast<size_t>(area.left) * BytesPerPixel();
    if (format_.bits == 16)
        FillRows16(first, pitch_, area.Width(), area.Height(), static_cast<uint16_t>(pixel));
    else
        FillRows32(first, pitch_, area.Width(), area.Height(), pixel);
    return HR::Ok;
}

HR Surface::BltFast(int32_t x, int32_t y, Surface& source, const base::Rect& sourceRect,
                    bool sourceKey) {
    HR hr = Usable();
    if (hr == HR::Ok && &source != this) hr = source.Usable();
    if (hr != HR::Ok) return hr;
    if (source.format_.layout != format_.layout) return HR::Unsupported;
    if (sourceRect.Empty() || !source.Bounds().Contains(sourceRect)) return HR::InvalidRect;
    const int64_t right = static_cast<int64_t>(x) + sourceRect.Width();
    const int64_t bottom = static_cast<int64_t>(y) + sourceRect.Height();
    if (x < 0 || y < 0 || right > width_ || bottom > height_) return HR::InvalidRect;
    const base::Rect dest{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};

    const int32_t bpp = BytesPerPixel();
    const int32_t width = sourceRect.Width(), rows = sourceRect.Height();
    const uint8_t* src = source.Row(sourceRect.top) + static_cast<size_t>(sourceRect.left) * bpp;
    int32_t srcPitch = source.pitch_;
    // Within one surface the copy behaves like memmove.
    StagedRows staged;
    if (&source == this && Overlaps(sourceRect, dest)) {
        staged = StageRows(*this, sourceRect);
        src = staged.bytes.data();
        srcPitch = staged.pitch;
    }
    uint8_t* dst = Row(y) + static_cast<size_t>(x) * bpp;
    if (sourceKey && source.sourceKey_) {
        if (bpp == 2)
            CopyKeyed<uint16_t>(dst, pitch_, src, srcPitch, width, rows, format_.RgbMask(), *source.sourceKey_);
        else
            CopyKeyed<uint32_t>(dst, pitch_, src, srcPitch, width, rows, format_.RgbMask(), *source.sourceKey_);
        return HR::Ok;
    }
    const size_t rowBytes = static_cast<size_t>(width) * bpp;
    const ptrdiff_t dstPitch = pitch_;
    if (rowBytes > 64) {
        for (int32_t row = 0; row < rows; ++row, dst += dstPitch, src += srcPitch) std::memcpy(dst, src, rowBytes);
    } else {
        for (int32_t row = 0; row < rows; ++row, dst += dstPitch, src += srcPitch) CopyShortRow(dst, src, rowBytes);
    }
    return HR::Ok;
}

HR Surface::BltStretch(const base::Rect& dest, Surface& source, const base::Rect& sourceRect) {
    HR hr = Usable();
    if (hr == HR::Ok && &source != this) hr = source.Usable();
    if (hr != HR::Ok) return hr;
    if (source.format_.layout != format_.layout) return HR::Unsupported;
    if (dest.Empty() || !Bounds().Contains(dest) || sourceRect.Empty() || !source.Bounds().Contains(sourceRect))
        return HR::InvalidRect;
    LockInfo from{source.pixels_.data(), source.pitch_, source.width_, source.height_, source.format_};
    base::Rect fromRect = sourceRect;
    StagedRows staged;
    if (&source == this && Overlaps(sourceRect, dest)) {
        staged = StageRows(*this, sourceRect);
        from = {staged.bytes.data(), staged.pitch, sourceRect.Width(), sourceRect.Height(), format_};
        fromRect = {0, 0, sourceRect.Width(), sourceRect.Height()};
    }
    const LockInfo to{pixels_.data(), pitch_, width_, height_, format_};
    StretchPixels(to, dest, from, fromRect);
    return HR::Ok;
}

void StretchPixels(const LockInfo& target, const base::Rect& dest, const LockInfo& source,
                   const base::Rect& sourceRect) {
    if (target.format.bits != source.format.bits || dest.Empty() || sourceRect.Empty()) return;
    if (target.format.bits == 16)
        StretchRows<uint16_t>(target, dest, source, sourceRect);
    else
        StretchRows<uint32_t>(target, dest, source, sourceRect);
}

HR Surface::Restore() {
    if (pixels_.empty()) return HR::Fail;
    if (lost_) std::fill(pixels_.begin(), pixels_.end(), 0);
    lost_ = false;
    return HR::Ok;
}

}  // namespace platform
