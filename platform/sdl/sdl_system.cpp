/*
 * Puts SDL's message boxes and the standard clocks behind the MessageBox and Clock interfaces,
 * handed out by the two factories at the end. The boxes keep no state between calls. The clock
 * measures elapsed time from its own construction and reads the wall clock only for the local
 * date.
 */
#include <SDL.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/sdl/sdl_backend.h"

namespace platform::sdl {
namespace {

class SdlMessageBox : public MessageBox {
public:
    void Warn(std::string_view caption, std::string_view text) override {
        // SDL takes null-terminated strings, which a string_view need not be, hence the copies.
        const std::string c(caption), t(text);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, c.c_str(), t.c_str(), nullptr);
    }
    bool Ask(std::string_view caption, std::string_view text) override {
        const std::string c(caption), t(text);
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
        };
        const SDL_MessageBoxData data = {SDL_MESSAGEBOX_INFORMATION, nullptr, c.c_str(), t.c_str(),
                                         2, buttons, nullptr};
        int pressed = 0;
        // Only id 1 counts as yes: Escape gives id 0, and a box that could not be shown is a no.
        if (SDL_ShowMessageBox(&data, &pressed) != 0) return false;
        return pressed == 1;
    }
};

class SteadyClock : public Clock {
public:
    // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two readings still holds
    // across one wrap.
    uint32_t NowMs() override {
        const auto since = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    uint64_t NowUs() override {
        const auto since = std::chrono::steady_clock::now() - start_;
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(since).count());
    }
    void SleepUs(uint64_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
    LocalTime LocalNow() override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, static_cast<int32_t>(now.tv_nsec / 1000000),
                local.tm_wday};
    }
    void Yield() override { std::this_thread::yield(); }
    void Spin() override {}

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<MessageBox> MakeMessageBox() { return std::make_unique<SdlMessageBox>(); }
std::unique_ptr<Clock> MakeClock() { return std::make_unique<SteadyClock>(); }

}  // namespace platform::sdl
