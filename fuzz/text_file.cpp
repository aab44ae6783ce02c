// The text file reader on any bytes: messages never hold a separator, and every file goes
// through the source form and back byte for byte.
#include "runtime/data/text_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/gamedata/source_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const runtime::TextFileContents contents = runtime::TextParse(file);
    for (const std::string& message : contents.messages)
        if (message.find("%%") != std::string::npos) std::abort();

    std::string error;
    const std::optional<gamedata::TextSource> parsed =
        gamedata::ParseTextSource(gamedata::PrintTextSource(gamedata::ReadTextFile(file)), &error);
    if (!parsed) std::abort();
    const std::vector<uint8_t> bytes =
        gamedata::TextFileBytes({parsed->complement, {}, parsed->text});
    if (bytes != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
