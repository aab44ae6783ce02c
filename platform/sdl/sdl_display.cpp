#include <SDL.h>

#include <algorithm>

#include "platform/event_queue.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_capture.h"

namespace platform::sdl {
namespace {

SDL_Window* g_mainWindow = nullptr;
bool g_captureOnPresent = false;
std::vector<uint32_t> g_captured;
int32_t g_capturedWidth = 0, g_capturedHeight = 0;

uint32_t TextureFormatFor(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Rgb565: return SDL_PIXELFORMAT_RGB565;
    case PixelLayout::Rgb555: return SDL_PIXELFORMAT_RGB555;
    case PixelLayout::Xrgb8888: break;
    }
    return SDL_PIXELFORMAT_RGB888;
}

class SdlDisplay : public Display {
public:
    ~SdlDisplay() override { Close(); }

    std::vector<DisplayMode> ListModes() override {
        std::vector<std::pair<int32_t, int32_t>> sizes = {
            {320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 960}};
        if (InitVideo()) {
            const int count = SDL_GetNumDisplayModes(0);
            for (int i = 0; i < count; ++i) {
                SDL_DisplayMode mode;
                if (SDL_GetDisplayMode(0, i, &mode) == 0) sizes.emplace_back(mode.w, mode.h);
            }
        }
        return ModesForSizes(sizes);
    }

    bool Open(const WindowSpec& spec) override {
        Close();
        if (!InitVideo()) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        const Uint32 flags = spec.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        window_ = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, spec.clientWidth, spec.clientHeight,
                                   flags);
        if (!window_) return false;
        renderer_ = SDL_CreateRenderer(window_, -1, spec.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            Close();
            return false;
        }
        fullScreen_ = spec.fullScreen;
        g_mainWindow = window_;
        return true;
    }

    void Close() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (g_mainWindow == window_) g_mainWindow = nullptr;
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }

    bool IsOpen() const override { return window_ != nullptr; }

    void SetTitle(const std::string& utf8) override {
        if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
    }

    bool Present(const FrameView& frame) override {
        if (!renderer_ || !frame.pixels || frame.width <= 0 || frame.height <= 0) return false;
        if (!EnsureTexture(frame)) return false;
        SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitch);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect target = TargetRect(frame.width, frame.height);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        if (g_captureOnPresent) Capture();
        SDL_RenderPresent(renderer_);
        return true;
    }

    // The renderer presents in step with the display when vsync was asked for.
    void WaitVerticalBlank() override {}

    void PumpEvents() override {
        if (!videoStarted_) return;
        SDL_PumpEvents();
        SDL_Event events[32];
        int got;
        while ((got = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) > 0)
            for (int i = 0; i < got; ++i) Translate(events[i].window);
        while ((got = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_QUIT, SDL_QUIT)) > 0)
            for (int i = 0; i < got; ++i) PostEvent({EventType::CloseRequested});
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

    SDL_Rect TargetRect(int32_t width, int32_t height) const {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        const base::Rect rect = PresentRect(outW, outH, width, height, fullScreen_);
        return {rect.left, rect.top, rect.Width(), rect.Height()};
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

    void Translate(const SDL_WindowEvent& event) {
        switch (event.event) {
        case SDL_WINDOWEVENT_MOVED: PostEvent({EventType::WindowMoved, event.data1, event.data2}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PostEvent({EventType::WindowResized, event.data1, event.data2});
            break;
        case SDL_WINDOWEVENT_MINIMIZED: PostEvent({EventType::WindowMinimized}); break;
        case SDL_WINDOWEVENT_RESTORED: PostEvent({EventType::WindowRestored}); break;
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
    bool fullScreen_ = false;
    bool videoStarted_ = false;
};

}  // namespace

std::unique_ptr<Display> MakeDisplay() { return std::make_unique<SdlDisplay>(); }

SDL_Window* MainWindow() { return g_mainWindow; }

void CaptureOnPresent(bool enabled) { g_captureOnPresent = enabled; }

const std::vector<uint32_t>& CapturedPixels(int32_t& width, int32_t& height) {
    width = g_capturedWidth;
    height = g_capturedHeight;
    return g_captured;
}

}  // namespace platform::sdl
