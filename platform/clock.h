// Milliseconds and sleeping.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// Unsigned 32-bit milliseconds; differences are taken unsigned, so a wrap is harmless.
uint32_t NowMs();
void SleepMs(uint32_t ms);

}  // namespace platform
