/*
 * Brings up a 3D device from the machine description and keeps its render state, texture formats
 * and limits in globals that the flats, the colour key code and the image loaders read. Init runs
 * first, choosing the device, then the texture format, then the default states, and publishes the
 * texture rules last. Within a frame BeginScene comes before the draws; the setters change
 * g_device.state, and DrawFlatObject draws with whatever is in force. Release empties the slots
 * and takes the published rules back.
 */
#include "engine/d3d/d3d.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "base/convert.h"
#include "engine/d3d/color_key.h"
#include "engine/d3d/flat.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/system/system.h"

namespace nk4D {
namespace {

using platform::r3d::BlendFactor;
using platform::r3d::FormatRecord;

constexpr const char* kInitContext = "nk4D::Init";

// The new pixel is multiplied by source, the picture behind it by dest, and the two are added.
// With BLEND_DARKEN an alpha of 0.3 thus leaves 70% of the picture and adds nothing.
struct BlendModeFactors {
    BlendFactor source, dest;
};
// Modes 2-6.
constexpr BlendModeFactors kBlendModes[5] = {
    {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},  // BLEND_ALPHA
    {BlendFactor::SrcAlpha, BlendFactor::One},          // BLEND_ADD
    {BlendFactor::Zero, BlendFactor::InvSrcAlpha},      // BLEND_DARKEN
    {BlendFactor::InvDestColor, BlendFactor::Zero},     // BLEND_INVERT
    {BlendFactor::DestColor, BlendFactor::SrcAlpha},    // BLEND_MULTIPLY
};

// trunc(c x 255) per component, packed unclamped in 32 bits: out-of-range components spill
// into the neighbouring bits, as the original arithmetic did.
uint32_t PackOpaque(float red, float green, float blue) {
    // (1, 0.5, 0) gives 0xFFFF7F00. The parts are added, not or-ed, so a blue of 2 (510, or 0x1FE)
    // carries 1 into green.
    return 0xFF000000u + (static_cast<uint32_t>(base::FloatToInt(red * 255.0)) << 16) +
           (static_cast<uint32_t>(base::FloatToInt(green * 255.0)) << 8) +
           static_cast<uint32_t>(base::FloatToInt(blue * 255.0));
}

// The first device that rasterises in hardware, else the first that does not.
const platform::r3d::DeviceCaps* ChooseDevice(const platform::r3d::Machine& machine) {
    for (const auto& caps : machine.devices)
        if (caps.hardwareRaster) return &caps;
    for (const auto& caps : machine.devices)
        if (!caps.hardwareRaster) return &caps;
    return nullptr;
}

void RecordDevice(const platform::r3d::DeviceCaps& caps) {
    // Assigned, not or-ed, so the bits of an earlier device go. DEVICE_CHOSEN stays set even if a
    // later step of Init fails, which is why DeviceExists also asks g_d3dReady.
    g_d3dDeviceFlags = DEVICE_CHOSEN;
    if (caps.hardwareRaster) g_d3dDeviceFlags |= DEVICE_HW_RASTER;
    if (caps.hardwareTransform) g_d3dDeviceFlags |= DEVICE_HW_TRANSFORM;
    g_textureCaps = 0;
    if (caps.powerOfTwo) g_textureCaps |= TEXCAPS_POW2;
    if (caps.squareOnly) g_textureCaps |= TEXCAPS_SQUARE;
    g_minTextureWidth = caps.minTextureWidth;
    g_minTextureHeight = caps.minTextureHeight;
    g_maxTextureWidth = caps.maxTextureWidth;
    g_maxTextureHeight = caps.maxTextureHeight;
    // A mode counts as supported only when the device takes both of its factors, each in its own
    // role as source or destination.
    for (int32_t i = 0; i < 5; ++i)
        g_blendSupport[i] = (caps.sourceBlend & platform::r3d::BlendBit(kBlendModes[i].source)) &&
                            (caps.destBlend & platform::r3d::BlendBit(kBlendModes[i].dest));
}

// The first Z format that is a plain Z buffer (no stencil, nothing else).
bool HasPlainZFormat(const platform::r3d::Machine& machine) {
    return std::any_of(machine.zFormats.begin(), machine.zFormats.end(),
                       [](const FormatRecord& f) { return f.flags == platform::r3d::kFormatZBuffer; });
}

// The machine's order is kept, and it matters: ChooseTextureFormat takes the first match of a
// pass. Counting restarts at 0, so a second Init replaces the list instead of adding to it.
void CollectTextureFormats(const platform::r3d::Machine& machine) {
    constexpr uint32_t kRefused = platform::r3d::kFormatPalette8 | platform::r3d::kFormatLuminance |
                                  platform::r3d::kFormatBumpLuminance | platform::r3d::kFormatBumpDuDv;
    g_textureFormatCount = 0;
    for (const FormatRecord& f : machine.textureFormats) {
        if (g_textureFormatCount == kMaxTextureFormats) break;
        if (f.bits < 16 || (f.flags & platform::r3d::kFormatFourCC) || f.fourCC != 0 || (f.flags & kRefused)) continue;
        g_textureFormats[g_textureFormatCount++] = {32, f.flags, f.fourCC, f.bits, f.redMask, f.greenMask, f.blueMask, f.alphaMask};
    }
}

// The platform layout of a texture format, when it is one the surfaces have.
std::optional<platform::PixelLayout> LayoutOf(const TextureFormat& f) {
    using platform::PixelLayout;
    for (PixelLayout layout : {PixelLayout::Argb1555, PixelLayout::Argb4444, PixelLayout::Argb8888,
                               PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Xrgb8888}) {
        const platform::PixelFormat p = platform::FormatFor(layout);
        // The alpha mask has to be compared too: 1555 and 555 have the same depth and colour masks
        // and differ only there.
        if (uint32_t(p.bits) == f.bitCount && p.redMask == f.redMask && p.greenMask == f.greenMask &&
            p.blueMask == f.blueMask && p.alphaMask == f.alphaMask)
            return layout;
    }
    return std::nullopt;
}

void ApplyFilter(int32_t mode, platform::r3d::Filter& filter) {
    if (mode == 1) filter = platform::r3d::Filter::Point;
    if (mode == 2) filter = platform::r3d::Filter::Linear;
}

// What the image loaders read of the device: its size rules, the texture format and the
// alpha routines.
void PublishTextureRules() {
    nkDraw::TextureRules rules;
    rules.powerOfTwo = (g_textureCaps & TEXCAPS_POW2) != 0;
    rules.square = (g_textureCaps & TEXCAPS_SQUARE) != 0;
    rules.minWidth = std::max(1, g_minTextureWidth);
    rules.minHeight = std::max(1, g_minTextureHeight);
    // A limit of 0 becomes usable: 0 and 0 turn into a range of 1 to 1, and a maximum below the
    // minimum is raised to it.
    rules.maxWidth = std::max(rules.minWidth, g_maxTextureWidth);
    rules.maxHeight = std::max(rules.minHeight, g_maxTextureHeight);
    if (g_textureFormatIndex >= 0) rules.format = LayoutOf(g_textureFormats[g_textureFormatIndex]);
    rules.alphaFromColorKey = [](int32_t slot) { return AlphaFromColorKey(slot) != 0; };
    rules.alphaFromTexture = [](int32_t slot, int32_t mask) { return AlphaFromTexture(slot, mask) != 0; };
    nkDraw::g_textureRules = rules;
}

}  // namespace

// The first format with alpha that (1) is not 4444 and has the screen's depth, (2) has the
// screen's depth, (3) has alpha at all; -1 when none has.
int32_t ChooseTextureFormat(int32_t screenDepth) {
    // On a 16-bit screen a list of 4444, 1555 and 8888 gives 1555 in pass 1; with 4444 and 8888
    // alone, pass 2 gives 4444. On a 24-bit screen neither list has a matching depth, and pass 3
    // takes the first with alpha.
    for (int32_t pass = 1; pass <= 3; ++pass) {
        for (int32_t i = 0; i < g_textureFormatCount; ++i) {
            const TextureFormat& f = g_textureFormats[i];
            if (!(f.flags & platform::r3d::kFormatAlphaPixels)) continue;
            const bool depth = f.bitCount == static_cast<uint32_t>(screenDepth);
            if (pass == 1 && (f.alphaMask == 0xF000 || !depth)) continue;
            if (pass == 2 && !depth) continue;
            return i;
        }
    }
    return -1;
}

int32_t Init() {
    const platform::r3d::Machine& machine = platform::r3d::GetMachine();
    // Cleared before the first check, so that any early return leaves the layer down and MakeFlat
    // refusing.
    g_d3dReady = 0;
    g_d3dDeviceFlags = 0;
    if (!machine.available || nkDraw::g_driver3D == 0)
        return nkSystem::ReportError(kInitContext, "Direct3D IMが取得できません", 0);
    const platform::r3d::DeviceCaps* caps = ChooseDevice(machine);
    if (!caps) return nkSystem::ReportError(kInitContext, "Direct3D IMが見つかりません", 0);
    RecordDevice(*caps);
    if (!HasPlainZFormat(machine)) return nkSystem::ReportError(kInitContext, "Z Bufferが無効です", 0);
    if (machine.zCreateFails) return nkSystem::ReportError(kInitContext, "Z Bufferが生成できません", 0);
    if (machine.zAttachFails) return 0;
    platform::Surface* back = nkDraw::BackBuffer();
    if (machine.deviceCreateFails || !back) return nkSystem::ReportError(kInitContext, "Direct3D IMが使用できません", 0);
    g_device = platform::r3d::Device{};

    CollectTextureFormats(machine);
    // -1 is not a failure: the layer still comes up, and the alpha functions then return 0.
    g_textureFormatIndex = ChooseTextureFormat(nkDraw::g_screenDepth);

    // All slots are reset first, since a reset after the next line would free slot 0 again.
    // Reserved, slot 0 is never found by FindFree, and its number can mean no flat.
    for (int32_t flat = 0; flat < kFlatCount; ++flat) Flat::ResetSlot(flat);
    g_flatObjects[0].vertexFormat = FLAT_RESERVED;

    // Comes first because the aspect below is read back from g_viewport.
    SetViewport(0, 0, nkDraw::g_screenWidth, nkDraw::g_screenHeight);
    // The aspect in floating point: as an integer division it would be 0 on a landscape screen.
    const double aspect = double(g_viewport.bottom - g_viewport.top) / std::max(1, g_viewport.right - g_viewport.left);
    // On a 640 x 480 screen the aspect is 0.75 and the field 60 degrees, so g_projection[0] is
    // about 1.299 and g_projection[5] about 1.732.
    SetProjection(1, 1000, base::StoreFloat(aspect), base::StoreFloat(std::numbers::pi / 3));
    // Slot 0 lends its matrix to the view. It has to be scaled before SetView, which copies it to
    // g_viewMatrix and then sets it back to the identity.
    ApplyScale(0);
    SetView();

    platform::r3d::RenderState& state = g_device.state;
    state.fog = false;
    state.zEnable = true;
    state.dither = true;
    state.specular = true;
    SetShadeMode(1);
    SetTextureOp(2);
    state.minFilter = state.magFilter = platform::r3d::Filter::Linear;

    g_d3dReady = 1;
    SetClearColor(0, 0, 0);
    SetAmbient(0.5f, 0.5f, 0.5f);
    g_currentTexture = -1;
    PublishTextureRules();
    return 1;
}

void Release() {
    for (int32_t flat = 0; flat < kFlatCount; ++flat) {
        const int32_t format = g_flatObjects[flat].vertexFormat;
        if (format != FLAT_FREE && format < 0xFFFF) Flat::Release(flat);
    }
    g_device = platform::r3d::Device{};
    g_d3dReady = 0;
    g_d3dDeviceFlags = 0;
    g_textureFormatIndex = -1;
    g_currentTexture = -1;
    nkDraw::g_textureRules = {};
}

bool DeviceExists() { return (g_d3dDeviceFlags & DEVICE_CHOSEN) != 0 && g_d3dReady != 0; }

bool BeginScene() {
    // Makes the first flat of the scene set its texture again. This happens even when no scene can
    // begin.
    g_currentTexture = kForgetTexture;
    return DeviceExists() && g_device.BeginScene();
}

void EndScene() { g_device.EndScene(); }

// The device draws into the back buffer of the moment, looked up at every use: a restart
// makes a new one.
void ClearScreen() {
    g_device.SetTarget(nkDraw::BackBuffer());
    g_device.Clear(g_clearColor);
}

void SetClearColor(float red, float green, float blue) { g_clearColor = PackOpaque(red, green, blue); }

void SetAmbient(float red, float green, float blue) { g_device.state.ambient = PackOpaque(red, green, blue); }

void SetViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    g_viewport = {x1, y1, x2, y2};
    g_device.SetViewport(g_viewport);
}

