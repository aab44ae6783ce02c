// Chooses the platform backend for the whole run.
#pragma once

namespace platform {

enum class BackendKind { Sdl, Headless };

// True when MORV_HEADLESS=1 asks for the headless backend.
bool HeadlessRequested();

// Installs the backend every platform interface goes through; called once at start-up,
// before any other platform call (tests call it again to start afresh).
void SelectBackend(BackendKind kind);
BackendKind CurrentBackend();

// Closes whatever the backend opened (window, devices); the next call to SelectBackend
// starts anew.
void ShutdownBackend();

}  // namespace platform
