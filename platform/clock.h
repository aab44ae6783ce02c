// Milliseconds and sleeping.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// A local date and time of day.
struct LocalTime {
    int32_t year = 2000;
    int32_t month = 1;  // 1-12
    int32_t day = 1;    // of the month
    int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
    int32_t weekday = 6;  // 0 = Sunday
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Microseconds on the same clock, for pacing; a clock that only counts milliseconds gives
    // those, and sleeps whole milliseconds (none for less than one).
    virtual uint64_t NowUs() { return static_cast<uint64_t>(NowMs()) * 1000; }
    virtual void SleepUs(uint64_t us) {
        if (us >= 1000) SleepMs(static_cast<uint32_t>(us / 1000));
    }
    virtual LocalTime LocalNow() = 0;
    // Seconds since 1970-01-01 UTC, as the C library's time().
    virtual int64_t UnixTime() { return static_cast<int64_t>(std::time(nullptr)); }
    // Gives the processor away once, as a sleep of no time does.
    virtual void Yield() = 0;
    // One turn of a busy wait: nothing on a real clock.
    virtual void Spin() = 0;
};

// The clock of the backend in force; what the free functions below go through.
Clock& GetClock();

// Unsigned 32-bit milliseconds; differences are taken unsigned, so a wrap is harmless.
uint32_t NowMs();
void SleepMs(uint32_t ms);
// The wall clock in the local time zone.
LocalTime LocalNow();
int64_t UnixTime();
void Yield();
void Spin();

}  // namespace platform