// c is the cotangent of half the field of view. Aspect is height over width and scales x only. The
// planes must differ and the field must not be 0, as both end up in divisors.
void SetProjection(float nearPlane, float farPlane, float aspect, float fieldOfView) {
    const double c = std::cos(fieldOfView / 2.0) / std::sin(fieldOfView / 2.0);
    std::fill(std::begin(g_projection), std::end(g_projection), 0.0f);
    g_projection[0] = base::StoreFloat(c * aspect);
    g_projection[5] = base::StoreFloat(c);
    // With the entry at 14 this maps the near plane to depth 0 and the far plane to depth 1 once z
    // is divided by w; the 1 at 11 passes z on as w.
    g_projection[10] = base::StoreFloat(double(farPlane) / (double(farPlane) - nearPlane));
    g_projection[11] = 1;
    g_projection[14] = base::StoreFloat(-double(nearPlane) * farPlane / (double(farPlane) - nearPlane));
}

void SetView() {
    std::copy(g_flatObjects[0].world.begin(), g_flatObjects[0].world.end(), g_viewMatrix);
    ResetMatrix(0);
}

// Multiplies into the matrix as it stands, so calls add up: a scale of 2 applied twice gives 4.
void ApplyScale(int32_t flat) {
    if (flat < 0 || flat >= kFlatCount) return;
    FlatObject& f = g_flatObjects[flat];
    const float scale[16] = {f.scale[0], 0, 0, 0, 0, f.scale[1], 0, 0, 0, 0, f.scale[2], 0, 0, 0, 0, 1};
    MatrixMultiply(f.world.data(), f.world.data(), scale);
}

