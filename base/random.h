// The system's own random generator: a linear congruential generator with 15-bit output.
#pragma once

#include <cstdint>

namespace base {

struct Random {
    uint32_t state = 1;

    void Seed(uint32_t seed) { state = seed; }
    // Returns 0..32767: state = state * 214013 + 2531011, output (state >> 16) & 32767.
    int32_t Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 32767u);
    }
};

// The one generator every random value of the program is drawn from, in program order: scene
// loads and replays seed it, so that a scene's sequence depends only on its seed and the input.
inline Random g_random;

// A draw scaled into 0 <= r < 1.
inline double RandomUnit() { return g_random.Next() / 32768.0; }

}  // namespace base
