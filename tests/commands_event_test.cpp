/*
 * Checks the commands that reset, erase, stop and start events, write single fields of an event,
 * or ask for another scene. Nearly all tests build a fresh CommandScene per case, plant values in
 * the records that the command should not produce, run one script line and compare the raw fields
 * afterwards, so an untouched field is as visible as a written one. The reset tests call the
 * command function directly and share Disarrange, which readies event 3. The scene number and its
 * pending flag are globals outside the scene, so that test sets them before each case and again at
 * its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/event_state.h"
#include "commands/field_setters.h"
#include "runtime/event/object_body.h"
#include "runtime/shell/app_state.h"
#include "tests/script_fixture.h"

namespace {

using namespace runtime;
using test_support::CommandScene;

constexpr int32_t kSelf = CommandScene::kSelf;

// Defaulted equality compares all four numbers at once, so one expectation covers a whole
// rectangle.
struct Rect4 {
    int32_t x1, y1, x2, y2;
    friend bool operator==(const Rect4&, const Rect4&) = default;
};
// Only the first field's offset is passed; the other three are taken to follow it at 4-byte steps
// in the order x1, y1, x2, y2. A field moved out of that order in the record would make this read
// something else.
Rect4 RectAt(const EventRecord& e, size_t first) {
    return {e.I32(first), e.I32(first + 4), e.I32(first + 8), e.I32(first + 12)};
}
void SetRectAt(EventRecord& e, size_t first, Rect4 r) {
    e.SetI32(first, r.x1);
    e.SetI32(first + 4, r.y1);
    e.SetI32(first + 8, r.x2);
    e.SetI32(first + 12, r.y2);
}

// Event 3 with initial values and every field the reset writes set to something else.
void Disarrange(EventRecord& e) {
    // Three different numbers, one negative, so a swapped axis or a lost sign shows up in the
    // position after the reset.
    e.SetI32(OBJ_cInitX, 3);
    e.SetI32(OBJ_cInitY, -4);
    e.SetI32(OBJ_INIT_Z, 5);
    // 99.5 is no initial value of anything here, and the route cases rely on it too: a speed still
    // at 99.5 means the reset left it alone.
    for (const size_t f : {OBJ_cXpos, OBJ_cYpos, OBJ_cZpos, OBJ_cXnpos, OBJ_cYnpos, OBJ_cZnpos,
                           OBJ_cXadd, OBJ_cYadd, OBJ_cZadd, OBJ_cXlsadd, OBJ_cYlsadd, OBJ_cPtNSpd})
        e.SetF32(f, 99.5f);
    // The two animation numbers differ in width: OBJ_cNowAnm is 16 bits, OBJ_LAST_ANIM 32. A
    // negative start value checks that the sign survives the widening.
    e.SetI16(OBJ_INIT_ANIM, -2);
    e.SetI16(OBJ_cNowAnm, 9);
    e.SetI32(OBJ_LAST_ANIM, 9);
    // The reset reloads OBJ_cAnmCnt from this speed, so the counter must go from 0 to 7.
    e.SetI32(OBJ_cAnimSp, 7);
    e.SetI32(OBJ_cAnmCnt, 0);
    for (const size_t f : {OBJ_cPtNPoi, OBJ_cPtWait, OBJ_ROUTE_ORIGIN_X, OBJ_ROUTE_ORIGIN_Y})
        e.SetI16(f, 9);
    for (size_t k = 0; k < 4; ++k) e.SetI32(OBJ_WORK + 4 * k, 9);
    e.SetI16(OBJ_INIT_FRAME, 5);
    e.SetI16(OBJ_cNowFrm, 9);
    e.SetI32(OBJ_cScrCnt, 9);
    e.SetI32(OBJ_cNowFlg, 9);
    // Base cell, 16 x 16 at (8, 32). With animation data the drawn cell takes its top from here
    // but not its left edge: frame 5 is expected at x 16, not 24.
    SetRectAt(e, OBJ_BASE_X1, {8, 32, 24, 48});
    SetRectAt(e, OBJ_dDrawX1, {-1, -1, -1, -1});
    e.SetI32(OBJ_ANIM_EVENT, 1);
    e.SetI32(OBJ_CELLS_PER_ROW, 4);
    e.SetI32(OBJ_CELL_WIDTH, 16);
    e.SetI32(OBJ_CELL_HEIGHT, 16);
}

TEST(EventReset, PutsTheEventBackToItsInitialValues) {
    CommandScene scene;
    EventRecord& e = scene[3];
    Disarrange(e);
    // A reset restores values but does not start the event, so the state has to come through
    // unchanged.
    e.SetState(EVSTATE_STOPPED);
    // The path speed comes from the route event named here: 2.5 from event 6 must replace the
    // 99.5.
    e.SetI32(OBJ_cPthEvt, 6);
    scene[6].SetF32(ROUTE_START_SPEED, 2.5f);
    commands::EvCmdResetEvent(3, 0, 0, 0, 0);

    EXPECT_EQ(e.State(), EVSTATE_STOPPED);
    EXPECT_EQ(e.Kind(), EVKIND_OBJECT);
    for (const size_t f : {OBJ_cXpos, OBJ_cXnpos}) EXPECT_EQ(e.F32(f), 3.0f);
    for (const size_t f : {OBJ_cYpos, OBJ_cYnpos}) EXPECT_EQ(e.F32(f), -4.0f);
    for (const size_t f : {OBJ_cZpos, OBJ_cZnpos}) EXPECT_EQ(e.F32(f), 5.0f);
    for (const size_t f : {OBJ_cXadd, OBJ_cYadd, OBJ_cZadd, OBJ_cXlsadd, OBJ_cYlsadd})
        EXPECT_EQ(e.F32(f), 0.0f);
    EXPECT_EQ(e.F32(OBJ_cPtNSpd), 2.5f);
    EXPECT_EQ(e.I16(OBJ_cNowAnm), -2);
    EXPECT_EQ(e.I32(OBJ_LAST_ANIM), -2);
    EXPECT_EQ(e.I32(OBJ_cAnmCnt), 7);
    // The route point restarts at -1, unlike the wait and the origin, which restart at 0.
    EXPECT_EQ(e.I16(OBJ_cPtNPoi), -1);
    for (const size_t f : {OBJ_cPtWait, OBJ_ROUTE_ORIGIN_X, OBJ_ROUTE_ORIGIN_Y})
        EXPECT_EQ(e.I16(f), 0);
    // Four work words rather than a rectangle; RectAt is just a short way to read them. The first
    // restarts at 1. The extra parentheses keep the macro from splitting the braces at their
    // commas.
    EXPECT_EQ(RectAt(e, OBJ_WORK), (Rect4{1, 0, 0, 0}));
    EXPECT_EQ(e.I16(OBJ_cNowFrm), 5);
    EXPECT_EQ(e.I32(OBJ_cScrCnt), 1);
    EXPECT_EQ(e.I32(OBJ_cNowFlg), 0);
    // Frame 5 of a strip of 4 cells of 16 x 16: column 1, row 1 below cAnimY.
    EXPECT_EQ(RectAt(e, OBJ_dDrawX1), (Rect4{16, 48, 32, 64}));
}

TEST(EventReset, RouteSpeedAndSourceRectangleCases) {
    struct Case {
        const char* what;
        int32_t route;
        int32_t animEvent, cellsPerRow;
        float speed;
        Rect4 rect;
    };
    // One cell per row puts frame 5 in column 0, row 5: top 32 + 5 * 16 = 112. With 0 or fewer
    // cells per row no column can be worked out, so the old rectangle stays; without animation
    // data the row length does not matter and the base cell is copied.
    const Case cases[] = {
        {"no route keeps the speed", 0, 1, 4, 99.5f, {16, 48, 32, 64}},
        {"a route past the table", 99, 1, 4, 99.5f, {16, 48, 32, 64}},
        {"a negative route", -1, 1, 4, 99.5f, {16, 48, 32, 64}},
        {"an event that is no route", 3, 1, 4, 99.5f, {16, 48, 32, 64}},
        {"the scratch record", 8, 1, 4, 99.5f, {16, 48, 32, 64}},
        {"one cell per row", 0, 1, 1, 99.5f, {0, 112, 16, 128}},
        {"no cells per row keeps the rectangle", 0, 1, 0, 99.5f, {-1, -1, -1, -1}},
        {"negative cells per row keep it too", 0, 1, -4, 99.5f, {-1, -1, -1, -1}},
        {"no animation data: the base cell", 0, 0, 0, 99.5f, {8, 32, 24, 48}},
    };
    for (const Case& c : cases) {
        CommandScene scene;
        EventRecord& e = scene[3];
        Disarrange(e);
        e.SetI32(OBJ_cPthEvt, c.route);
        e.SetI32(OBJ_ANIM_EVENT, c.animEvent);
        e.SetI32(OBJ_CELLS_PER_ROW, c.cellsPerRow);
        // The scratch record is made a complete route with a speed of its own, so that only its
        // index, just past the table, can be the reason it is refused.
        scene[8].SetKind(EVKIND_ROUTE);
        scene[8].SetF32(ROUTE_START_SPEED, 1.0f);
        commands::EvCmdResetEvent(3, 0, 0, 0, 0);
        EXPECT_EQ(e.F32(OBJ_cPtNSpd), c.speed) << c.what;
        EXPECT_EQ(RectAt(e, OBJ_dDrawX1), c.rect) << c.what;
    }
}

// The last four members are what event 3 must hold afterwards; kOther, kCount and kActEvt there
// mean the field was not written.
struct StateCase {
    const char* what;
    int32_t kind, state;  // of event 3 before
    const char* line;
    int32_t afterState, nowFlg, scrCnt, actEvt;
};

TEST(EventStateCommands, EraseStopAndStart) {
    const int32_t kOther = 7, kCount = 5, kActEvt = -9;
    // Erasing an object sets cNowFlg to 2 with or without the reset argument. That argument zeroes
    // cScrCnt on erase and stop, while on start it gives the values of a full reset, cNowFlg 0 and
    // cScrCnt 1. Starting also records the caller in cActEvt. An event already in the wanted state
    // is left entirely alone, reset argument included.
    const StateCase cases[] = {
        {"erase", EVKIND_OBJECT, EVSTATE_ACTIVE, "EraseEvent 3", EVSTATE_ERASED, 2, kCount,
         kActEvt},
        {"erase with reset", EVKIND_OBJECT, EVSTATE_ACTIVE, "EraseEvent 3 1", EVSTATE_ERASED, 2, 0,
         kActEvt},
        {"erase the erased", EVKIND_OBJECT, EVSTATE_ERASED, "EraseEvent 3 1", EVSTATE_ERASED,
         kOther, kCount, kActEvt},
        {"stop with reset", EVKIND_OBJECT, EVSTATE_ACTIVE, "StopEvent 3 1", EVSTATE_STOPPED, kOther,
         0, kActEvt},
        {"stop the stopped", EVKIND_OBJECT, EVSTATE_STOPPED, "StopEvent 3 1", EVSTATE_STOPPED,
         kOther, kCount, kActEvt},
        {"start", EVKIND_OBJECT, EVSTATE_STOPPED, "StartEvent 3", EVSTATE_ACTIVE, kOther, kCount,
         kSelf},
        {"start with reset", EVKIND_OBJECT, EVSTATE_STOPPED, "StartEvent 3 1", EVSTATE_ACTIVE, 0, 1,
         kSelf},
        {"start from a variable", EVKIND_OBJECT, EVSTATE_ERASED, "StartEvent 0 0 i5",
         EVSTATE_ACTIVE, kOther, kCount, kSelf},
        {"start the active", EVKIND_OBJECT, EVSTATE_ACTIVE, "StartEvent 3 1", EVSTATE_ACTIVE,
         kOther, kCount, kActEvt},
        {"start outside the table", EVKIND_OBJECT, EVSTATE_STOPPED, "StartEvent 99 1",
         EVSTATE_STOPPED, kOther, kCount, kActEvt},
        {"start the scratch record", EVKIND_OBJECT, EVSTATE_STOPPED, "StartEvent 8 1",
         EVSTATE_STOPPED, kOther, kCount, kActEvt},
        {"a layer is an object", EVKIND_LAYER_BY_Y, EVSTATE_ACTIVE, "EraseEvent 3 1",
         EVSTATE_ERASED, 2, 0, kActEvt},
        {"other kinds change state only", EVKIND_ROUTE, EVSTATE_ACTIVE, "EraseEvent 3 1",
         EVSTATE_ERASED, kOther, kCount, kActEvt},
        {"other kinds are not reset", EVKIND_ARRAY, EVSTATE_STOPPED, "StartEvent 3 1",
         EVSTATE_ACTIVE, kOther, kCount, kActEvt},
    };
    for (const StateCase& c : cases) {
        CommandScene scene;
        EventRecord& e = scene[3];
        e.SetKind(c.kind);
        e.SetState(c.state);
        // Planted for the other kinds as well, where the words must survive because only the state
        // may change.
        e.SetI32(OBJ_cNowFlg, kOther);
        e.SetI32(OBJ_cScrCnt, kCount);
        e.SetI32(OBJ_cActEvt, kActEvt);
        scene.Set(kSelf, "i5", 3);
        scene.Run({c.line});
        EXPECT_EQ(e.State(), c.afterState) << c.what;
        EXPECT_EQ(e.I32(OBJ_cNowFlg), c.nowFlg) << c.what;
        EXPECT_EQ(e.I32(OBJ_cScrCnt), c.scrCnt) << c.what;
        EXPECT_EQ(e.I32(OBJ_cActEvt), c.actEvt) << c.what;
    }
}

// For an emitter the reset argument clears the ready flag instead of the script counter. Both
// kinds run with and without it, to show that stopping alone keeps the flag.
TEST(EventStateCommands, AnEmitterResetDerivesAgain) {
    for (const int32_t kind : {EVKIND_EMITTER, EVKIND_EMITTER_DRAW_ONLY}) {
        for (const bool reset : {false, true}) {
            CommandScene scene;
            scene[3].SetKind(kind);
            scene[3].SetI32(EMITTER_DERIVED_READY, 1);
            scene[3].SetI32(OBJ_cScrCnt, 5);  // the word means something else to an emitter
            scene.Run({reset ? "StopEvent 3 1" : "StopEvent 3"});
            EXPECT_EQ(scene[3].State(), EVSTATE_STOPPED);
            EXPECT_EQ(scene[3].I32(EMITTER_DERIVED_READY), reset ? 0 : 1) << kind;
            EXPECT_EQ(scene[3].I32(OBJ_cScrCnt), 5);
        }
    }
}

TEST(EventStateCommands, StartingSelfWithResetMidScript) {
    CommandScene scene;
    // Needed because starting an event that is already active does nothing, reset included.
    scene[kSelf].SetState(EVSTATE_STOPPED);
    scene[kSelf].SetI32(OBJ_cInitX, 12);
    scene.Set(kSelf, "cXpos", 40);
    scene.Run({"SetVar f0 cXpos", "StartEvent 0 1", "SetVar f1 cXpos", "AddVar i0 0 1.0"});
    // f0 holds the position before the reset and f1 the initial one, so it takes effect between
    // two lines. The script then carries on to i0, and the counter, set to 1 by the reset, stands
    // at 2 after the run.
    scene.ExpectVars(kSelf, "f0=40 f1=12 i0=1 cScrCnt=2", "start self");
    EXPECT_EQ(scene[kSelf].I32(OBJ_cActEvt), 0);  // self does not become its own activator
}

TEST(FieldSetters, PositionVelocityAndHitBox) {
    CommandScene scene;
    scene.Set(kSelf, "cXpos", 1);
    scene.Set(kSelf, "f0", 7.25f);
    // A named variable supplies x (f0, 7.25) while y comes from its literal. SetPosition writes
    // the new position and leaves cXpos at 1.
    scene.Run({"SetVelocity f0 0 0 0.5", "SetHitBox -8 -16 8 0", "SetPosition 0 0 120.5 -3.0"});
    scene.ExpectVars(kSelf, "cXnpos=120.5 cYnpos=-3 cXpos=1 cXadd=7.25 cYadd=0.5", "setters");
    EXPECT_EQ(RectAt(scene[kSelf], OBJ_cHitX1), (Rect4{-8, -16, 8, 0}));
}

TEST(FieldSetters, DrawRectangle) {
    struct Case {
        const char* line;
        Rect4 self, other;
    };
    const Rect4 base{10, 20, 26, 44}, before{-1, -1, -1, -1};
    // Naming i0 moves the rectangle to (i0, i1) and keeps the base size of 16 x 24: 32 + 16 = 48,
    // 16 + 24 = 40. Naming i2 and i3 replaces the size, and a negative one is taken as it is: 16 -
    // 3 = 13.
    const Case cases[] = {
        {"SetDrawRect 0", base, before},
        {"SetDrawRect 0 i0", {32, 16, 48, 40}, before},
        {"SetDrawRect 0 0 i2 i3", {10, 20, 15, 17}, before},
        {"SetDrawRect 0 i0 i2 i3", {32, 16, 37, 13}, before},
        {"SetDrawRect 3 i0", before, {32, 16, 48, 40}},
        {"SetDrawRect 99 i0", before, before},
        {"SetDrawRect 8 i0", before, before},
    };
    for (const Case& c : cases) {
        CommandScene scene;
        // Both events get the same rectangles, so the result tells which of them was written. The
        // variables are given to self alone, even when event 3 is the target.
        for (const int32_t e : {kSelf, 3}) {
            SetRectAt(scene[e], OBJ_BASE_X1, base);
            SetRectAt(scene[e], OBJ_dDrawX1, before);
        }
        scene.Assign(kSelf, "i0=32 i1=16 i2=5 i3=-3");
        scene.Run({c.line});
        EXPECT_EQ(RectAt(scene[kSelf], OBJ_dDrawX1), c.self) << c.line;
        EXPECT_EQ(RectAt(scene[3], OBJ_dDrawX1), c.other) << c.line;
    }
}

TEST(FieldSetters, DrawRectangleOfAnEmitterSetsOnlyItsActiveClip) {
    CommandScene scene;
    EventRecord& emitter = scene[3];
    emitter.SetKind(EVKIND_EMITTER);
    SetRectAt(emitter, EMITTER_CLIP_X1, {1, 2, 11, 22});
    SetRectAt(emitter, EMITTER_ACTIVE_CLIP_X1, {-1, -1, -1, -1});
    SetRectAt(emitter, OBJ_dDrawX1, {-1, -1, -1, -1});
    scene.Assign(kSelf, "i0=32 i1=16");
    // The 10 x 20 clip moves to (32, 16), giving 42 and 36 as its far corner. The clip itself is
    // only read, which is why the next call without a position can bring it back.
    scene.Run({"SetDrawRect 3 i0"});
    EXPECT_EQ(RectAt(emitter, EMITTER_ACTIVE_CLIP_X1), (Rect4{32, 16, 42, 36}));
    EXPECT_EQ(RectAt(emitter, EMITTER_CLIP_X1), (Rect4{1, 2, 11, 22}));
    EXPECT_EQ(RectAt(emitter, OBJ_dDrawX1), (Rect4{-1, -1, -1, -1}));
    scene.Run({"SetDrawRect 3"});
    EXPECT_EQ(RectAt(emitter, EMITTER_ACTIVE_CLIP_X1), (Rect4{1, 2, 11, 22}));
}

TEST(FieldSetters, LabelCharacter) {
    struct Case {
        const char* line;
        int32_t event;
        size_t at;
        uint8_t byte;
    };
    const Case cases[] = {
        {"SetLabelChar 0 0 321", kSelf, 0, 65},  // the low 8 bits
        {"SetLabelChar 11 i0", kSelf, 11, 'B'},   {"SetLabelChar 4 0 -1 3", 3, 4, 0xFF},
        {"SetLabelChar 12 0 65", kSelf, 12, '.'},  // outside the label: the next word stays
        {"SetLabelChar -1 0 65", kSelf, 0, '.'},  {"SetLabelChar 0 0 65 99", kSelf, 0, '.'},
    };
    for (const Case& c : cases) {
        CommandScene scene;
        // Four bytes past the label are filled too, so a write at index 12 would be seen.
        for (const int32_t e : {kSelf, 3})
            for (size_t k = 0; k < OBJ_LABEL_SIZE + 4; ++k) scene[e].Body()[OBJ_LABEL + k] = '.';
        scene.Set(kSelf, "i0", 'B');
        scene.Run({c.line});
        EXPECT_EQ(scene[c.event].Body()[OBJ_LABEL + c.at], c.byte) << c.line;
    }
}

TEST(SceneChange, RequestsTheSceneByNumberOrVariable) {
    struct Case {
        const char* line;
        int32_t scene;  // the scene requested, 0 for none
    };
    // A named variable wins over the literal, even when its value is refused: 5 with f1 at -4
    // requests nothing. Zero and negative numbers leave both globals as they were.
    const Case cases[] = {
        {"ChangeScene 3", 3}, {"ChangeScene 7 f0", 2},  // f0 holds 2.9: truncated
        {"ChangeScene 0", 0}, {"ChangeScene -2", 0},   {"ChangeScene 5 f1", 0},  // f1 -4
    };
    for (const Case& c : cases) {
        CommandScene scene;
        scene.Assign(kSelf, "f0=2.9 f1=-4");
        g_sceneNumber = 1;
        g_sceneLoadPending = 0;
        scene.Run({c.line});
        EXPECT_EQ(g_sceneNumber, c.scene != 0 ? c.scene : 1) << c.line;
        EXPECT_EQ(g_sceneLoadPending, c.scene != 0 ? 1 : 0) << c.line;
    }
    // These globals outlive the scene; a load left pending would carry over into later tests of
    // the same program.
    g_sceneNumber = 1;
    g_sceneLoadPending = 0;
}

}  // namespace