void MatrixMultiply(float* destination, const float* a, const float* b) {
    // The result is built apart because destination may be one of the inputs, as in ApplyScale;
    // writing in place would spoil values still to be read.
    float product[16];
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t col = 0; col < 4; ++col) {
            double sum = 0;
            for (int32_t k = 0; k < 4; ++k) sum += double(a[row * 4 + k]) * b[k * 4 + col];
            product[row * 4 + col] = base::StoreFloat(sum);
        }
    std::copy(std::begin(product), std::end(product), destination);
}

void ResetMatrix(int32_t flat) {
    if (flat < 0 || flat >= kFlatCount) return;
    auto& world = g_flatObjects[flat].world;
    world.fill(0);
    world[0] = world[5] = world[10] = world[15] = 1;
}

void SetFilter(int32_t min, int32_t mag) {
    if (mag == -1) mag = min;
    ApplyFilter(min, g_device.state.minFilter);
    ApplyFilter(mag, g_device.state.magFilter);
}

// A mode the device cannot blend draws opaque, with its factors still set.
void SetBlendMode(int32_t mode) {
    platform::r3d::RenderState& state = g_device.state;
    if (mode == BLEND_OFF) {
        state.alphaBlend = false;
        return;
    }
    if (mode < BLEND_ALPHA || mode > BLEND_MULTIPLY) return;
    state.alphaBlend = g_blendSupport[mode - BLEND_ALPHA] != 0;
    state.source = kBlendModes[mode - BLEND_ALPHA].source;
    state.dest = kBlendModes[mode - BLEND_ALPHA].dest;
}

