// The SDL window's own events as the main loop takes them, and the real program playing a game
// in a window for a few seconds.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/display.h"
#include "platform/event_queue.h"
#include "platform/input.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/surface.h"
#include "runtime/pxtone/pxtone.h"
#include "tests/test_support.h"

// Last: the window system's headers define macros that clash with the test framework.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

using platform::EventType;

struct Seen {
    EventType type;
    int32_t a, b;
    bool operator==(const Seen&) const = default;
};

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Sdl);
        ASSERT_TRUE(platform::GetDisplay().Open({320, 240, false, false, "morv window test"}));
        windowId_ = SDL_GetWindowID(platform::sdl::MainWindow());
        platform::GetDisplay().PumpEvents();
        platform::ClearEvents();
    }
    void TearDown() override { platform::ShutdownBackend(); }

    void Push(SDL_Event event) {
        event.window.windowID = event.window.windowID == 0 ? windowId_ : event.window.windowID;
        SDL_PushEvent(&event);
    }
    void Key(SDL_Scancode code, uint16_t mod, uint8_t repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = code;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        Push(event);
    }
    void Motion(int32_t x, int32_t y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }
    void Button(uint8_t button, bool down, uint8_t clicks) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.clicks = clicks;
        Push(event);
    }
    static std::vector<Seen> Pumped() {
        platform::GetDisplay().PumpEvents();
        std::vector<Seen> seen;
        platform::DispatchEvents([&](const platform::PlatformEvent& e) {
            if (e.type == EventType::KeyPressed || e.type == EventType::MouseMoved ||
                e.type == EventType::MouseButton || e.type == EventType::CloseRequested)
                seen.push_back({e.type, e.a, e.b});
        });
        return seen;
    }

    // Pumps until SDL and the X server agree on the window's size, at most five seconds; true
    // when that size is the one given.
    static ::testing::AssertionResult WaitForRealSize(int32_t width, int32_t height) {
        SDL_Window* window = platform::sdl::MainWindow();
        int w = 0, h = 0;
        std::optional<platform::Point> real;
        for (int i = 0; i < 500; ++i) {
            platform::GetDisplay().PumpEvents();
            SDL_GetWindowSize(window, &w, &h);
            real = platform::sdl::RealWindowSize(window);
            if (real && real->x == w && real->y == h && w == width && h == height)
                return ::testing::AssertionSuccess();
            SDL_Delay(10);
        }
        return ::testing::AssertionFailure()
               << "SDL " << w << " x " << h << ", X " << (real ? real->x : -1) << " x "
               << (real ? real->y : -1);
    }
    // The window's pixels as the X server holds them, 0x00RRGGBB.
    static std::vector<uint32_t> WindowPixels(int32_t width, int32_t height);

    uint32_t windowId_ = 0;
};

// Keys by their place with the Alt state, never a repeat; moves between two other events as
// one; an even click count as the double click.
TEST_F(SdlWindow, KeysMovesAndClicksReachTheLoop) {
    Key(SDL_SCANCODE_ESCAPE, 0);
    Key(SDL_SCANCODE_ESCAPE, 0, 1);
    Key(SDL_SCANCODE_F4, KMOD_LALT);
    Key(SDL_SCANCODE_KP_ENTER, KMOD_RALT);
    Motion(10, 20);
    Motion(11, 21);
    Motion(12, 22);
    Button(SDL_BUTTON_LEFT, true, 1);
    Button(SDL_BUTTON_LEFT, false, 1);
    Button(SDL_BUTTON_LEFT, true, 2);
    Button(SDL_BUTTON_RIGHT, true, 3);
    Button(SDL_BUTTON_X1, true, 1);
    Motion(300, 200);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(Pumped(), (std::vector<Seen>{
                            {EventType::KeyPressed, 27, 0},
                            {EventType::KeyPressed, 115, 1},
                            {EventType::KeyPressed, 13, 1},
                            {EventType::MouseMoved, 12, 22},
                            {EventType::MouseButton, 0, platform::MOUSE_DOWN},
                            {EventType::MouseButton, 0, platform::MOUSE_UP},
                            {EventType::MouseButton, 0, platform::MOUSE_DOUBLE},
                            {EventType::MouseButton, 1, platform::MOUSE_DOWN},
                            {EventType::MouseMoved, 300, 200},
                            {EventType::CloseRequested, 0, 0},
                        }));
    // Events of another window are not ours.
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    other.key.windowID = windowId_ + 100;
    SDL_PushEvent(&other);
    EXPECT_TRUE(Pumped().empty());
}

// The canvas is fitted into the window with its aspect kept: the mouse is given on the canvas,
// and the bars beside it map to its edge.
TEST_F(SdlWindow, MovesAreOnTheCanvasFittedIntoTheWindow) {
    platform::Display& display = platform::GetDisplay();
    ASSERT_TRUE(display.Open({320, 200, false, false, "morv fit test"}));
    windowId_ = SDL_GetWindowID(platform::sdl::MainWindow());
    SDL_SetWindowSize(platform::sdl::MainWindow(), 1024, 768);
    ASSERT_TRUE(WaitForRealSize(1024, 768));  // 320 x 200 becomes 1024 x 640 between bars of 64
    platform::ClearEvents();
    Motion(512, 10);
    Button(SDL_BUTTON_LEFT, true, 1);
    Motion(1023, 767);
    Button(SDL_BUTTON_LEFT, false, 1);
    Motion(16, 64 + 32);
    EXPECT_EQ(Pumped(), (std::vector<Seen>{
                            {EventType::MouseMoved, 160, 0},
                            {EventType::MouseButton, 0, platform::MOUSE_DOWN},
                            {EventType::MouseMoved, 319, 199},
                            {EventType::MouseButton, 0, platform::MOUSE_UP},
                            {EventType::MouseMoved, 5, 10},
                        }));
}

