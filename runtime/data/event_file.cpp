/*
 * Turns the packed bytes of an event data file into a checked image and installs it as the current
 * scene. Parsing unpacks the stream twice: first for the header, which gives the record count,
 * then for header, records and trailer together. Loading assigns the scene globals only once a
 * whole image has been accepted, so a refused file leaves the previous values in place. The header
 * and trailer readers and writers mirror each other offset by offset; a change to one needs the
 * same change in its partner.
 */
#include "runtime/data/event_file.h"

#include <cstring>
#include <utility>

#include "base/bytes.h"
#include "runtime/data/zero_run.h"
#include "runtime/event/event_table.h"
#include "runtime/shell/end_request.h"

namespace runtime {

EventFileHeader ReadEventFileHeader(const uint8_t* bytes) {
    EventFileHeader header;
    header.eventCount = base::LoadLE<int32_t>(bytes, 0);
    header.updateCount = base::LoadLE<int32_t>(bytes, 4);
    header.keptWords[0] = base::LoadLE<uint32_t>(bytes, 8);
    header.keptWords[1] = base::LoadLE<uint32_t>(bytes, 12);
    header.rangeFirst = base::LoadLE<int32_t>(bytes, 16);
    header.rangeCount = base::LoadLE<int32_t>(bytes, 20);
    return header;
}

void WriteEventFileHeader(const EventFileHeader& header, uint8_t* bytes) {
    base::StoreLE<int32_t>(bytes, 0, header.eventCount);
    base::StoreLE<int32_t>(bytes, 4, header.updateCount);
    base::StoreLE<uint32_t>(bytes, 8, header.keptWords[0]);
    base::StoreLE<uint32_t>(bytes, 12, header.keptWords[1]);
    base::StoreLE<int32_t>(bytes, 16, header.rangeFirst);
    base::StoreLE<int32_t>(bytes, 20, header.rangeCount);
}

EventFileTrailer ReadEventFileTrailer(const uint8_t* bytes) {
    EventFileTrailer trailer;
    trailer.viewRect = {base::LoadLE<int32_t>(bytes, 0), base::LoadLE<int32_t>(bytes, 4),
                        base::LoadLE<int32_t>(bytes, 8), base::LoadLE<int32_t>(bytes, 12)};
    trailer.colorKey = base::LoadLE<uint32_t>(bytes, 16);
    return trailer;
}

void WriteEventFileTrailer(const EventFileTrailer& trailer, uint8_t* bytes) {
    base::StoreLE<int32_t>(bytes, 0, trailer.viewRect.x1);
    base::StoreLE<int32_t>(bytes, 4, trailer.viewRect.y1);
    base::StoreLE<int32_t>(bytes, 8, trailer.viewRect.x2);
    base::StoreLE<int32_t>(bytes, 12, trailer.viewRect.y2);
    base::StoreLE<uint32_t>(bytes, 16, trailer.colorKey);
}

std::optional<EventFileImage> EventParseFile(std::span<const uint8_t> file) {
    if (file.size() < 4) return std::nullopt;
    const int32_t size = base::LoadLE<int32_t>(file.data(), 0);
    // The size constants are size_t, so the cast keeps this comparison signed; without it a
    // negative S would convert to a huge unsigned value and pass.
    if (size < static_cast<int32_t>(EVENT_FILE_HEADER_SIZE + EVENT_FILE_TRAILER_SIZE))
        return std::nullopt;
    // The header first, to learn E; then no more than the records and trailer need, so that
    // bytes past them (up to S, zeros where the stream stops) are never held.
    const std::span<const uint8_t> stream = file.subspan(4);
    const std::vector<uint8_t> head = ZeroRunUnpack(stream, EVENT_FILE_HEADER_SIZE);
    if (head.size() < EVENT_FILE_HEADER_SIZE) return std::nullopt;

    EventFileImage image;
    image.header = ReadEventFileHeader(head.data());
    const int32_t count = image.header.eventCount;
    if (count < 0 || count > EVENT_FILE_MAX_EVENTS) return std::nullopt;
    const int64_t records = static_cast<int64_t>(count) * EVENT_RECORD_SIZE;
    // Two events of 1032 bytes need 24 + 2064 + 20 = 2108 bytes, and S must promise at least that
    // many.
    const int64_t needed = EVENT_FILE_HEADER_SIZE + records + EVENT_FILE_TRAILER_SIZE;
    if (needed > size) return std::nullopt;
    // Unpacking starts again at the stream's first byte, so the result repeats the header and the
    // records begin at offset 24.
    const std::vector<uint8_t> data = ZeroRunUnpack(stream, static_cast<size_t>(needed));
    if (static_cast<int64_t>(data.size()) < needed) return std::nullopt;

    // Reserving before resizing makes one allocation with a spare slot, so one more record can be
    // appended without moving the others.
    image.events.reserve(static_cast<size_t>(count) + 1);
    image.events.resize(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(image.events.data(), data.data() + EVENT_FILE_HEADER_SIZE,
                    static_cast<size_t>(records));
    image.trailer = ReadEventFileTrailer(data.data() + EVENT_FILE_HEADER_SIZE + records);
    return image;
}

bool EventLoadFile(std::string_view cp932Name) {
    std::optional<EventFileImage> image = LoadGameFile(ReadGameFile, "event file", cp932Name, EventParseFile);
    if (!image) {
        ShowMessageAndEnd(kEventFileMessage);
        return false;
    }
    // The event count is not copied here: it goes on as the size of the vector moved into the
    // table below.
    g_eventUpdateCount = image->header.updateCount;
    g_eventKeptWords[0] = image->header.keptWords[0];
    g_eventKeptWords[1] = image->header.keptWords[1];
    g_eventRangeFirst = image->header.rangeFirst;
    g_eventRangeCount = image->header.rangeCount;
    EventTableReplace(std::move(image->events));
    EventClearScratch();
    g_viewRect = image->trailer.viewRect;
    g_sceneColorKey = image->trailer.colorKey;
    return true;
}

}  // namespace runtime
