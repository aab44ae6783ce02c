// The world the whole-frame fuzz targets play in: the headless backend, a game folder in a
// temporary directory, a 64 x 48 screen in the depth MORV_FUZZ_DEPTH names (16 or 32; 32 by
// default), every handler table filled and the direction tables built, as the start-up leaves
// them before the first scene. Each input then plays a few frames and tidies up after itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/random.h"
#include "display/display_table.h"
#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "engine/draw/text.h"
#include "fuzz/fuzz_folder.h"
#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "runtime/data/map_file.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/event_record.h"
#include "runtime/event/event_table.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/motion/direction.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_file.h"
#include "runtime/scene/scene_tables.h"
#include "runtime/script/script_runner.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/end_request.h"
#include "runtime/shell/main_loop.h"
#include "runtime/vars/globals.h"
#include "tools/gamedata/bmp_writer.h"
#include "tools/gamedata/writers.h"

namespace fuzz_world {

inline constexpr int32_t kWidth = 64, kHeight = 48;

// A 6 x 4 map of the sheet's four tiles, 8 pixels square, tile 2 outside.
inline runtime::TileMap Map() {
    runtime::TileMap map;
    map.width = 6;
    map.height = 4;
    map.tileSize = 8;
    map.tilesPerRow = 2;
    map.outsideTile = 2;
    map.areaWidth = 6;
    map.areaHeight = 4;
    map.cells.clear();
    for (int32_t i = 0; i < 24; ++i) map.cells.push_back(uint8_t(i % 5));
    return map;
}

// A 16 x 16 sheet of four 8 x 8 cells, the corners black (the colour key).
inline std::vector<uint8_t> SheetBmp() {
    std::vector<std::vector<uint32_t>> rows(16, std::vector<uint32_t>(16));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            rows[y][x] = (x % 8 == 0 && y % 8 == 0) ? 0 : (x * 16) << 16 | (y * 16) << 8 | 0x80;
    return gamedata::BmpFileBytes(
        {40, 16, 16, 24, 0, {}, {}, gamedata::PackBmpRows(24, rows, false)});
}

// Brings the world up once: what the start-up does before the first scene.
inline void Boot() {
    static const bool booted = [] {
        platform::SelectBackend(platform::BackendKind::Headless);
        if (!platform::SetGameDirectory(GameFolder())) std::abort();
        const char* depth = std::getenv("MORV_FUZZ_DEPTH");
        const int32_t bits = depth != nullptr && std::string(depth) == "16" ? 16 : 32;
        platform::headless::SetDesktopBits(bits);
        nkDraw::g_fullScreen = 0;
        nkDraw::g_screenDepth = bits;
        if (nkDraw::Screen(kWidth, kHeight, 1) != 1) std::abort();
        runtime::AppInitHandlerTables();
        runtime::DirInitAll();
        runtime::g_workObject = nkDraw::CreateObject(kWidth, kWidth, nkDraw::DOKIND_SYSTEM);
        nkDraw::g_sysFontObject = nkDraw::LoadObject("SYSFONT", nkDraw::DOKIND_VIDEO, nullptr);
        // Scripts loop until their budget ends: a small one keeps an input short.
        runtime::g_scriptLimits = {4, 500};
        WriteGameFile("sheet.bmp", SheetBmp());
        WriteGameFile("m.map", gamedata::MapFileBytes(Map(), {}));
        WriteGameFile("t.txt", gamedata::TextFileBytes({false, {}, "ab%pcd%%ef%s%%"}));
        return true;
    }();
    (void)booted;
}

// The state an input may leave behind, put back for the next one.
inline void Tidy() {
    runtime::SceneUnloadData();
    runtime::g_sceneEntries.clear();
    runtime::EmitterFreeParticles();
    runtime::EventTableRelease();
    std::fill(std::begin(runtime::g_globalVars), std::end(runtime::g_globalVars), 0);
    runtime::g_endRequested = false;
    runtime::g_framePhase = runtime::g_frameLate = 0;
    base::g_random.Seed(1);
    platform::headless::ClearMessages();
}

// One game frame's drawing: the back buffer cleared, every event updated.
inline void Frames(int32_t count) {
    for (int32_t frame = 0; frame < count && !runtime::g_endRequested; ++frame) {
        nkDraw::ClearScreen();
        runtime::EventUpdateAll();
    }
}

}  // namespace fuzz_world

