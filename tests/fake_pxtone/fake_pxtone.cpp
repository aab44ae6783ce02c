// A stand-in tune library for the tests: every entry point records its call in a log that the
// test reads through fake_pxtone_log(). Built once complete and once without pxtone_Tune_Fadeout.
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/pxtone/pxtone_abi.h"

namespace {

// Calls in order, each ended by a semicolon. The log grows until it is reset, and resetting it
// leaves the two values below as they are.
std::string g_log;
int32_t g_readyResult = 1;
// Set by Start and cleared by Stop alone; releasing the tune or the library does not change it.
int32_t g_streaming = 0;

void Log(const std::string& call) { g_log += call + ";"; }

}  // namespace

extern "C" {

// The pointer is valid only until the next logged call or reset, so copy the text to keep it.
// Default visibility and C linkage let the function be found by its plain name.
__attribute__((visibility("default"))) const char* fake_pxtone_log() { return g_log.c_str(); }
__attribute__((visibility("default"))) void fake_pxtone_reset_log() { g_log.clear(); }
__attribute__((visibility("default"))) void fake_pxtone_set_ready_result(int32_t result) {
    g_readyResult = result;
}

__attribute__((visibility("default"))) int32_t pxtone_Ready(void* window, int32_t channels,
                                                            int32_t rate, int32_t bits,
                                                            float seconds, int32_t direct,
                                                            void* callback) {
    char text[128];
    // The callback is logged as 1 or 0 because its address can vary between runs. A window of 0x10
    // is written as 0x10, and a null one as 0.
    std::snprintf(text, sizeof text, "Ready(%#jx,%d,%d,%d,%.2f,%d,%d)",
                  static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(window)), channels, rate, bits,
                  seconds, direct, callback ? 1 : 0);
    Log(text);
    return g_readyResult;
}
__attribute__((visibility("default"))) int32_t pxtone_Reset(void*, int32_t, int32_t, int32_t,
                                                            float, int32_t, void*) {
    Log("Reset");
    return 1;
}
__attribute__((visibility("default"))) void pxtone_Release() { Log("Release"); }
__attribute__((visibility("default"))) int32_t pxtone_Tune_Load(void*, const char*,
                                                                const char* file) {
    // Logged before the result is known, so failed loads appear too. A file name containing
    // "missing" returns 0 and others return 1; the name must not be null.
    Log(std::string("Load(") + file + ")");
    return std::string(file).find("missing") == std::string::npos;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Release() {
    Log("TuneRelease");
    return 1;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Start(int32_t position, int32_t fade) {
    Log("Start(" + std::to_string(position) + "," + std::to_string(fade) + ")");
    g_streaming = 1;
    return 1;
}
#ifndef FAKE_PXTONE_INCOMPLETE
// Leaves the streaming flag alone, so a tune still reports that it is streaming after a fade-out.
__attribute__((visibility("default"))) int32_t pxtone_Tune_Fadeout(int32_t) {
    Log("Fadeout");
    return 1;
}
#endif
__attribute__((visibility("default"))) void pxtone_Tune_SetVolume(double volume) {
    char text[64];
    // Two decimals give a stable text: 0.5 is logged as SetVolume(0.50).
    std::snprintf(text, sizeof text, "SetVolume(%.2f)", volume);
    Log(text);
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Stop() {
    Log("Stop");
    g_streaming = 0;
    // The same value whatever was played, and unlike the 1 that other calls return, so a test can
    // tell whether it was passed on.
    return 4321;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_IsStreaming() {
    // The query is logged as well, so polling adds an entry each time.
    Log("IsStreaming");
    return g_streaming;
}
__attribute__((visibility("default"))) void pxtone_Tune_SetLoop(int32_t loop) {
    Log("SetLoop(" + std::to_string(loop) + ")");
}
// Adds nothing to the log, so reading the error does not disturb an expected call sequence.
__attribute__((visibility("default"))) const char* pxtone_GetLastError() { return "no device"; }
}
