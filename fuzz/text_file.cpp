// The text file reader on any bytes: messages never hold a separator (the source form's round
// trip has a target of its own).
#include "runtime/data/text_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const runtime::TextFileContents contents = runtime::TextParse(file);
    for (const std::string& message : contents.messages)
        if (message.find("%%") != std::string::npos) std::abort();
    return 0;
}
