/*
 * Builds the game data files as byte vectors in memory, the caller storing them. Event data takes
 * two stages: EventFileUnpacked lays out the plain bytes, and EventFileBytes packs them behind a
 * size word. Map, text and scene files are written in one pass, without packing. Requested faults
 * go in at the stage they belong to, so a changed event count is packed with the data, while
 * truncation comes last and can cut any part.
 */
#include "tools/gamedata/writers.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "platform/text.h"
#include "tools/gamedata/pack.h"

namespace gamedata {

std::vector<uint8_t> EventFileUnpacked(const EventFileSource& source) {
    const size_t records = source.events.size() * runtime::EVENT_RECORD_SIZE;
    std::vector<uint8_t> data(runtime::EVENT_FILE_HEADER_SIZE + records +
                              runtime::EVENT_FILE_TRAILER_SIZE);
    runtime::EventFileHeader header = source.header;
    header.eventCount = static_cast<int32_t>(source.events.size());
    runtime::WriteEventFileHeader(header, data.data());
    // With no events the vector's data() may be null, which memcpy must not be given even for zero
    // bytes.
    if (records > 0)
        std::memcpy(data.data() + runtime::EVENT_FILE_HEADER_SIZE, source.events.data(), records);
    runtime::WriteEventFileTrailer(source.trailer,
                                   data.data() + runtime::EVENT_FILE_HEADER_SIZE + records);
    data.insert(data.end(), source.tail.begin(), source.tail.end());
    return data;
}

std::vector<uint8_t> EventFileBytes(const EventFileSource& source, const EventFileFaults& faults) {
    std::vector<uint8_t> data = EventFileUnpacked(source);
    if (faults.eventCount) base::StoreLE<int32_t>(data.data(), 0, *faults.eventCount);
    // The size word never falls below the real data: 100 bytes with a size of 128 give 128 and 28
    // extra zeros, with a size of 64 they give 100 and none.
    const uint64_t size = std::max<uint64_t>(source.size.value_or(0), data.size());
    const std::vector<uint8_t> packed = ZeroRunPack(data, size - data.size());

    std::vector<uint8_t> file(4 + packed.size());
    base::StoreLE<int32_t>(
        file.data(), 0,
        faults.sizeWord.value_or(static_cast<int32_t>(static_cast<uint32_t>(size))));
    std::copy(packed.begin(), packed.end(), file.begin() + 4);
    // Added before the cut below, so a truncation can remove it again.
    if (faults.danglingZero) file.push_back(0);
    if (faults.truncateTo && *faults.truncateTo < file.size()) file.resize(*faults.truncateTo);
    return file;
}

std::vector<uint8_t> MapFileBytes(const runtime::TileMap& map, std::span<const uint8_t> tail,
                                  std::optional<size_t> cellBytes) {
    std::vector<uint8_t> file(runtime::MAP_FILE_HEADER_SIZE);
    runtime::WriteMapFileHeader(map, file.data());
    // Multiplied in 64 bits because two large int32_t sides would overflow; a negative product
    // counts as no cells.
    const int64_t cells = std::max<int64_t>(int64_t{map.width} * map.height, 0);
    // A cell vector shorter than the map is written as it is, without padding, and the tail then
    // follows directly.
    size_t count = std::min<size_t>(static_cast<size_t>(cells), map.cells.size());
    if (cellBytes) count = std::min(count, *cellBytes);
    file.insert(file.end(), map.cells.begin(), map.cells.begin() + count);
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
}

std::vector<uint8_t> TextFileBytes(const runtime::TextFileContents& contents) {
    std::string text;
    for (const std::string& message : contents.messages) text += message + "%%";
    text += contents.rest;
    std::vector<uint8_t> file;
    if (contents.complement) {
        file.push_back(runtime::TEXT_COMPLEMENT_MARK);
        // The separators are complemented along with the messages, so "%" (0x25) becomes 0xDA;
        // only the mark itself stays as it is.
        for (char c : text) file.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
    } else {
        file.assign(text.begin(), text.end());
    }
    return file;
}

std::optional<runtime::TextFileContents> TextFromUtf8(std::span<const std::string> messages,
                                                      bool complement) {
    runtime::TextFileContents contents;
    contents.complement = complement;
    for (const std::string& message : messages) {
        std::optional<std::string> cp932 = platform::Utf8ToCp932(message);
        // One message that cannot be converted discards the whole result, including those already
        // encoded.
        if (!cp932) return std::nullopt;
        contents.messages.push_back(std::move(*cp932));
    }
    return contents;
}

std::vector<uint8_t> SceneFileBytes(const SceneFileSource& source,
                                    std::optional<size_t> truncateTo) {
    std::vector<uint8_t> file(runtime::SCENE_FILE_HEADER_SIZE);
    // Three entries give 2, and an empty list gives -1.
    const int32_t last = source.last.value_or(static_cast<int32_t>(source.entries.size()) - 1);
    base::StoreLE<int32_t>(file.data(), 0, last);
    for (const runtime::SceneEntry& entry : source.entries)
        file.insert(file.end(), std::begin(entry.bytes), std::end(entry.bytes));
    file.insert(file.end(), source.tail.begin(), source.tail.end());
    if (truncateTo && *truncateTo < file.size()) file.resize(*truncateTo);
    return file;
}

}  // namespace gamedata
