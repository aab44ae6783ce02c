// Text files: Shift-JIS text cut into messages at each "%%". A file whose first byte is 0xFF
// holds the text complemented, byte by byte, after that byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

inline constexpr const char* kTextFileMessage =
    "テキストファイルが開けませんでした。\nアプリケーションを終了します。";

inline constexpr uint8_t TEXT_COMPLEMENT_MARK = 0xFF;

// What a text file holds. The messages stay CP932 bytes; the text after the last separator is
// not a message.
struct TextFileContents {
    bool complement = false;
    std::vector<std::string> messages;
    std::string rest;
};

// The text of a whole file: its bytes, or those after the 0xFF mark complemented.
std::string TextDecode(std::span<const uint8_t> file, bool& complement);
// Decodes and cuts a whole file. A "%" that completes a separator never starts the next one,
// so "%%%" is a separator and then a "%" that begins the next message.
TextFileContents TextParse(std::span<const uint8_t> file);

// The scene's messages, addressed by index by the text commands.
struct TextMessageTable {
    std::vector<std::string> messages;
};
inline TextMessageTable g_texts;

inline int32_t TextCount() { return static_cast<int32_t>(g_texts.messages.size()); }
// Message `index`, or null outside 0..count-1.
inline const std::string* TextMessage(int32_t index) {
    if (index < 0 || index >= TextCount()) return nullptr;
    return &g_texts.messages[static_cast<size_t>(index)];
}

// Makes the file's messages the message table. A file that cannot be read shows the text
// message, sets the end flag and leaves the table as it was.
bool TextLoadFile(std::string_view cp932Name);

}  // namespace runtime
