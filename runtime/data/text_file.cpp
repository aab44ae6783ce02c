/*
 * Decodes a text file, cuts it at the separators and installs the messages as the scene's table.
 * The table is replaced only after the read succeeds; the trailing text and the complement flag
 * are dropped there.
 */
#include "runtime/data/text_file.h"

#include "runtime/data/game_file.h"
#include "runtime/shell/end_request.h"

namespace runtime {

std::string TextDecode(std::span<const uint8_t> file, bool& complement) {
    complement = !file.empty() && file[0] == TEXT_COMPLEMENT_MARK;
    if (!complement) return std::string(file.begin(), file.end());
    std::string text;
    text.reserve(file.size() - 1);
    for (size_t i = 1; i < file.size(); ++i) text.push_back(static_cast<char>(~file[i]));
    return text;
}

TextFileContents TextParse(std::span<const uint8_t> file) {
    TextFileContents contents;
    const std::string text = TextDecode(file, contents.complement);
    // "%" (0x25) is never a Shift-JIS trail byte, so the scan goes byte by byte.
    size_t start = 0;
    size_t at = 0;
    // Written as at + 1 because size() - 1 would wrap to a huge value for empty text.
    while (at + 1 < text.size()) {
        if (text[at] == '%' && text[at + 1] == '%') {
            // "a%%b%%c" gives the messages "a" and "b" and the rest "c"; a separator at the very
            // start gives an empty message.
            contents.messages.push_back(text.substr(start, at - start));
            at += 2;
            start = at;
        } else {
            ++at;
        }
    }
    contents.rest = text.substr(start);
    return contents;
}

bool TextLoadFile(std::string_view cp932Name) {
    std::vector<uint8_t> bytes;
    if (!ReadGameFile(cp932Name, bytes)) {
        ReportFileProblem("text file", cp932Name, kCannotRead);
        ShowMessageAndEnd(kTextFileMessage);
        return false;
    }
    g_texts.messages = TextParse(bytes).messages;
    return true;
}

}  // namespace runtime
