#include <SDL.h>

#include <algorithm>

#include "platform/event_queue.h"
#include "platform/image.h"
#include "platform/input_devices.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_capture.h"
#include "platform/sdl/sdl_keys.h"

namespace platform::sdl {
namespace {

// Without a window manager a full-screen request is never carried out, yet SDL takes the
// desktop's size for the window at once; a window manager that carries it out does so well
// within this time.
constexpr uint32_t kFullScreenGraceMs = 500;

class SdlDisplay;
SdlDisplay* g_openDisplay = nullptr;
SDL_Window* g_mainWindow = nullptr;
bool g_captureOnPresent = false;
std::vector<uint32_t> g_captured;
int32_t g_capturedWidth = 0, g_capturedHeight = 0;

uint32_t TextureFormatFor(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Rgb565: return SDL_PIXELFORMAT_RGB565;
    case PixelLayout::Rgb555: return SDL_PIXELFORMAT_RGB555;
    case PixelLayout::Argb8888: return SDL_PIXELFORMAT_ARGB8888;
    case PixelLayout::Argb1555: return SDL_PIXELFORMAT_ARGB1555;
    case PixelLayout::Argb4444: return SDL_PIXELFORMAT_ARGB4444;
    case PixelLayout::Xrgb8888: break;
    }
    return SDL_PIXELFORMAT_RGB888;  // X8R8G8B8: the back buffer's own bytes, no conversion
}

void SetIcon(SDL_Window* window) {
    const DecodedImage& icon = MainIcon();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(icon.Row(0)), icon.width, icon.height, 32, icon.stride,
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Drivers that draw into memory: SDL falls back to them when no X or Wayland display answers,
// and a window there can never be seen, nor ever get the focus.
bool DriverHasScreen(const char* driver) {
    if (!driver) return false;
    for (const char* screenless : {"offscreen", "dummy", "evdev"})
        if (SDL_strcmp(driver, screenless) == 0) return false;
    return true;
}

class SdlDisplay : public Display {
public:
    // The video subsystem stays up from the first question to the end: taking it down between
    // the probe of the desktop and the opening of the window makes the next connection to the
    // X server fail now and then, and SDL then falls back to a driver without a screen.
    ~SdlDisplay() override {
        Close();
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool HasScreen() override {
        return InitVideo() && DriverHasScreen(SDL_GetCurrentVideoDriver());
    }

    // The common sizes up to the desktop's, and the desktop's own, at 16 and 32 bits.
    std::vector<DisplayMode> ListModes() override {
        SDL_DisplayMode desktop;
        if (!InitVideo() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return {};
        std::vector<std::pair<int32_t, int32_t>> sizes;
        for (const auto& [w, h] : {std::pair{320, 240}, {400, 300}, {512, 384}, {640, 480},
                                   {800, 600}, {1024, 768}, {1280, 720}, {1280, 960},
                                   {1280, 1024}, {1600, 1200}, {1920, 1080}})
            if (w <= desktop.w && h <= desktop.h) sizes.emplace_back(w, h);
        sizes.emplace_back(desktop.w, desktop.h);
        return ModesForSizes(sizes);
    }

    DisplayCaps Caps() override { return {}; }

    // SDL counts 24 bits for X8R8G8B8; the depth the program sees is 8 x bytes per pixel.
    int32_t DesktopBits() override { return DesktopMode().bits; }

    DisplayMode DesktopMode() override {
        SDL_DisplayMode desktop;
        if (!InitVideo() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return {640, 480, 32};
        return {desktop.w, desktop.h, SDL_BYTESPERPIXEL(desktop.format) == 2 ? 16 : 32};
    }

    int32_t RefreshRate() override {
        const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        SDL_DisplayMode mode;
        if (!InitVideo() || index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
        return mode.refresh_rate;
    }

    bool Open(const WindowSpec& request) override {
        Close();
        if (request.clientWidth <= 0 || request.clientHeight <= 0 || request.clientWidth > kMaxCanvasSide ||
            request.clientHeight > kMaxCanvasSide || !InitVideo())
            return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
        const Uint32 flags = request.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        window_ = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, request.clientWidth, request.clientHeight,
                                   flags);
        if (!window_) return false;
        SetIcon(window_);
        renderer_ = SDL_CreateRenderer(window_, -1, request.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            Close();
            return false;
        }
        SDL_RendererInfo info;
        vsyncOn_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                   (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        canvasWidth_ = request.clientWidth;
        canvasHeight_ = request.clientHeight;
        sizeSettled_ = !request.fullScreen;
        openedAt_ = SDL_GetTicks();
        g_mainWindow = window_;
        g_openDisplay = this;
        // Keys are game input, never text: SDL starts text input (and an input method) on its
        // own. The screen saver stays off while the game runs.
        SDL_StopTextInput();
        SDL_DisableScreenSaver();
        return true;
    }

    void Close() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (g_mainWindow == window_) g_mainWindow = nullptr;
        if (g_openDisplay == this) g_openDisplay = nullptr;
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
    }

    bool IsOpen() const override { return window_ != nullptr; }

    void SetTitle(const std::string& utf8) override {
        if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
    }

    void* NativeWindow() override { return NativeWindowOf(window_); }

    void Minimize() override {
        if (window_) SDL_MinimizeWindow(window_);
    }

    bool Present(const FrameView& frame, const base::Rect& dest) override {
        if (!renderer_ || !frame.pixels || frame.width <= 0 || frame.height <= 0) return false;
        if (!EnsureTexture(frame)) return false;
        SyncToVerticalBlank(syncNext_);
        syncNext_ = false;
        SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitch);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect target = OnOutput(dest);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        if (g_captureOnPresent) Capture();
        SDL_RenderPresent(renderer_);
        return true;
    }

    // The renderer's vsync does the wait: the next present is made in step with the display.
    bool WaitVerticalBlank() override {
        syncNext_ = true;
        return renderer_ != nullptr;
    }

    // Every event SDL holds is taken, in order: the input devices saw them as they came in,
    // so only what the window itself handles is passed on. Moves between two other events
    // count as one, the latest, as the system's mouse-move message did.
    void PumpEvents() override {
        if (!videoStarted_) return;
        SDL_PumpEvents();
        SDL_Event events[64];
        int got;
        while ((got = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
            for (int i = 0; i < got; ++i) Translate(events[i]);
        PostMove();
        SettleSize();
    }

    void WaitEvents(uint32_t timeoutMs) override {
        if (!videoStarted_) return;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
        PumpEvents();
    }

    // Where the canvas shows in an area of this size: the largest rectangle of the canvas's own
    // aspect, centred (in a window that is the whole client area).
    base::Rect CanvasIn(int32_t width, int32_t height) const {
        return PresentRect(width, height, canvasWidth_, canvasHeight_, true);
    }
    base::Rect CanvasOnWindow() const {
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        return CanvasIn(width, height);
    }
    Point CanvasFromWindow(Point window) const {
        return ScreenFromClient(CanvasOnWindow(), canvasWidth_, canvasHeight_, window);
    }
    Point WindowFromCanvas(Point canvas) const {
        return ClientFromScreen(CanvasOnWindow(), canvasWidth_, canvasHeight_, canvas);
    }

private:
    bool InitVideo() {
        if (videoStarted_) return true;
        videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return videoStarted_;
    }

    bool EnsureTexture(const FrameView& frame) {
        if (texture_ && textureWidth_ == frame.width && textureHeight_ == frame.height &&
            textureLayout_ == frame.layout)
            return true;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, TextureFormatFor(frame.layout),
                                     SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
        textureLayout_ = frame.layout;
        return texture_ != nullptr;
    }

    // Switches the renderer's vsync only when the wish changes; a renderer that cannot switch
    // simply presents at once.
    void SyncToVerticalBlank(bool wanted) {
        if (wanted == vsyncOn_) return;
        if (SDL_RenderSetVSync(renderer_, wanted ? 1 : 0) == 0) vsyncOn_ = wanted;
    }

    // A full screen that keeps another size than SDL believes, past the grace time, was never
    // carried out: the window becomes the window it really is, and the canvas is fitted into
    // that. Read again until the sizes agree once.
    void SettleSize() {
        if (sizeSettled_ || !window_) return;
        const std::optional<Point> real = RealWindowSize(window_);
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (!real || (real->x == width && real->y == height)) {
            sizeSettled_ = true;
            return;
        }
        if (SDL_GetTicks() - openedAt_ < kFullScreenGraceMs) return;
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, real->x, real->y);
        sizeSettled_ = true;
    }

    // A canvas rectangle on the renderer's output, read at every present: the output is what
    // the window really has.
    SDL_Rect OnOutput(const base::Rect& dest) const {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        const base::Rect area = CanvasIn(outW, outH);
        auto mapX = [&](int32_t x) {
            return static_cast<int>(area.left + int64_t{x} * area.Width() / canvasWidth_);
        };
        auto mapY = [&](int32_t y) {
            return static_cast<int>(area.top + int64_t{y} * area.Height() / canvasHeight_);
        };
        const int left = mapX(dest.left), top = mapY(dest.top);
        return {left, top, mapX(dest.right) - left, mapY(dest.bottom) - top};
    }

    void Capture() {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        g_captured.assign(static_cast<size_t>(outW) * outH, 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, g_captured.data(),
                                 outW * 4) != 0) {
            g_captured.clear();
            outW = outH = 0;
        }
        g_capturedWidth = outW;
        g_capturedHeight = outH;
    }

    void Translate(const SDL_Event& event) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            if (!Mine(event.window.windowID)) break;
            PostMove();
            Translate(event.window);
            break;
        case SDL_QUIT: PostMove(); PostEvent({EventType::CloseRequested}); break;
        case SDL_KEYDOWN: {
            if (event.key.repeat || !Mine(event.key.windowID)) break;
            const uint8_t vk = VirtualKeyForScanCode(ScanCodeFor(event.key.keysym.scancode));
            PostMove();
            if (vk != 0)
                PostEvent({EventType::KeyPressed, vk, (event.key.keysym.mod & KMOD_ALT) ? 1 : 0});
            break;
        }
        case SDL_MOUSEMOTION:
            if (!Mine(event.motion.windowID)) break;
            movePending_ = true;
            moveTo_ = CanvasFromWindow({event.motion.x, event.motion.y});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int32_t button = MouseButton(event.button.button);
            if (button < 0 || button > 2 || !Mine(event.button.windowID)) break;
            PostMove();
            const int32_t change = event.type == SDL_MOUSEBUTTONUP ? MOUSE_UP
                                   : event.button.clicks % 2 == 0  ? MOUSE_DOUBLE
                                                                   : MOUSE_DOWN;
            PostEvent({EventType::MouseButton, button, change});
            break;
        }
        default: break;
        }
    }

    bool Mine(uint32_t windowId) const { return window_ && windowId == SDL_GetWindowID(window_); }

    void PostMove() {
        if (!movePending_) return;
        movePending_ = false;
        PostEvent({EventType::MouseMoved, moveTo_.x, moveTo_.y});
    }

    void Translate(const SDL_WindowEvent& event) {
        switch (event.event) {
        case SDL_WINDOWEVENT_MOVED: PostEvent({EventType::WindowMoved, event.data1, event.data2}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostEvent({EventType::WindowResized, event.data1, event.data2});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: PostEvent({EventType::WindowMinimized}); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: PostEvent({EventType::WindowRestored}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PostEvent({EventType::FocusGained}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PostEvent({EventType::FocusLost}); break;
        case SDL_WINDOWEVENT_CLOSE: PostEvent({EventType::CloseRequested}); break;
        case SDL_WINDOWEVENT_EXPOSED: PostEvent({EventType::Exposed}); break;
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int32_t textureWidth_ = 0, textureHeight_ = 0;
    PixelLayout textureLayout_ = PixelLayout::Xrgb8888;
    int32_t canvasWidth_ = 1, canvasHeight_ = 1;
    bool vsyncOn_ = false;
    bool syncNext_ = false;
    bool videoStarted_ = false;
    bool movePending_ = false;
    Point moveTo_;
    bool sizeSettled_ = true;
    uint32_t openedAt_ = 0;
};

}  // namespace

std::unique_ptr<Display> MakeDisplay() { return std::make_unique<SdlDisplay>(); }

SDL_Window* MainWindow() { return g_mainWindow; }

Point CanvasFromWindow(Point window) {
    return g_openDisplay ? g_openDisplay->CanvasFromWindow(window) : window;
}

Point WindowFromCanvas(Point canvas) {
    return g_openDisplay ? g_openDisplay->WindowFromCanvas(canvas) : canvas;
}

void CaptureOnPresent(bool enabled) { g_captureOnPresent = enabled; }

const std::vector<uint32_t>& CapturedPixels(int32_t& width, int32_t& height) {
    width = g_capturedWidth;
    height = g_capturedHeight;
    return g_captured;
}

}  // namespace platform::sdl
