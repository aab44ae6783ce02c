#include <string>

#include "platform/message_box.h"
#include "platform/text.h"
#include "runtime/data/event_file.h"
#include "runtime/event/event_table.h"
#include "runtime/shell/end_request.h"

namespace runtime {

bool EventResolveIncludes(const GameFileReader& read) {
    // One forward pass, never recursive: a copied-in include lands at i + 1 or later and is met
    // by the same pass, so a file that includes itself ends after at most E opens.
    for (int32_t i = 0; i < g_eventCount; ++i) {
        EventRecord& record = g_eventTable[i];
        if (record.Kind() != EVKIND_INCLUDE) continue;
        const IncludeView include(record);
        const int64_t first = include.First();
        const int64_t count = include.Count();
        const std::string name(include.Name());

        const std::optional<EventFileImage> other =
            LoadGameFile(read, "included event file", name, EventParseFile);
        if (!other) {
            ShowMessageAndEnd(kIncludeFileMessage);
            return false;
        }
        const int64_t otherCount = static_cast<int64_t>(other->events.size());
        // Records before the start of the other file are out of range too, when any is read.
        if (first + count > otherCount || i + count > g_eventCount || (count > 0 && first < 0)) {
            ReportFileProblem("included event file", name,
                              "record " + std::to_string(i) + " takes records " +
                                  std::to_string(first) + " to " + std::to_string(first + count - 1) +
                                  " into " + std::to_string(i) + " to " + std::to_string(i + count - 1) +
                                  ", outside the " + std::to_string(otherCount) + " records it has or the " +
                                  std::to_string(g_eventCount) + " of the scene");
            platform::ShowWarning(platform::kMessageCaption, platform::Cp932ToUtf8Lossy(name));
            ShowMessageAndEnd(kIncludeFileMessage);
            return false;
        }
        for (int64_t k = 0; k < count; ++k) g_eventTable[i + k] = other->events[first + k];
    }
    return true;
}

bool EventLoadIncludes() { return EventResolveIncludes(&ReadGameFile); }

}  // namespace runtime