void SetTextureOp(int32_t mode) { g_device.state.alphaModulate = mode != 1; }

void SetShadeMode(int32_t mode) {
    using platform::r3d::FillMode;
    using platform::r3d::ShadeMode;
    platform::r3d::RenderState& state = g_device.state;
    switch (mode) {
    case 1: state.shade = ShadeMode::Gouraud, state.fill = FillMode::Solid; break;
    case 2: state.shade = ShadeMode::Flat, state.fill = FillMode::Solid; break;
    case 3: state.shade = ShadeMode::Flat, state.fill = FillMode::Wireframe; break;
    case 4: state.shade = ShadeMode::Flat, state.fill = FillMode::Point; break;
    default: break;
    }
}

void DisableFog() { g_device.state.fog = false; }

// The vertices live in the flat, so there is no buffer that could fail to be made.
void CreateVertexBuffer(int32_t) {}

// A lock is only a count; nothing is held, and DrawFlatObject does not ask for it. On a slot
// without a flat the count is set to -1, which UnlockVertices leaves alone.
int32_t LockVertices(int32_t flat) {
    if (flat < 0 || flat >= kFlatCount) return 0;
    FlatObject& f = g_flatObjects[flat];
    if (f.vertexFormat != FLAT_FORMAT) {
        f.lockCount = -1;
        return 0;
    }
    ++f.lockCount;
    return 1;
}

void UnlockVertices(int32_t flat) {
    if (flat < 0 || flat >= kFlatCount) return;
    FlatObject& f = g_flatObjects[flat];
    if (f.lockCount >= 0) --f.lockCount;
}

// The bound texture is remembered by slot and by surface, so that a slot released and loaded
// again within a frame binds its new surface.
void DrawFlatObject(int32_t flat) {
    const FlatObject* f = Flat::Find(flat);
    if (!f) return;
    const platform::Surface* surface = f->texture >= 0 ? nkDraw::ObjectSurface(f->texture) : nullptr;
    if (f->texture != g_currentTexture || surface != g_device.Texture()) {
        g_device.SetTexture(surface);
        g_currentTexture = f->texture;
    }
    g_device.SetTarget(nkDraw::BackBuffer());
    // The counts are held to the size of the arrays, so the spans cannot reach past them; the full
    // 6 indices make two triangles.
    const auto vertices = static_cast<size_t>(std::clamp(f->vertexCount, 0, 4));
    const auto indices = static_cast<size_t>(std::clamp(f->indexCount, 0, 6));
    g_device.DrawIndexedTriList(std::span(f->vertices).first(vertices), std::span(f->indices).first(indices));
}

void DrawFlatObjectBlended(int32_t flat, int32_t mode) {
    SetBlendMode(mode);
    DrawFlatObject(flat);
    // Blending ends up off, not as it was before the call; the factors stay set. A mode outside 1
    // to 6 draws with the blending in force.
    g_device.state.alphaBlend = false;
}

}  // namespace nk4D
