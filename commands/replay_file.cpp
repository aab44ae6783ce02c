/*
 * Turns the bytes of a replay file into a ReplayFile and back. Parsing accepts a file cut short at
 * any point, moving one offset past each part it reads. Whatever is left goes to the tail, so an
 * unchanged parse of 8 bytes or more is written back identically.
 */
#include "commands/replay_file.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace commands {

ReplayFile ReplayParse(std::span<const uint8_t> file) {
    ReplayFile replay;
    size_t at = 0;
    if (file.size() >= 4) {
        replay.seed = base::LoadLE<uint32_t>(file.data(), 0);
        replay.seedRead = true;
        at = 4;
    }
    if (file.size() >= REPLAY_HEADER_SIZE) {
        replay.count = base::LoadLE<int32_t>(file.data(), 4);
        at = REPLAY_HEADER_SIZE;
        // The clamp limits only the entries read, while replay.count keeps the file's number. A
        // negative count reads none.
        const size_t wanted = static_cast<size_t>(std::clamp(replay.count, 0, REPLAY_MAX_ENTRIES));
        // A 30-byte file with count 3 holds (30 - 8) / 8 = 2 whole entries, leaving 6 bytes for
        // the tail.
        const size_t whole = std::min(wanted, (file.size() - at) / REPLAY_ENTRY_SIZE);
        replay.entries.resize(whole);
        for (size_t i = 0; i < whole; ++i, at += REPLAY_ENTRY_SIZE) {
            InputRecordEntry& entry = replay.entries[i];
            entry.bits = file[at];
            std::memcpy(entry.spare, file.data() + at + 1, sizeof entry.spare);
            entry.frames = base::LoadLE<int32_t>(file.data(), at + 4);
        }
        replay.complete = whole == wanted;
    }
    replay.tail.assign(file.begin() + static_cast<ptrdiff_t>(at), file.end());
    return replay;
}

std::vector<uint8_t> ReplayBytes(const ReplayFile& file) {
    std::vector<uint8_t> out(REPLAY_HEADER_SIZE + REPLAY_ENTRY_SIZE * file.entries.size());
    base::StoreLE<uint32_t>(out.data(), 0, file.seed);
    // Not derived from entries.size(), so code that adds or removes entries must update count as
    // well.
    base::StoreLE<int32_t>(out.data(), 4, file.count);
    uint8_t* at = out.data() + REPLAY_HEADER_SIZE;
    for (const InputRecordEntry& entry : file.entries) {
        at[0] = entry.bits;
        std::memcpy(at + 1, entry.spare, sizeof entry.spare);
        base::StoreLE<int32_t>(at, 4, entry.frames);
        at += REPLAY_ENTRY_SIZE;
    }
    out.insert(out.end(), file.tail.begin(), file.tail.end());
    return out;
}

}  // namespace commands
