// The scene's event table: E events and one scratch record after them, addressed by index.
#pragma once

#include <cstdint>

#include "runtime/event/event_record.h"

namespace runtime {

// E + 1 records: indices 0..E-1 are the events, index E is the scratch record.
inline EventRecord* g_eventTable = nullptr;
inline int32_t g_eventCount = 0;
// The index of the event being updated (script variable cEvtID).
inline int32_t g_curEvent = 0;

}  // namespace runtime
