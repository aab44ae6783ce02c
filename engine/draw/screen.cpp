#include "engine/draw/screen.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "base/convert.h"
#include "engine/d3d/d3d.h"
#include "engine/draw/clip.h"
#include "engine/draw/fonts.h"
#include "engine/draw/objects.h"
#include "engine/draw/pixel_format.h"
#include "engine/music/music.h"
#include "engine/sound/sound.h"
#include "engine/system/input.h"
#include "engine/system/system.h"
#include "platform/display.h"
#include "platform/message_box.h"

namespace nkDraw {

platform::Surface* g_drawTarget = nullptr;
int32_t g_screenWidth = 0, g_screenHeight = 0;
int32_t g_windowWidth = 0, g_windowHeight = 0;
int32_t g_clientWidth = 0, g_clientHeight = 0;
int32_t g_screenDepth = 16;
int32_t g_depthFallback1 = 0;
int32_t g_fullScreen = 1;
int32_t g_desktopWindow = 0;
int32_t g_driver3D = 0;
int32_t g_hwStretch = 0;
int32_t g_refreshMode = 1;
base::Rect g_presentSource, g_presentDest;
int32_t g_clipLeft = 0, g_clipTop = 0, g_clipRight = 0, g_clipBottom = 0;
int32_t g_sineTable[450];

namespace {

constexpr const char* kContext = "nkDraw::Screen";

struct InternalSlot {
    const char* name;
    const char* failure;
};

constexpr InternalSlot kInternalSlots[DRAWSLOT_FIRST_LOADED] = {
    {"\x93\xe0\x95\x94\x97\x70\x82\x50", "Bufferスプライトが生成できません"},        // 内部用１
    {"\x93\xe0\x95\x94\x97\x70\x82\x51", "Screenスプライトが生成できません"},        // 内部用２
    {"\x93\xe0\x95\x94\x97\x70\x82\x52", "Fontスプライトが生成できません"},          // 内部用３
    {"\x93\xe0\x95\x94\x97\x70\x82\x53", "Fontバッファスプライトが生成できません"},  // 内部用４
};

bool g_displayReady = false;
std::unique_ptr<platform::Surface> g_backBuffer;

int32_t Fail(const char* message, platform::HR hr) {
    return nkSystem::ReportError(kContext, message, platform::Code(hr));
}

bool Listed(const std::vector<platform::DisplayMode>& modes, int32_t width, int32_t height,
            int32_t bits) {
    for (const platform::DisplayMode& mode : modes)
        if (mode == platform::DisplayMode{width, height, bits}) return true;
    return false;
}

// The full-screen mode with its fallbacks, each tried only while every earlier one failed. Our
// modes are emulated: one succeeds when the display lists it. A mode has no refresh rate here,
// so the retry at the default rate would give the first try's answer and is folded into it.
std::optional<platform::DisplayMode> ChooseFullScreenMode(int32_t width, int32_t height) {
    const std::vector<platform::DisplayMode> modes = platform::GetDisplay().ListModes();
    const int32_t d0 = g_screenDepth;
    if (Listed(modes, width, height, d0)) return platform::DisplayMode{width, height, d0};
    if (g_depthFallback1 != 0) {
        g_screenDepth = g_depthFallback1;
        if (Listed(modes, width, height, g_depthFallback1))
            return platform::DisplayMode{width, height, g_depthFallback1};
    }
    if (width == 320 && height == 240) {
        g_screenDepth = d0;
        g_windowWidth = 640;
        g_windowHeight = 480;
        if (Listed(modes, 640, 480, d0)) return platform::DisplayMode{640, 480, d0};
    }
    // Only a mode that exists takes the 1024 x 768 presentation, so that the present never
    // aims outside a smaller mode found by the next try.
    if ((width == 512 && height == 384) || (width == 256 && height == 192)) {
        g_screenDepth = d0;
        if (Listed(modes, 1024, 768, d0)) {
            g_windowWidth = 1024;
            g_windowHeight = 768;
            return platform::DisplayMode{1024, 768, d0};
        }
    }
    if (width <= 800 && height <= 600) {
        g_screenDepth = d0;
        if (width <= 400 && height <= 300) {
            g_windowWidth = 2 * width;
            g_windowHeight = 2 * height;
        }
        if (Listed(modes, 800, 600, d0)) return platform::DisplayMode{800, 600, d0};
    }
    return std::nullopt;
}

// Opens the window or the full screen: the canvas is the chosen mode, or the window itself.
int32_t OpenDisplay(int32_t width, int32_t height) {
    platform::WindowSpec request;
    request.title = platform::kMessageCaption;  // until the game's title replaces it
    request.fullScreen = g_fullScreen != 0 || g_desktopWindow != 0;
    if (g_fullScreen) {
        const std::optional<platform::DisplayMode> mode = ChooseFullScreenMode(width, height);
        if (!mode) return Fail("解像度が変更できません", platform::HR::Unsupported);
        request.clientWidth = mode->width;
        request.clientHeight = mode->height;
    } else {
        g_screenDepth = nkSystem::GetScreenBitDepth();
        request.clientWidth = g_windowWidth;
        request.clientHeight = g_windowHeight;
    }
    if (!platform::GetDisplay().Open(request)) return Fail("DirectDrawが使用できません", platform::HR::Fail);
    g_displayReady = true;
    return 1;
}

int32_t CreateInternalObjects(int32_t width, int32_t height) {
    for (int32_t slot = 0; slot < DRAWSLOT_FIRST_LOADED; ++slot) {
        DrawObject& object = g_drawObjects[slot];
        object = DrawObject{};
        auto surface = std::make_unique<platform::Surface>();
        const platform::HR hr = surface->Create(width, height, DisplayLayout());
        if (!platform::Succeeded(hr)) return Fail(kInternalSlots[slot].failure, hr);
        SetSurfaceColorKey(*surface, 0);
        object.surface = std::move(surface);
        object.name = kInternalSlots[slot].name;
        object.width = static_cast<uint16_t>(width);
        object.height = static_cast<uint16_t>(height);
    }
    return 1;
}

void FillSineTable() {
    for (int32_t i = 0; i < 450; ++i)
        g_sineTable[i] = base::FloatToInt(std::sin(i * std::numbers::pi / 180) * 360);
}

// The other engine devices come up here, in this order, their results ignored so that a missing
// device switches only its own part off: the 3D layer; sound, with the reset of its table; music,
// with the CD track table; input; the installed-font list.
void BringUpDevices() {
    nk4D::Init();
    nkSound::Init();
    nkMusic::Init();
    nkMusic::ResetCdTracks();
    platform::InputScreen input;
    input.fullScreen = g_fullScreen != 0;
    input.screenWidth = g_screenWidth;
    input.screenHeight = g_screenHeight;
    input.windowWidth = g_windowWidth;
    input.windowHeight = g_windowHeight;
    nkSystem::Init(input);
    InitFonts();
}

}  // namespace

platform::PixelLayout DisplayLayout() {
    return g_screenDepth == 16 ? platform::PixelLayout::Rgb565 : platform::PixelLayout::Xrgb8888;
}

bool DisplayReady() { return g_displayReady; }

platform::Surface* BackBuffer() { return g_backBuffer.get(); }

int32_t Screen(int32_t width, int32_t height, int32_t /*placement: memory placement only*/) {
    if (width == -1) {
        width = g_clientWidth;
        height = g_clientHeight;
    }
    if (g_windowWidth == 0) g_windowWidth = width;
    if (g_windowHeight == 0) g_windowHeight = height;
    g_screenWidth = width;
    g_screenHeight = height;
    SetClip({0, 0, width, height});
    // The back buffer, the internal objects and the work object are all of this size: a size
    // no surface can have is refused before anything is opened or allocated.
    if (width <= 0 || height <= 0 || width > platform::kMaxSurfaceSide || height > platform::kMaxSurfaceSide)
        return Fail("裏画面が生成できません", platform::HR::InvalidArg);

    const platform::DisplayCaps caps = platform::GetDisplay().Caps();
    g_driver3D = caps.driver3D ? 1 : 0;
    if (!OpenDisplay(width, height)) return 0;
    if (caps.vidMemFree == 0)
        nkSystem::ReportError(kContext, "VRAMが確保できませんでした\nDirectXが正常に動作していない可能性があります", 0);

    // The display itself is the primary surface and clips the present: only the back buffer
    // is made here.
    auto backBuffer = std::make_unique<platform::Surface>();
    const platform::HR hr = backBuffer->Create(width, height, DisplayLayout());
    if (!platform::Succeeded(hr)) return Fail("裏画面が生成できません", hr);
    g_backBuffer = std::move(backBuffer);
    g_drawTarget = g_backBuffer.get();

    if (!CreateInternalObjects(width, height)) return 0;
    g_hwStretch = caps.hwStretch ? 1 : 0;
    if (!DerivePixelFormatInfo(g_drawTarget->Format(), g_pixelFormat))
        return Fail("ピクセル情報が取得できません", platform::HR::Fail);
    FillSineTable();
    for (int32_t slot = DRAWSLOT_FIRST_LOADED; slot < kDrawObjectCount; ++slot) g_drawObjects[slot] = DrawObject{};
    // The destination is on the canvas, whose origin is the client area's own corner.
    g_presentSource = {0, 0, width, height};
    g_presentDest = {0, 0, g_windowWidth, g_windowHeight};
    BringUpDevices();
    return 1;
}

void Present() {
    if (!g_displayReady) return;
    // A failed wait still shows the frame: a display that can never wait would show none.
    if (g_refreshMode != 0) platform::GetDisplay().WaitVerticalBlank();
    Repaint();
}

void Repaint() {
    if (!g_displayReady || !g_drawTarget) return;
    if (g_drawTarget->IsLost()) {
        RestoreSurfaces();  // the frame is lost
        return;
    }
    if (g_drawTarget->IsBusy() || g_presentSource.Empty() || !g_drawTarget->Bounds().Contains(g_presentSource))
        return;
    platform::GetDisplay().Present(g_drawTarget->View(g_presentSource), g_presentDest);
}

void Release() {
    ReleaseFont();
    if (g_displayReady) {
        for (DrawObject& object : g_drawObjects)
            if (object.surface) object = DrawObject{};
        g_drawTarget = nullptr;
        g_backBuffer.reset();
        g_displayReady = false;
    }
    // The window itself is the runtime core's to destroy; here it is only minimised.
    if (g_fullScreen || g_desktopWindow) platform::GetDisplay().Minimize();
}

platform::HR ClearScreen() { return FillRectRaw(0, 0, g_screenWidth, g_screenHeight, 0); }

platform::HR ClearScreenWhite() {
    return FillRectRaw(0, 0, g_screenWidth, g_screenHeight, g_pixelFormat.whitePixel);
}

platform::HR ClearObject(int32_t slot) {
    platform::Surface* surface = ObjectSurface(slot);
    if (!surface) return platform::HR::Fail;
    const base::Rect whole{0, 0, g_drawObjects[slot].width, g_drawObjects[slot].height};
    return surface->Fill(&whole, 0);
}

platform::HR FillRectRaw(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel) {
    if (!g_drawTarget) return platform::HR::Fail;
    const base::Rect area{left, top, right, bottom};
    return g_drawTarget->Fill(&area, pixel);
}

}  // namespace nkDraw