// Without a window manager the full-screen request is never carried out, while SDL takes the
// desktop's size for the window: the frame must still show whole in the window the program
// really has, read back from the X server.
TEST_F(SdlWindow, AFullScreenNeverCarriedOutShowsTheWholeFrame) {
    platform::Display& display = platform::GetDisplay();
    ASSERT_TRUE(display.Open({320, 240, true, false, "morv full screen test"}));
    ASSERT_TRUE(WaitForRealSize(320, 240));
    platform::Surface frame;
    ASSERT_EQ(frame.Create(320, 240, platform::PixelLayout::Xrgb8888), platform::HR::Ok);
    frame.Fill(nullptr, 0x808080);
    const struct {
        int32_t x, y;
        uint32_t colour;
    } corners[] = {{0, 0, 0xFF0000}, {312, 0, 0x00FF00}, {0, 232, 0x0000FF}, {312, 232, 0xFFFF00}};
    for (const auto& c : corners) {
        const base::Rect square{c.x, c.y, c.x + 8, c.y + 8};
        frame.Fill(&square, c.colour);
    }
    ASSERT_TRUE(display.Present(frame.View(), {0, 0, 320, 240}));
    const std::vector<uint32_t> shown = WindowPixels(320, 240);
    ASSERT_EQ(shown.size(), 320u * 240u);
    for (const auto& c : corners)
        for (const int32_t d : {1, 6})
            EXPECT_EQ(shown[size_t(c.y + d) * 320 + size_t(c.x + d)], c.colour)
                << c.x << "," << c.y;
    EXPECT_EQ(shown[120 * 320 + 160], 0x808080u);
}

// A 720 x 480 game in full screen sits in the top-left of the 800 x 600 fallback mode: the
// cursor the engine reads, the cursor it puts somewhere, its confinement and the window's mouse
// events all use the same pixels, those of the mode.
TEST_F(SdlWindow, TheCursorAndTheWindowAgreeInAFallbackMode) {
    nkDraw::g_fullScreen = 1;
    nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
    nkDraw::g_screenDepth = 32;
    ASSERT_EQ(nkDraw::Screen(720, 480, 1), 1);
    EXPECT_EQ(nkDraw::g_presentDest, (base::Rect{0, 0, 720, 480}));
    ASSERT_TRUE(WaitForRealSize(800, 600));
    platform::Input& input = platform::GetInput();
    Pumped();
    for (const platform::Point at : {platform::Point{100, 50}, platform::Point{719, 479}}) {
        input.WarpCursor(at);
        std::vector<Seen> moves;
        for (int i = 0; i < 100 && moves.empty(); ++i) {
            SDL_Delay(5);
            moves = Pumped();
        }
        EXPECT_EQ(moves, (std::vector<Seen>{{EventType::MouseMoved, at.x, at.y}})) << at.x;
        EXPECT_EQ(input.CursorPos(), at) << at.x;
    }
    const base::Rect confined{10, 20, 110, 70};
    input.ClipCursor(&confined);
    const SDL_Rect* area = SDL_GetWindowMouseRect(platform::sdl::MainWindow());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ((std::vector<int>{area->x, area->y, area->w, area->h}),
              (std::vector<int>{10, 20, 100, 50}));
    input.ClipCursor(nullptr);
    nkDraw::Release();
    nkDraw::g_fullScreen = 0;
}

// The tune library is made ready with the main window, as the system knows it.
TEST_F(SdlWindow, TheTuneLibraryGetsTheMainWindow) {
    const std::string library = std::string(MORV_FAKE_PXTONE_DIR) + "/complete/libpxtone.so";
    ASSERT_TRUE(runtime::PxtoneBindFrom(library));
    runtime::PxtoneReady();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(platform::sdl::MainWindow(), &info));
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const std::string log =
        reinterpret_cast<const char* (*)()>(::dlsym(handle, "fake_pxtone_log"))();
    ::dlclose(handle);
    char window[32];
    std::snprintf(window, sizeof window, "%#lx", static_cast<unsigned long>(info.info.x11.window));
    EXPECT_EQ(log.substr(0, log.find(',')), "Ready(" + std::string(window)) << log;
    runtime::PxtoneUnbind();
}

TEST(SdlGame, PlaysInARealWindowForSeconds) {
    const std::string root = test_support::MakeScratchDir();
    std::filesystem::create_directories(root + "/src");
    test_support::WriteFile(root + "/src/scene.scn.src",
                            "scene-file\n[0]\n  title \"窓\"\n  width 320\n  height 240\n"
                            "[1]\n  events \"e.dat\"\n");
    test_support::WriteFile(root + "/src/e.dat.src",
                            "event-file\n[0] script active\n  line 0: SetVar i0 0 1.0 0\n");
    const auto built = test_support::RunProgram(
        {MORV_BUILD_EXECUTABLE, "compile", root + "/src", root + "/game"}, {}, root);
    ASSERT_EQ(built.exitCode, 0) << built.stderrText;

    // 120 frames at 60 a second are two seconds of the timer's pacing.
    const auto start = std::chrono::steady_clock::now();
    const auto run = test_support::RunMorv(root + "/game", {"-wm", "window"}, {"MORV_FRAMES=120"});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stderrText, "");
    EXPECT_GT(seconds, 1.7);
    EXPECT_LT(seconds, 30.0);
}

}  // namespace

namespace {

std::vector<uint32_t> SdlWindow::WindowPixels(int32_t width, int32_t height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(platform::sdl::MainWindow(), &info)) return {};
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width),
                              unsigned(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

}  // namespace