namespace fuzz_world {

// Records from the input: as many as it fills (1 to `most`), its bytes as they stand, then the
// words that pick a record's part folded into their tables so that most records do something
// (a word with its top bit set is left as it is, so hostile values still come).
inline int32_t Fold(int32_t word, int32_t size, int32_t low = 0) {
    return word < 0 ? word : low + word % size;
}

inline std::vector<runtime::EventRecord> RecordsFrom(const uint8_t* data, size_t size,
                                                     size_t most) {
    using namespace runtime;
    static constexpr int32_t kKinds[] = {
        EVKIND_OBJECT,     EVKIND_OBJECT,     EVKIND_OBJECT,  EVKIND_ROUTE,
        EVKIND_ARRAY,      EVKIND_SCRIPT,     EVKIND_LAYER,   EVKIND_TILEMAP,
        EVKIND_LAYER_BY_Z, EVKIND_LAYER_BY_Y, EVKIND_EMITTER, EVKIND_EMITTER_DRAW_ONLY};
    static constexpr int32_t kStates[] = {0, EVSTATE_ERASED, EVSTATE_STOPPED, EVSTATE_ACTIVE};
    const size_t count =
        std::clamp<size_t>((size + EVENT_RECORD_SIZE - 1) / EVENT_RECORD_SIZE, 1, most);
    std::vector<EventRecord> records(count);
    std::memcpy(records.data(), data, std::min(size, count * EVENT_RECORD_SIZE));
    const int32_t events = static_cast<int32_t>(count);
    for (EventRecord& record : records) {
        record.SetState(kStates[uint32_t(record.State()) % 4]);
        record.SetKind(kKinds[uint32_t(record.Kind()) % std::size(kKinds)]);
        if (record.Kind() == EVKIND_SCRIPT) {
            for (int32_t n = 0; n < SCRIPT_LINE_COUNT; ++n) {
                ScriptLine line = ScriptView(record).Line(n);
                line.command = int32_t(uint32_t(line.command) % uint32_t(COMMAND_COUNT));
                for (int32_t* operand : {&line.a1, &line.a2, &line.a3, &line.a4})
                    *operand = Fold(*operand, 1024, -300);
                ScriptView(record).SetLine(n, line);
            }
        } else if (KindHasObjectHead(record.Kind()) || record.Kind() == EVKIND_TILEMAP) {
            const auto fold = [&](size_t offset, int32_t size, int32_t low = 0) {
                record.SetI32(offset, Fold(record.I32(offset), size, low));
            };
            fold(OBJ_MOTION_PATTERN, 12);
            fold(OBJ_dDrawFn, record.Kind() == EVKIND_TILEMAP ? 10 : 49);
            fold(OBJ_SCRIPT_EVENT, events);
            fold(OBJ_cPthEvt, events);
            fold(OBJ_ANIM_EVENT, events);
            fold(OBJ_dBMPID, 2);
            fold(OBJ_dLayer, 5, -1);
            fold(OBJ_CELLS_PER_ROW, 4, 1);
            fold(OBJ_CELL_WIDTH, 16, 1);
            fold(OBJ_CELL_HEIGHT, 16, 1);
            if (record.Kind() == EVKIND_TILEMAP) fold(TILEMAP_MAP_NUMBER, 2);
        } else if (KindIsEmitter(record.Kind())) {
            // Storage within what a frame can walk quickly.
            record.SetI32(EMITTER_SLOT_COUNT, Fold(record.I32(EMITTER_SLOT_COUNT), 64));
            record.SetI32(EMITTER_TRAIL_LENGTH, Fold(record.I32(EMITTER_TRAIL_LENGTH), 16));
        }
    }
    return records;
}

}  // namespace fuzz_world
