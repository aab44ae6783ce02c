/*
 * Loads the tune library at run time and forwards each tune call through function pointers kept in
 * one global binding. g_pxtone is set only after every entry point has been found, so a wrapper
 * needs just one null test before it calls through. Binding comes first, then PxtoneReady, then
 * loading and starting a tune. A failed PxtoneReady warns but leaves the binding in place, so
 * PxtoneAvailable still returns true after it.
 */
#include "runtime/pxtone/pxtone.h"

#include <memory>

#include "platform/display.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "runtime/pxtone/pxtone_abi.h"

namespace runtime {
namespace {

// The pointers lead into the loaded library, so they are kept in the same object as its handle and
// must not be copied out to outlive it.
struct PxtoneBinding {
    std::unique_ptr<platform::Library> library;
    PxtoneReadyFn ready = nullptr;
    PxtoneResetFn reset = nullptr;
    PxtoneReleaseFn release = nullptr;
    PxtoneTuneLoadFn tuneLoad = nullptr;
    PxtoneTuneReleaseFn tuneRelease = nullptr;
    PxtoneTuneStartFn tuneStart = nullptr;
    PxtoneTuneFadeoutFn tuneFadeout = nullptr;
    PxtoneTuneSetVolumeFn tuneSetVolume = nullptr;
    PxtoneTuneStopFn tuneStop = nullptr;
    PxtoneTuneIsStreamingFn tuneIsStreaming = nullptr;
    PxtoneTuneSetLoopFn tuneSetLoop = nullptr;
    PxtoneGetLastErrorFn getLastError = nullptr;
};

// Null while the library is not available.
std::unique_ptr<PxtoneBinding> g_pxtone;

// The cast checks nothing: Fn has to match the real signature of the entry, or the call through it
// is undefined.
template <typename Fn>
bool BindEntry(const platform::Library& library, const char* name, Fn& entry) {
    entry = reinterpret_cast<Fn>(library.Symbol(name));
    return entry != nullptr;
}

// The &= does not short-circuit, so the remaining entries are still looked up after one is
// missing.
bool BindAll(PxtoneBinding& b) {
    const platform::Library& l = *b.library;
    bool ok = true;
    ok &= BindEntry(l, "pxtone_Ready", b.ready);
    ok &= BindEntry(l, "pxtone_Reset", b.reset);
    ok &= BindEntry(l, "pxtone_Release", b.release);
    ok &= BindEntry(l, "pxtone_Tune_Load", b.tuneLoad);
    ok &= BindEntry(l, "pxtone_Tune_Release", b.tuneRelease);
    ok &= BindEntry(l, "pxtone_Tune_Start", b.tuneStart);
    ok &= BindEntry(l, "pxtone_Tune_Fadeout", b.tuneFadeout);
    ok &= BindEntry(l, "pxtone_Tune_SetVolume", b.tuneSetVolume);
    ok &= BindEntry(l, "pxtone_Tune_Stop", b.tuneStop);
    ok &= BindEntry(l, "pxtone_Tune_IsStreaming", b.tuneIsStreaming);
    ok &= BindEntry(l, "pxtone_Tune_SetLoop", b.tuneSetLoop);
    ok &= BindEntry(l, "pxtone_GetLastError", b.getLastError);
    return ok;
}

}  // namespace

bool PxtoneBindFrom(const std::string& path) {
    // The earlier binding goes first, so a failed bind leaves no library at all rather than the
    // old one.
    PxtoneUnbind();
    auto binding = std::make_unique<PxtoneBinding>();
    binding->library = platform::Library::Open(path);
    if (!binding->library) return false;
    if (!BindAll(*binding)) {
        platform::ShowWarning(platform::kMessageCaption, "pxtone.dllを正常に読み込めませんでした。");
        return false;
    }
    g_pxtone = std::move(binding);
    return true;
}

bool PxtoneBind() {
    const std::string beside = platform::ProgramDirectory() + "libpxtone.so";
    // This open is only a probe, and PxtoneBindFrom opens the file again. A library beside the
    // program that opens but lacks an entry is not followed by a try of the system's copy.
    if (platform::Library::Open(beside)) return PxtoneBindFrom(beside);
    return PxtoneBindFrom("libpxtone.so");
}

bool PxtoneAvailable() { return g_pxtone != nullptr; }

void PxtoneReady() {
    if (!g_pxtone) return;
    // A nonzero result means success here.
    if (g_pxtone->ready(platform::GetDisplay().NativeWindow(), 2, 22050, 16, 0.1f, 1, nullptr) != 0)
        return;
    // The message is formatted into 512 bytes of CP932, as the box always was.
    std::string text = platform::Utf8ToCp932("MRV: pxtoneの初期化に失敗しました。: pxtone: ").value_or("");
    const char* error = g_pxtone->getLastError();
    text += error ? error : "";
    // 511 bytes leave room for the terminator in 512. The cut counts bytes, so it can fall inside
    // a two-byte character.
    if (text.size() > 511) text.resize(511);
    platform::ShowWarning(platform::kMessageCaption, platform::Cp932ToUtf8Lossy(text));
}

int32_t PxtoneTuneIsStreaming() { return g_pxtone ? g_pxtone->tuneIsStreaming() : 0; }

bool PxtoneTuneLoad(const std::string& path) {
    return g_pxtone && g_pxtone->tuneLoad(nullptr, nullptr, path.c_str()) != 0;
}

void PxtoneTuneSetLoop(bool loop) {
    if (g_pxtone) g_pxtone->tuneSetLoop(loop ? 1 : 0);
}

void PxtoneTuneStart(int32_t position, int32_t fadeIn) {
    if (g_pxtone) g_pxtone->tuneStart(position, fadeIn);
}

void PxtoneTuneSetVolume(double volume) {
    if (g_pxtone) g_pxtone->tuneSetVolume(volume);
}

int32_t PxtoneTuneStop() { return g_pxtone ? g_pxtone->tuneStop() : 0; }

void PxtoneTuneRelease() {
    if (g_pxtone) g_pxtone->tuneRelease();
}

std::string PxtoneLastError() {
    if (!g_pxtone) return {};
    const char* error = g_pxtone->getLastError();
    return error ? platform::Cp932ToUtf8Lossy(error) : std::string();
}

void PxtoneUnbind() {
    if (!g_pxtone) return;
    // The order matters: these three calls run code inside the library, so the reset that drops
    // its handle comes last.
    g_pxtone->tuneStop();
    g_pxtone->tuneRelease();
    g_pxtone->release();
    g_pxtone.reset();
}

}  // namespace runtime
