// The optional tune library. Every call does nothing (and returns 0) unless all twelve entry
// points were bound at start-up.
#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// Start-up: libpxtone.so from the program's folder, else from the system's library path (never
// the game folder). Missing: silent. Incomplete: the warning box, and no tunes.
bool PxtoneBind();
// The same from one file.
bool PxtoneBindFrom(const std::string& path);
bool PxtoneAvailable();

// Boot phase: readies the library for 2 channels, 22050 Hz, 16 bits, 0.1 s; a failure warns.
void PxtoneReady();

int32_t PxtoneTuneIsStreaming();
// `path` is a file already resolved inside the game folder; true when the tune loaded.
bool PxtoneTuneLoad(const std::string& path);
void PxtoneTuneSetLoop(bool loop);
void PxtoneTuneStart(int32_t position, int32_t fadeIn);
void PxtoneTuneSetVolume(double volume);
// The stop position, from which a later start resumes.
int32_t PxtoneTuneStop();
void PxtoneTuneRelease();
// The library's last error as UTF-8 (its text is CP932).
std::string PxtoneLastError();

// Release: stops and releases the tune, releases the library and unloads it.
void PxtoneUnbind();

}  // namespace runtime
