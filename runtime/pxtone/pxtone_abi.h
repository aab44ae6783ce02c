// The entry points of the optional tune library (libpxtone.so), as the runtime calls them.
#pragma once

#include <cstdint>

extern "C" {
using PxtoneReadyFn = int32_t (*)(void* window, int32_t channels, int32_t sampleRate,
                                  int32_t bits, float bufferSeconds, int32_t directSound,
                                  void* sampleCallback);
using PxtoneResetFn = PxtoneReadyFn;
using PxtoneReleaseFn = void (*)();
using PxtoneTuneLoadFn = int32_t (*)(void* module, const char* typeName, const char* fileName);
using PxtoneTuneReleaseFn = int32_t (*)();
using PxtoneTuneStartFn = int32_t (*)(int32_t startPosition, int32_t fadeInMs);
using PxtoneTuneFadeoutFn = int32_t (*)(int32_t ms);
using PxtoneTuneSetVolumeFn = void (*)(double volume);
using PxtoneTuneStopFn = int32_t (*)();
using PxtoneTuneIsStreamingFn = int32_t (*)();
using PxtoneTuneSetLoopFn = void (*)(int32_t loop);
using PxtoneGetLastErrorFn = const char* (*)();
}
