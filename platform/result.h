// Result codes of the platform's surface and display calls. The numeric values are the ones the
// system's messages print ("%X"), so they keep the classic COM values.
#pragma once

#include <cstdint>

namespace platform {

enum class HR : uint32_t {
    Ok = 0,
    Unsupported = 0x80004001,
    Fail = 0x80004005,
    OutOfMemory = 0x8007000E,
    InvalidArg = 0x80070057,
    InvalidRect = 0x88760096,
    SurfaceBusy = 0x887601AE,
    SurfaceLost = 0x887601C2,
    NotLocked = 0x88760248,
};

inline bool Succeeded(HR hr) { return hr == HR::Ok; }
inline uint32_t Code(HR hr) { return static_cast<uint32_t>(hr); }

}  // namespace platform
