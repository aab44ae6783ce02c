// Warnings for a game that compiles but cannot work as written: files the scene file names that
// are not there, records the frame never updates, an empty view, data records that the end of
// every frame rewrites, references to records of the wrong kind, images a scene does not have.
#include "tools/gamedata/game_checks.h"

#include <algorithm>
#include <set>

#include "runtime/event/object_body.h"
#include "runtime/scene/scene_file.h"
#include "tools/gamedata/source_form.h"

namespace gamedata {
namespace {

namespace fs = std::filesystem;

// How the runtime looks a name up: backslashes as slashes, letters without case.
std::string NameKey(std::string_view name) {
    // Slashes are turned before the leading "./" is cut, so ".\Data\MAP01.Map" first becomes
    // "./Data/MAP01.Map" and ends as "data/map01.map". The other way round, ".\" would stay in the
    // key. Both sides of a comparison must pass through here, since the maps and sets of this file
    // hold keys in this form.
    std::string key(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    while (key.starts_with("./")) key.erase(0, 2);
    return key;
}

// Every file the game folder will hold: the compiled sources and the files of both folders.
std::set<std::string> PresentFiles(const std::map<std::string, std::string>& sources,
                                   const fs::path& sourceDir, const fs::path& outputDir) {
    // Sources count under the names they compile to, so a scene file may name a map that exists so
    // far only as source text.
    std::set<std::string> present;
    for (const auto& [name, text] : sources) present.insert(NameKey(name));
    for (const fs::path& dir : {sourceDir, outputDir}) {
        // The error code forms keep a missing folder from throwing. An output folder that does not
        // exist yet sets the code, the loop does not start, and the folder adds nothing to the
        // set.
        std::error_code code;
        for (fs::recursive_directory_iterator it(dir, code), end; !code && it != end;
             it.increment(code))
            if (it->is_regular_file(code))
                present.insert(NameKey(fs::relative(it->path(), dir, code).generic_string()));
    }
    return present;
}

// Gates the check for missing files: the text of an entry of another kind is not looked up in the
// game folder.
bool NamesAFile(int32_t kind) {
    switch (kind) {
        case runtime::SCENERES_IMAGE:
        case runtime::SCENERES_IMAGE3D:
        case runtime::SCENERES_SOUND:
        case runtime::SCENERES_MAP:
        case runtime::SCENERES_EVENTS:
        case runtime::SCENERES_TEXT: return true;
        default: return false;
    }
}

// Both kinds count towards the one total that CheckImage compares dBMPID with.
bool IsImage(int32_t kind) {
    return kind == runtime::SCENERES_IMAGE || kind == runtime::SCENERES_IMAGE3D;
}

// Kinds whose frame routine does something, so that a record of them needs an update pass.
bool IsUpdated(int32_t kind) {
    return runtime::KindHasObjectHead(kind) || kind == runtime::EVKIND_TILEMAP ||
           runtime::KindIsEmitter(kind);
}

// Kinds that are data by themselves. Animation data cannot be told by its kind, so Run finds it
// through the objects that refer to it.
bool IsData(int32_t kind) {
    return kind == runtime::EVKIND_ROUTE || kind == runtime::EVKIND_ARRAY ||
           kind == runtime::EVKIND_SCRIPT;
}

// The words carry their article because CheckReference sets them into "which is ..., not ...". The
// default reads well only as the kind found, so a new expected kind needs a case of its own here.
const char* KindWord(int32_t kind) {
    switch (kind) {
        case runtime::EVKIND_OBJECT: return "an object";
        case runtime::EVKIND_ROUTE: return "a route";
        case runtime::EVKIND_ARRAY: return "an array";
        case runtime::EVKIND_INCLUDE: return "an include";
        case runtime::EVKIND_SCRIPT: return "a script";
        default: return "of another kind";
    }
}

// Checks one event file and appends what it finds to the caller's list. It keeps references, so
// the name, the source and the list must outlive it. The source should have its includes resolved
// before, since the checks go by the kinds and states that stand in its records.
class EventChecks {
public:
    EventChecks(const std::string& file, const EventFileSource& source,
                std::vector<std::string>& warnings)
        : file_(file), source_(source), warnings_(warnings) {}

    // Takes pairs of a scene number and its image count, one for each time a scene names this
    // file. With no pairs the image check is left out and the other checks still run.
    void Run(const std::vector<std::pair<int32_t, int32_t>>& sceneImages) {
        CheckUpdateCount();
        CheckView();
        // Filled by the first loop and read by the second. One loop would not do: an object may
        // name a record that stands before it, which would have been judged already.
        std::set<int32_t> animationData;
        for (int32_t i = 0; i < Count(); ++i) {
            const runtime::EventRecord& record = source_.events[size_t(i)];
            if (record.Kind() != runtime::EVKIND_OBJECT) continue;
            CheckReference(i, record, runtime::OBJ_SCRIPT_EVENT, "scriptEvent",
                           runtime::EVKIND_SCRIPT);
            CheckReference(i, record, runtime::OBJ_cPthEvt, "cPthEvt", runtime::EVKIND_ROUTE);
            // CheckReference does not fit here, because no single kind is expected of the target
            // and a negative number is reported too. 0 means that the object has no animation
            // record.
            const int32_t animation = record.I32(runtime::OBJ_ANIM_EVENT);
            if (animation != 0) {
                if (animation < 0 || animation >= Count())
                    Warn(i, "animationEvent " + std::to_string(animation) + " is not a record of the file");
                else
                    animationData.insert(animation);
            }
            // The same object can be right in one scene and wrong in another: dBMPID 5 passes
            // where the scene has 8 images and is reported where it has 3.
            for (const auto& [scene, images] : sceneImages) CheckImage(i, record, scene, images);
        }
        for (int32_t i = 0; i < Count(); ++i) {
            const runtime::EventRecord& record = source_.events[size_t(i)];
            if (!runtime::StateIsUpdated(record.State())) continue;
            // The commit pass spares only the emitters.
            const bool data = IsData(record.Kind()) || animationData.contains(i);
            // The emitter test matters for a record that is here because an object names it as
            // animation data: the commit pass leaves an emitter's words alone, so its state does
            // no harm.
            if (data && !runtime::KindIsEmitter(record.Kind()))
                Warn(i, std::string(IsData(record.Kind()) ? KindWord(record.Kind()) : "animation data") +
                            " in a state above 299: the end of every frame rewrites its position "
                            "words, which are part of its data; give it state 0");
        }
    }

private:
    // Signed, so that it compares directly with the record numbers held in the records, which may
    // be negative.
    int32_t Count() const { return static_cast<int32_t>(source_.events.size()); }

    void Warn(int32_t record, const std::string& message) {
        warnings_.push_back(file_ + ": record " + std::to_string(record) + ": " + message);
    }

    // The range is half open: first 10 and count 5 take in records 10 to 14, and a count of 0
    // takes in none. The sum is made in 64 bits, as two large header values could overflow 32.
    bool InRange(int32_t i) const {
        const runtime::EventFileHeader& header = source_.header;
        const int64_t first = header.rangeFirst;
        return i >= first && i < first + int64_t{header.rangeCount};
    }

    void CheckUpdateCount() {
        const int32_t count = source_.header.updateCount;
        // Walks down from the end so that the first hit is the highest record left out. With 10
        // records, update-count 4 and moving records 6 and 8, it reports 8 and proposes 9, which
        // takes in 6 as well, so one warning is enough. The test against 0 stops the walk when the
        // count is negative.
        for (int32_t i = Count() - 1; i >= 0 && i >= count; --i) {
            const runtime::EventRecord& record = source_.events[size_t(i)];
            // A record inside the header's range is not reported, even when it lies beyond
            // update-count.
            if (runtime::StateIsUpdated(record.State()) && IsUpdated(record.Kind()) &&
                !InRange(i)) {
                Warn(i, "update-count " + std::to_string(count) +
                            " leaves this record out of the frame: it never moves or draws "
                            "(update-count " + std::to_string(i + 1) + " takes it in)");
                return;
            }
        }
    }

    void CheckView() {
        const runtime::ViewRect& view = source_.trailer.viewRect;
        // Both sides must be longer than 0: "view 0 0 640 0" counts as empty, and so does a view
        // with its corners swapped.
        if (view.x2 > view.x1 && view.y2 > view.y1) return;
        // A file of nothing but data has nothing to draw, so an empty view is reported only once a
        // record of an updated kind is found. The state of that record plays no part.
        for (const runtime::EventRecord& record : source_.events)
            if (IsUpdated(record.Kind())) {
                // Concerns the header and not a record, so it does not go through Warn, which puts
                // a record number in front.
                warnings_.push_back(file_ + ": the view is empty, so nothing is drawn: add "
                                            "\"view 0 0 WIDTH HEIGHT\" to the header");
                return;
            }
    }

    void CheckReference(int32_t i, const runtime::EventRecord& record, size_t offset,
                        const char* field, int32_t kind) {
        const int32_t target = record.I32(offset);
        // 0 and negative numbers are taken as no reference, which also means that record 0 cannot
        // be the target of one.
        if (target <= 0) return;
        if (target >= Count()) {
            Warn(i, std::string(field) + " " + std::to_string(target) + " is not a record of the file");
            return;
        }
        // The upper bound has been checked above, so the index is valid. An include that still
        // stands here was not replaced by ResolveIncludes, and its own kind tells nothing of what
        // was meant to be there, so it passes.
        const int32_t actual = source_.events[size_t(target)].Kind();
        if (actual != kind && actual != runtime::EVKIND_INCLUDE)
            Warn(i, std::string(field) + " names record " + std::to_string(target) + ", which is " +
                        KindWord(actual) + ", not " + KindWord(kind));
    }

    void CheckImage(int32_t i, const runtime::EventRecord& record, int32_t scene, int32_t images) {
        // Image numbers start at 0: a scene with 3 images allows 0, 1 and 2. A negative number is
        // reported like one that is too high.
        const int32_t image = record.I32(runtime::OBJ_dBMPID);
        if (image >= 0 && image < images) return;
        Warn(i, "dBMPID " + std::to_string(image) + " names no image of scene " +
                    std::to_string(scene) + ", which has " + std::to_string(images));
    }

    const std::string& file_;
    const EventFileSource& source_;
    std::vector<std::string>& warnings_;
};

// The forward pass of the loader over the sources: an include record takes the records it names
// from the other file; what the loader would refuse is left as it stands.
void ResolveIncludes(EventFileSource& file, const std::map<std::string, EventFileSource>& files) {
    // Changes the given file in place, while the other files are read as they were parsed. The
    // caller passes a copy, so the result for one file does not depend on which files were
    // resolved before it.
    std::vector<runtime::EventRecord>& events = file.events;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].Kind() != runtime::EVKIND_INCLUDE) continue;
        const runtime::IncludeView include(events[i]);
        const auto other = files.find(NameKey(include.Name()));
        // Both numbers are taken out before the copying starts, because the first record copied
        // lands on the include record itself. They are 64 bits wide so that the sums below cannot
        // overflow.
        const int64_t first = include.First(), count = include.Count();
        // The records must exist in the other file and must also fit in this one from the include
        // onwards: an include at record 5 with count 3 needs at least 8 records here. Otherwise it
        // stays an include.
        if (other == files.end() || count <= 0 || first < 0 ||
            first + count > static_cast<int64_t>(other->second.events.size()) ||
            static_cast<int64_t>(i) + count > static_cast<int64_t>(events.size()))
            continue;
        // Overwrites the include and the count - 1 records after it. The outer loop goes on at i +
        // 1, so an include copied to a later place is resolved in its turn.
        for (int64_t k = 0; k < count; ++k) events[i + size_t(k)] = other->second.events[size_t(first + k)];
    }
}

}  // namespace

