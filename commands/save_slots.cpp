#include "commands/save_slots.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "runtime/data/particle_store.h"
#include "runtime/save/save_file.h"
#include "runtime/save/save_layout.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"
#include "runtime/vars/globals.h"

namespace commands {

using namespace runtime;

namespace {

constexpr int32_t GLOBAL_VAR_FIRST = 500;  // g0
constexpr int32_t SCENE_NOT_LOADABLE = -1;

bool IsGlobalVar(int32_t v) {
    return v >= GLOBAL_VAR_FIRST && v < GLOBAL_VAR_FIRST + GLOBAL_VAR_COUNT;
}

enum class SlotFile { Missing, Unreadable, Read };

// The file of slot N, the plain pair (a2, a1).
std::string SlotName(const EventRecord& me, int32_t a1, int32_t a2) {
    return SaveSlotName(PlainValue(me, a2, a1));
}

SlotFile ReadSlot(const std::string& name, std::vector<uint8_t>& bytes) {
    const std::optional<std::string> path = platform::ResolveGameFile(name);
    if (!path) return SlotFile::Missing;
    return platform::ReadWholeFile(*path, bytes) ? SlotFile::Read : SlotFile::Unreadable;
}

int32_t SceneOf(const std::vector<uint8_t>& bytes) {
    return base::LoadLE<int32_t>(bytes.data(), 0);
}
int32_t GlobalOf(const std::vector<uint8_t>& bytes, int32_t k) {
    return base::LoadLE<int32_t>(bytes.data(), SAVE_GLOBALS_OFFSET + 4 * static_cast<size_t>(k));
}

// A loadable save read whole: its scene is above 0 and every part the layout has is there.
std::optional<SaveImage> ReadLoadableSave(const std::string& name, std::vector<uint8_t>& bytes) {
    if (ReadSlot(name, bytes) != SlotFile::Read || bytes.size() < 4 || SceneOf(bytes) <= 0)
        return std::nullopt;
    return SaveParse(bytes, std::nullopt);
}

// Puts `record` in place of event `index`. Emitters get their storage beside the table, so
// when either record is one every emitter gets fresh storage, and none is left for a record
// that stopped being one. A record whose storage could not be had is refused.
bool ReplaceEvent(int32_t index, const EventRecord& record) {
    EventRecord& target = *EventAt(index);
    if (!KindIsEmitter(target.Kind()) && !KindIsEmitter(record.Kind())) {
        target = record;
        return true;
    }
    const EventRecord before = target;
    target = record;
    if (!EmitterStorageFits({g_eventTable, static_cast<size_t>(g_eventCount)})) {
        target = before;
        return false;
    }
    return EmitterAllocParticles();
}

}  // namespace

// The frame writes the save after its drawing.
void EvCmdSaveGame(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    g_saveSlot = PlainValue(*me, a2, a1);
    g_saveRequest = 1;
}

// Only a file whose scene is above 0 loads: that scene loads from its own files, then the
// scene start reads the file named here.
void EvCmdLoadGame(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const std::string name = SlotName(*me, a1, a2);
    std::vector<uint8_t> bytes;
    if (ReadSlot(name, bytes) != SlotFile::Read || bytes.size() < 4 || SceneOf(bytes) <= 0) return;
    g_sceneNumber = SceneOf(bytes);
    g_sceneLoadPending = 1;
    g_loadRequest = 1;
    g_saveSlot = PlainValue(*me, a2, a1);
    g_loadFileName = name;
}

// cRetVal is the saved scene (0 without a file); variable a3 gets global a4 of the file.
void EvCmdGetSavedGlobal(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    std::vector<uint8_t> bytes;
    if (ReadSlot(SlotName(*me, a1, a2), bytes) != SlotFile::Read ||
        bytes.size() < SAVE_HEADER_OFFSET)
        return;
    SetRetVal(*me, SceneOf(bytes));
    if (a3 != 0 && IsGlobalVar(a4))
        StoreVar(*me, a3, static_cast<double>(GlobalOf(bytes, a4 - GLOBAL_VAR_FIRST)));
}

// Global a3 of the slot file := variable a4. A missing file is made with scene -1, which
// holds globals for other saves to read but does not load. A file that is there is rewritten
// whole only when it reads whole: the scene and globals, and for a loadable save every part
// after them, kept byte for byte.
void EvCmdSetSavedGlobal(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const std::string name = SlotName(*me, a1, a2);
    std::vector<uint8_t> bytes;
    const SlotFile read = ReadSlot(name, bytes);
    if (read == SlotFile::Unreadable) return;
    if (read == SlotFile::Missing) bytes.assign(SAVE_HEADER_OFFSET, 0);
    if (bytes.size() < SAVE_HEADER_OFFSET) return;
    if (SceneOf(bytes) > 0) {
        if (!SaveParse(bytes, std::nullopt)) return;
    } else {
        bytes.resize(SAVE_HEADER_OFFSET);
        base::StoreLE<int32_t>(bytes.data(), 0, SCENE_NOT_LOADABLE);
    }
    if (a4 != 0 && IsGlobalVar(a3))
        base::StoreLE<int32_t>(bytes.data(),
                               SAVE_GLOBALS_OFFSET + 4 * static_cast<size_t>(a3 - GLOBAL_VAR_FIRST),
                               VarInt(*me, a4));
    if (SaveWriteBytes(name, bytes)) SetRetVal(*me, 1);
}

// Event a3 := record a4 of a loadable save; cRetVal is the saved scene when it was copied.
void EvCmdLoadSavedEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    if (EventAt(a3) == nullptr) return;
    std::vector<uint8_t> bytes;
    const std::optional<SaveImage> save = ReadLoadableSave(SlotName(*me, a1, a2), bytes);
    if (!save || a4 < 0 || static_cast<size_t>(a4) >= save->events.size()) return;
    if (ReplaceEvent(a3, save->events[static_cast<size_t>(a4)])) SetRetVal(*me, save->sceneNumber);
}

// Record a3 of a loadable save := event a4 (an emitter without its particles); everything
// else in the file stays byte for byte.
void EvCmdStoreSavedEvent(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    const EventRecord* source = EventAt(a4);
    if (source == nullptr) return;
    const std::string name = SlotName(*me, a1, a2);
    std::vector<uint8_t> bytes;
    const std::optional<SaveImage> save = ReadLoadableSave(name, bytes);
    if (!save) return;
    if (a3 >= 0 && static_cast<size_t>(a3) < save->events.size()) {
        EventRecord stored = *source;
        if (KindIsEmitter(stored.Kind())) stored.SetI32(EMITTER_PARTICLES, 0);
        std::memcpy(
            bytes.data() + SAVE_RECORDS_OFFSET + EVENT_RECORD_SIZE * static_cast<size_t>(a3),
            stored.bytes, EVENT_RECORD_SIZE);
    }
    if (SaveWriteBytes(name, bytes)) SetRetVal(*me, 1);
}

}  // namespace commands
