// The replay reader on any bytes: it never crashes, what it reads writes back as the same
// bytes, and every file of 8 bytes or more goes through the source form and back.
#include "commands/replay_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/gamedata/source_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const commands::ReplayFile read = commands::ReplayParse(file);
    if (read.entries.size() > commands::REPLAY_MAX_ENTRIES) std::abort();
    if (size < commands::REPLAY_HEADER_SIZE) return 0;
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    if (commands::ReplayBytes(read) != bytes) std::abort();

    const std::optional<std::string> source = gamedata::DumpFile(file, gamedata::FileKind::Replay);
    if (!source) std::abort();
    std::string error;
    const std::optional<std::vector<uint8_t>> compiled = gamedata::CompileSource(*source, &error);
    if (!compiled || *compiled != bytes) std::abort();
    return 0;
}
