// The source-form compiler behind "morv-build compile" on any bytes as a ".src" file: never a
// crash or a hang, every refusal says why, and the event data and scene files it compiles are
// files their runtime readers take whole.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gamedata/source_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes = gamedata::CompileSource(source, &error);
    if (!bytes) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string kind = gamedata::SourceKind(source);
    if (kind == "event-file" && !gamedata::ReadEventFile(*bytes)) std::abort();
    if (kind == "scene-file" && !gamedata::ReadSceneFile(*bytes)) std::abort();
    return 0;
}