// Works in two steps: the scene file gives the missing files and the image counts of the scenes,
// then the event files are checked against those counts. Sources that do not parse are passed over
// without a word, as both parsers get no place for an error.
std::vector<std::string> GameWarnings(const std::map<std::string, std::string>& sources,
                                      const fs::path& sourceDir, const fs::path& outputDir) {
    std::vector<std::string> warnings;
    // Scene by scene: the files each names, and the image count of each event file's scenes.
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> imagesByEventFile;
    // A search by key instead of a lookup, since the map holds the names as they are spelled on
    // disk: "Scene.SCN" has to be found too.
    const auto scene = std::find_if(sources.begin(), sources.end(), [](const auto& entry) {
        return NameKey(entry.first) == "scene.scn";
    });
    if (scene != sources.end()) {
        if (const std::optional<SceneFileSource> parsed = ParseSceneSource(scene->second, nullptr)) {
            const std::set<std::string> present = PresentFiles(sources, sourceDir, outputDir);
            std::map<int32_t, int32_t> images;
            std::map<int32_t, std::vector<std::string>> eventFiles;
            for (const runtime::SceneEntry& entry : parsed->entries) {
                if (entry.Scene() <= 0) continue;
                // Counted before the test for an empty text, so an image entry that names no file
                // still takes a number in its scene.
                if (IsImage(entry.Kind())) ++images[entry.Scene()];
                if (!NamesAFile(entry.Kind()) || entry.Text().empty()) continue;
                const std::string name(entry.Text());
                if (entry.Kind() == runtime::SCENERES_EVENTS)
                    eventFiles[entry.Scene()].push_back(NameKey(name));
                if (!present.contains(NameKey(name)))
                    warnings.push_back(scene->first + ": scene " + std::to_string(entry.Scene()) +
                                       " names \"" + name + "\", which is not in the game folder");
            }
            // Runs after all entries are read, because an image entry may follow the event file
            // entry of its scene. A scene without images gets the count 0 here.
            for (const auto& [number, files] : eventFiles)
                for (const std::string& file : files)
                    imagesByEventFile[file].push_back({number, images[number]});
        }
    }
    // Event files the scene file names are checked with their includes resolved, as they load;
    // without a scene file every event file is.
    std::map<std::string, EventFileSource> eventFiles;
    // All event files are parsed before one is checked, since an include may name a file that
    // comes later in the order of names.
    for (const auto& [name, text] : sources)
        if (SourceKind(text) == "event-file")
            if (std::optional<EventFileSource> parsed = ParseEventSource(text, nullptr))
                eventFiles.emplace(NameKey(name), std::move(*parsed));
    for (const auto& [name, text] : sources) {
        const auto file = eventFiles.find(NameKey(name));
        if (file == eventFiles.end()) continue;
        const auto images = imagesByEventFile.find(file->first);
        // With a scene file, an event file that no scene names is not checked alone. Records that
        // others include from it are still checked, as part of the files that include them.
        if (scene != sources.end() && images == imagesByEventFile.end()) continue;
        // A copy, so that the parsed files stay unresolved for the includes of the files that
        // follow.
        EventFileSource resolved = file->second;
        ResolveIncludes(resolved, eventFiles);
        EventChecks(name, resolved, warnings)
            .Run(images != imagesByEventFile.end() ? images->second
                                                   : std::vector<std::pair<int32_t, int32_t>>{});
    }
    return warnings;
}

}  // namespace gamedata
