#include "commands/replay.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "base/random.h"
#include "commands/input.h"
#include "commands/replay_file.h"
#include "platform/clock.h"
#include "runtime/data/game_file.h"
#include "runtime/save/save_file.h"
#include "runtime/script/command_operands.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/frame_state.h"

namespace commands {

using namespace runtime;

namespace {

// The position that means finished: full while recording, ended while playing.
constexpr int32_t RECORD_FINISHED = 0xFFFF;

// The input record lives for the whole run, across scenes.
std::array<InputRecordEntry, REPLAY_MAX_ENTRIES> g_inputRecord;
int32_t g_recordPosition = 0;
// Consecutive playback calls that raised each pad flag, up to button 4.
std::array<int32_t, 8> g_replayHolds{};

// Every entry ends the record; the spare bytes stay as they are.
void MarkAllEnded() {
    for (InputRecordEntry& entry : g_inputRecord) {
        entry.bits = PADBITS_END;
        entry.frames = 0;
    }
    g_replayHolds = {};
}

std::string RecordFileName(int32_t number) { return "record" + std::to_string(number) + ".dat"; }

// Raises the pad flags of `bits` for this frame and gives the hold counters the playback's
// counts.
void RaisePad(uint8_t bits) {
    int32_t* const flags[8] = {&g_virtualPad.up,      &g_virtualPad.right,   &g_virtualPad.down,
                               &g_virtualPad.left,    &g_virtualPad.button1, &g_virtualPad.button2,
                               &g_virtualPad.button3, &g_virtualPad.button4};
    int32_t* const counters[8] = {&g_holdCounters.up,      &g_holdCounters.right,
                                  &g_holdCounters.down,    &g_holdCounters.left,
                                  &g_holdCounters.button1, &g_holdCounters.button2,
                                  &g_holdCounters.button3, &g_holdCounters.button4};
    for (size_t k = 0; k < 8; ++k) {
        int32_t& hold = g_replayHolds[k];
        if ((bits >> k) & 1) {
            *flags[k] = 1;
            if (hold < INT32_MAX) ++hold;
        } else {
            hold = 0;
        }
        *counters[k] = hold;
    }
}

}  // namespace

// Once a frame: the frame joins the run of its pad state, or starts a new one. A run longer
// than a frame count holds goes on in the next entry with the same state.
void EvCmdRecordInput(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    if (g_recordPosition == RECORD_FINISHED) return;
    const uint8_t bits = BuildPadBits();
    const InputRecordEntry& current = g_inputRecord[static_cast<size_t>(g_recordPosition)];
    if (bits != current.bits || current.frames == INT32_MAX) {
        if (++g_recordPosition == RECORD_FINISHED) return;
        g_inputRecord[static_cast<size_t>(g_recordPosition)].bits = bits;
    }
    ++g_inputRecord[static_cast<size_t>(g_recordPosition)].frames;
    SetRetVal(*me, 1);
}

// Once a frame, before the game reads its input. Playing counts the frames down in place, so a
// record is loaded again to be played again. Runs without frames are passed over, all of them
// in one call, up to an end mark.
void EvCmdPlayRecordedInput(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 1);
    const auto at = [](int32_t p) -> InputRecordEntry& {
        return g_inputRecord[static_cast<size_t>(p)];
    };
    bool ended = g_recordPosition == RECORD_FINISHED;
    if (!ended && at(g_recordPosition).frames <= 0) {
        do {
            ended = ++g_recordPosition == RECORD_FINISHED;
        } while (!ended && at(g_recordPosition).frames <= 0 &&
                 at(g_recordPosition).bits != PADBITS_END);
    }
    if (ended || at(g_recordPosition).bits == PADBITS_END) {
        SetRetVal(*me, 0);
        g_recordPosition = RECORD_FINISHED;
        return;
    }
    InputRecordEntry& entry = at(g_recordPosition);
    --entry.frames;
    RaisePad(entry.bits);
}

// The seed, then the entries up to the end mark after the last one played or recorded.
void EvCmdSaveRecord(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    ReplayFile file;
    file.seed = g_randomSeed;
    file.count = std::min(g_recordPosition + 2, REPLAY_MAX_ENTRIES);
    file.entries.assign(g_inputRecord.begin(), g_inputRecord.begin() + file.count);
    if (SaveWriteBytes(RecordFileName(PlainValue(*me, a2, a1)), ReplayBytes(file)))
        SetRetVal(*me, 1);
}

// The file's seed becomes the seed of the scene loads and seeds the random numbers now. A file
// cut short loads as far as it is whole and reports 0.
void EvCmdLoadRecord(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    SetRetVal(*me, 0);
    std::vector<uint8_t> bytes;
    if (!ReadGameFile(RecordFileName(PlainValue(*me, a2, a1)), bytes)) return;
    const ReplayFile file = ReplayParse(bytes);
    MarkAllEnded();
    if (file.seedRead) g_randomSeed = file.seed;
    std::copy(file.entries.begin(), file.entries.end(), g_inputRecord.begin());
    g_recordPosition = 0;
    base::g_random.Seed(g_randomSeed);
    SetRetVal(*me, file.complete ? 1 : 0);
}

void EvCmdClearRecord(int32_t self, int32_t, int32_t, int32_t, int32_t) {
    if (SelfRecord(self) == nullptr) return;
    MarkAllEnded();
    g_inputRecord[0].bits = 0;
    g_recordPosition = 0;
}

// A seed of 0 or below takes the clock's seconds.
void EvCmdSetRandomSeed(int32_t self, int32_t a1, int32_t a2, int32_t, int32_t) {
    const EventRecord* me = SelfRecord(self);
    if (me == nullptr) return;
    const int32_t seed = PlainValue(*me, a2, a1);
    g_randomSeed =
        seed > 0 ? static_cast<uint32_t>(seed) : static_cast<uint32_t>(platform::UnixTime());
    base::g_random.Seed(g_randomSeed);
}

}  // namespace commands
