// The scene's event table: E events and one scratch record after them, addressed by index.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/event/event_record.h"

namespace runtime {

// E + 1 records: indices 0..E-1 are the events, index E is the scratch record. Null until the
// first table is built; only EventTableReplace and EventTableRelease change it.
inline EventRecord* g_eventTable = nullptr;
inline int32_t g_eventCount = 0;
// Bumped by both, so that code holding records across calls that may change the table
// compares one word.
inline uint32_t g_eventTableGeneration = 0;
// The index of the event being updated (script variable cEvtID).
inline int32_t g_curEvent = 0;

// Header words of the scene's event data file. The counts are kept as read: the frame clamps
// them to [0, E] where it uses them.
inline int32_t g_eventUpdateCount = 0;     // events 0..n-1 get the second update pass
inline uint32_t g_eventKeptWords[2] = {};  // header words 2 and 3, written back into saves
inline int32_t g_eventRangeFirst = 0;      // the range updated first and scanned by layers
inline int32_t g_eventRangeCount = 0;

// Makes `events` the table, E being their count, with a zeroed scratch record after them. The
// earlier table is freed.
void EventTableReplace(std::vector<EventRecord> events);
// Frees the table: no events and no scratch record.
void EventTableRelease();

// The one checked lookup for indices from data: event `index` when 0 <= index < E, else null.
EventRecord* EventAt(int32_t index);
// The scratch record (index E); null while there is no table.
EventRecord* EventScratch();
// Zeroes the fields of the scratch record that its users read before they write them.
void EventClearScratch();

// Element `index` of the array that starts at record `first`: slot index % 256 of record
// first + index / 256. The record is null when that record is not an event of kind 4, and for
// a negative first record or index, which name no element.
struct ArraySlot {
    EventRecord* record = nullptr;
    int32_t slot = 0;
};
ArraySlot ArrayElementAt(int32_t first, int32_t index);

}  // namespace runtime
