// The 3D device: a software rasteriser that draws pre-transformed, textured, coloured triangles
// into a 16- or 32-bit surface (the back buffer), in the order they are issued, so that they
// interleave with the 2D routines. It keeps the rules the games were made under: pixel centres
// at integer coordinates with the top-left fill convention, perspective-correct texturing from
// rhw, wrapping texture coordinates, anticlockwise triangles culled, no alpha test, an unbound
// texture sampling as opaque white, and draws outside a scene dropped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/rect.h"
#include "platform/surface.h"

namespace platform::r3d {

// A transformed and lit vertex: screen position, z, reciprocal w, colours ARGB, texture u, v.
struct TLVertex {
    float x = 0, y = 0, z = 0, rhw = 0;
    uint32_t diffuse = 0, specular = 0;
    float tu = 0, tv = 0;
};
static_assert(sizeof(TLVertex) == 32);

enum class BlendFactor : int32_t { Zero, One, SrcAlpha, InvSrcAlpha, DestColor, InvDestColor };
inline constexpr int32_t kBlendFactorCount = 6;
constexpr uint32_t BlendBit(BlendFactor factor) { return 1u << static_cast<int32_t>(factor); }
inline constexpr uint32_t kAllBlendFactors = (1u << kBlendFactorCount) - 1;

enum class Filter : int32_t { Point, Linear };
enum class ShadeMode : int32_t { Gouraud, Flat };
enum class FillMode : int32_t { Solid, Wireframe, Point };
// The builds of the fast spans' loops: for baseline x86-64, for AVX2, for AVX-512 (its F, BW and
// VL instructions; 512-bit steps) and for AVX-512 with VBMI and GFNI (16-bit texels' channels
// split into bytes).
enum class Steps : int32_t { Baseline, Avx2, Avx512, Avx512Vbmi };

// What a device can do, as it is enumerated.
struct DeviceCaps {
    bool hardwareRaster = true;
    bool hardwareTransform = false;
    bool powerOfTwo = false;   // texture sides must be powers of two
    bool squareOnly = false;   // textures must be square
    int32_t minTextureWidth = 1, minTextureHeight = 1;
    int32_t maxTextureWidth = 4096, maxTextureHeight = 4096;
    uint32_t sourceBlend = kAllBlendFactors, destBlend = kAllBlendFactors;
};

// Pixel format records of the enumerations (texture and Z formats).
inline constexpr uint32_t kFormatAlphaPixels = 1u << 0;
inline constexpr uint32_t kFormatFourCC = 1u << 1;
inline constexpr uint32_t kFormatRgb = 1u << 2;
inline constexpr uint32_t kFormatPalette8 = 1u << 3;
inline constexpr uint32_t kFormatLuminance = 1u << 4;
inline constexpr uint32_t kFormatBumpLuminance = 1u << 5;
inline constexpr uint32_t kFormatBumpDuDv = 1u << 6;
inline constexpr uint32_t kFormatZBuffer = 1u << 7;
inline constexpr uint32_t kFormatStencil = 1u << 8;

struct FormatRecord {
    uint32_t flags = 0, fourCC = 0, bits = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;  // Z formats: the Z mask in redMask
    friend bool operator==(const FormatRecord&, const FormatRecord&) = default;
};

// What the machine offers. The default is the one software device (rasterising as a hardware
// device would, texture formats 1555, 4444, 8888, 565 and X888, Z formats D24S8 and D16); tests
// replace it to run the other choices and the failures.
struct Machine {
    bool available = true;
    std::vector<DeviceCaps> devices;
    std::vector<FormatRecord> zFormats;
    std::vector<FormatRecord> textureFormats;
    bool zCreateFails = false, zAttachFails = false, deviceCreateFails = false;
};
Machine SoftwareMachine();
Machine& GetMachine();

// The persistent render states; nothing resets them between draws.
struct RenderState {
    bool alphaBlend = false;
    BlendFactor source = BlendFactor::One, dest = BlendFactor::Zero;
    Filter minFilter = Filter::Point, magFilter = Filter::Point;
    bool alphaModulate = true;  // texture alpha x diffuse alpha, else the texture's alone
    ShadeMode shade = ShadeMode::Gouraud;
    // Kept for the layer that sets them; no drawing of the program depends on them (every
    // vertex has z 0 and a black specular colour, the fill is always solid).
    FillMode fill = FillMode::Solid;
    bool zEnable = true, dither = false, specular = false, fog = false;
    uint32_t ambient = 0;
};

struct Counters {
    uint64_t binds = 0, draws = 0, triangles = 0, pixels = 0;
};

class Device {
public:
    // The surface drawn into (16-bit 565 or 32-bit X888); null draws nothing.
    void SetTarget(Surface* target) { target_ = target; }
    bool BeginScene();
    bool EndScene();
    bool InScene() const { return inScene_; }
    void SetViewport(const base::Rect& viewport) { viewport_ = viewport; }
    const base::Rect& Viewport() const { return viewport_; }
    // Fills the viewport (cut to the target) with the colour.
    void Clear(uint32_t argb);
    // The texture of stage 0; null samples opaque white. Counted as a bind.
    void SetTexture(const Surface* texture);
    const Surface* Texture() const { return texture_; }
    // Draws triangles of three indices each; an index outside the vertices drops its triangle.
    void DrawIndexedTriList(std::span<const TLVertex> vertices, std::span<const uint16_t> indices);

    RenderState state;
    Counters counters;
    // Spans that copy texels one for one take a shorter path with the same pixels; tests turn
    // it off to compare against the plain one.
    bool fastPaths = true;
    // Fast spans take the loops of the widest vectors the processor has, up to these.
    Steps widestSteps = Steps::Avx512Vbmi;

private:
    Surface* target_ = nullptr;
    const Surface* texture_ = nullptr;
    base::Rect viewport_;
    bool inScene_ = false;
    std::vector<uint32_t> span_;  // the shaded colours of one span, kept between draws
    std::vector<uint8_t> lerps_;  // room for the lerps a draw holds for its next rows
};

}  // namespace platform::r3d
