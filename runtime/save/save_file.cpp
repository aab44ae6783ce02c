/*
 * Moves saved states between files and the running game. A name, or the current slot when the name
 * is empty, picks the file; its bytes then go to SaveRestoreState, or come from SaveCaptureState.
 * Failed reads go to ReportFileProblem, failed writes to stderr, and both return 0.
 */
#include "runtime/save/save_file.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "runtime/data/game_file.h"
#include "runtime/save/save_state.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/shutdown.h"

namespace runtime {
namespace {

// The slot is looked up at the time of the call, so a changed g_saveSlot or scene name table
// changes the file.
std::string NameOrSlot(std::string_view cp932Name) {
    return cp932Name.empty() ? SaveSlotName(g_saveSlot) : std::string(cp932Name);
}

}  // namespace

std::string SaveSlotName(int32_t slot) {
    if (const std::optional<std::string_view> name = SceneSaveName(slot)) return std::string(*name);
    return "save" + std::to_string(slot) + ".dat";
}

int32_t SaveReadFile(std::string_view cp932Name) {
    const std::string name(NameOrSlot(cp932Name));
    std::vector<uint8_t> bytes;
    if (!ReadGameFile(name, bytes)) {
        ReportFileProblem("saved state", name, kCannotRead);
        return 0;
    }
    if (SaveRestoreState(bytes, g_sceneNumber)) return 1;
    ReportFileProblem("saved state", name, "is not one the game can read (a section is cut short or holds too much)");
    return 0;
}

bool SaveWriteBytes(std::string_view cp932Name, std::span<const uint8_t> bytes) {
    // Inside the game folder, into the file of that name in any case if there is one.
    const std::optional<std::string> path = platform::ResolveGameFileForWrite(cp932Name);
    // Without a resolved path nothing is written and the result is false.
    return path && platform::WriteWholeFile(*path, bytes);
}

int32_t SaveWriteFile(std::string_view cp932Name) {
    const std::string name = NameOrSlot(cp932Name);
    if (SaveWriteBytes(name, SaveCaptureState(g_sceneNumber))) return 1;
    std::fprintf(stderr, "morv: the save \"%s\" could not be written\n",
                 platform::Cp932ToUtf8Lossy(name).c_str());
    return 0;
}

void SaveWriteTempState() {
    if (g_busy || g_tempStateSaved || g_quitting) return;
    // The flag is set only on success, so a failed write is tried again on the next call.
    if (SaveWriteFile(kTempStateFileName) == 1) g_tempStateSaved = 1;
}

}  // namespace runtime
