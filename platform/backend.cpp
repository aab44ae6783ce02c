/*
 * Owns the one set of display, message box, clock and input objects behind the platform's free
 * functions. SelectBackend builds the set for SDL or headless, and ShutdownBackend closes and
 * drops it. The getters and time functions go through CurrentServices, which installs the headless
 * backend when there is none, so they also work before SelectBackend.
 */
#include "platform/backend.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/audio.h"
#include "platform/event_queue.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/services.h"

namespace platform {
namespace {

struct Backend {
    BackendKind kind = BackendKind::Headless;
    std::unique_ptr<Display> display;
    std::unique_ptr<MessageBox> messageBox;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Input> input;
    detail::Services services;
};

std::unique_ptr<Backend> g_backend;

}  // namespace

bool HeadlessRequested() {
    const char* value = std::getenv("MORV_HEADLESS");
    return value && std::strcmp(value, "1") == 0;
}

void SelectBackend(BackendKind kind) {
    // The old backend goes first, so references from GetDisplay and the other getters end here.
    ShutdownBackend();
    auto backend = std::make_unique<Backend>();
    backend->kind = kind;
    if (kind == BackendKind::Sdl) {
        backend->display = sdl::MakeDisplay();
        backend->messageBox = sdl::MakeMessageBox();
        backend->clock = sdl::MakeClock();
        backend->input = sdl::MakeInput();
    } else {
        headless::Reset();
        backend->display = headless::MakeDisplay();
        backend->messageBox = headless::MakeMessageBox();
        backend->clock = headless::MakeClock();
        backend->input = headless::MakeInput();
    }
    // Plain pointers to the objects owned above; they stay valid because the Backend itself does
    // not move when g_backend takes it over.
    backend->services = {backend->display.get(), backend->messageBox.get(), backend->clock.get(),
                         backend->input.get()};
    g_backend = std::move(backend);
}

// Unlike CurrentServices this installs nothing; it only names the backend that would be used.
BackendKind CurrentBackend() { return g_backend ? g_backend->kind : BackendKind::Headless; }

void ShutdownBackend() {
    if (!g_backend) return;
    audio::Close();
    g_backend->input->Close();
    g_backend->display->Close();
    g_backend.reset();
    // Done last, so that events left over or queued while closing do not reach the next backend.
    ClearEvents();
}

namespace detail {

Services& CurrentServices() {
    if (!g_backend) SelectBackend(BackendKind::Headless);
    return g_backend->services;
}

}  // namespace detail

Display& GetDisplay() { return *detail::CurrentServices().display; }

Input& GetInput() { return *detail::CurrentServices().input; }

Clock& GetClock() { return *detail::CurrentServices().clock; }

uint32_t NowMs() { return detail::CurrentServices().clock->NowMs(); }

void SleepMs(uint32_t ms) { detail::CurrentServices().clock->SleepMs(ms); }

LocalTime LocalNow() { return detail::CurrentServices().clock->LocalNow(); }
int64_t UnixTime() { return detail::CurrentServices().clock->UnixTime(); }

void Yield() { detail::CurrentServices().clock->Yield(); }

void Spin() { detail::CurrentServices().clock->Spin(); }

}  // namespace platform
