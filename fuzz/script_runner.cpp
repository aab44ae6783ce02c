// Scripts and records from game data, run: never a crash, never a hang. Four records are
// filled with words drawn from a generator seeded by the input, and the input is laid over
// their start, so that even a short input gives full scripts; record 0 is made an active object
// running script 1, records 1 and 2 scripts whose command numbers are folded into the table so that
// every handler gets reached. Operands with the top bit clear are folded into -300..723, where
// variables, events and lines lie; the others stay as they are.
#include "runtime/script/script_runner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/command_table.h"
#include "commands/replay.h"
#include "fuzz/fuzz_folder.h"
#include "platform/files.h"
#include "runtime/event/event_table.h"
#include "runtime/event/object_body.h"
#include "runtime/vars/vars.h"

namespace {

using namespace runtime;

constexpr int32_t kEvents = 4;
constexpr int32_t kSaveRecord = 101;

// splitmix64, seeded by the input's FNV-1a hash.
std::vector<EventRecord> RandomRecords(const uint8_t* data, size_t size) {
    uint64_t state = 14695981039346656037u;
    for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 1099511628211u;
    std::vector<EventRecord> records(kEvents + 1);
    for (int32_t e = 0; e < kEvents; ++e) {
        for (size_t at = 0; at < EVENT_RECORD_SIZE; at += 8) {
            uint64_t z = (state += 0x9e3779b97f4a7c15u);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
            z ^= z >> 31;
            std::memcpy(records[size_t(e)].bytes + at, &z, 8);
        }
    }
    std::memcpy(records.data(), data, std::min(size, sizeof(EventRecord) * kEvents));
    return records;
}

int32_t FoldOperand(int32_t word) { return word < 0 ? word : word % 1024 - 300; }

void MakeScript(EventRecord& record) {
    record.SetKind(EVKIND_SCRIPT);
    for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n) {
        ScriptLine line = ScriptView(record).Line(n);
        const uint32_t word = uint32_t(line.command);
        line.command = int32_t(word % uint32_t(COMMAND_COUNT));
        // Saving the input record writes up to half a megabyte: kept one time in eight, so
        // that an input stays short.
        if (line.command == kSaveRecord && (word / COMMAND_COUNT) % 8 != 0) line.command = 0;
        for (int32_t* operand : {&line.a1, &line.a2, &line.a3, &line.a4})
            *operand = FoldOperand(*operand);
        ScriptView(record).SetLine(n, line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        // A run of random lines mostly loops until its budget ends: a small budget keeps an
        // input to microseconds while every limit is still reached.
        g_scriptLimits = {8, 100};
        // The save-slot and replay commands write their files into a folder of their own.
        if (!platform::SetGameDirectory(fuzz_world::GameFolder())) std::abort();
        VarInitGetters();
        VarInitSetters();
        commands::CmdInitTable();
        return true;
    }();
    (void)ready;
    // The input record is the one state the commands keep across runs: each input starts with
    // an empty one, as a game does.
    commands::EvCmdClearRecord(0, 0, 0, 0, 0);
    std::vector<EventRecord> records = RandomRecords(data, size);
    records[0].SetState(EVSTATE_ACTIVE);
    records[0].SetKind(EVKIND_OBJECT);
    records[0].SetI32(OBJ_SCRIPT_EVENT, 1);
    MakeScript(records[1]);
    MakeScript(records[2]);
    g_eventTable = records.data();
    g_eventCount = kEvents;
    for (int32_t self = 0; self <= kEvents; ++self) EventRunScript(self);
    EventRunScript(0);
    g_eventTable = nullptr;
    g_eventCount = 0;
    fuzz_world::EmptyGameFolder();
    return 0;
}
