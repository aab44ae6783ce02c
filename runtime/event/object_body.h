// The object body: the layout that objects, layers and tile maps share (kinds 1, 11-14).
// Offsets count from the start of the body; event data and save files store it unchanged, so
// every word below, reserved ones included, is part of those formats. Fields named after a
// script variable carry its name; the head fields without a variable are in event_record.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/event/event_record.h"

namespace runtime {

inline constexpr size_t OBJ_cInitX = 0x000;          // int32
inline constexpr size_t OBJ_cInitY = 0x004;          // int32
inline constexpr size_t OBJ_cHitRan = 0x00C;         // int32
inline constexpr size_t OBJ_cParent = 0x010;         // int32, parent index minus own index
inline constexpr size_t OBJ_cMAngle = 0x014;         // int32
inline constexpr size_t OBJ_cMSpeed = 0x018;         // float
inline constexpr size_t OBJ_dLayer = 0x020;          // int32
inline constexpr size_t OBJ_cHitDir = 0x024;         // int32
inline constexpr size_t OBJ_cActEvt = 0x028;         // int32
inline constexpr size_t OBJ_cDataCp = 0x03C;         // int32
inline constexpr size_t OBJ_cXpos = 0x044;           // float
inline constexpr size_t OBJ_cYpos = 0x048;           // float
inline constexpr size_t OBJ_cZpos = 0x04C;           // float
inline constexpr size_t OBJ_cXnpos = 0x050;          // float
inline constexpr size_t OBJ_cYnpos = 0x054;          // float
inline constexpr size_t OBJ_cZnpos = 0x058;          // float
inline constexpr size_t OBJ_dSXsiz = 0x05C;          // float
inline constexpr size_t OBJ_dSYsiz = 0x060;          // float
inline constexpr size_t OBJ_BASE_Y1 = 0x068;         // int32, script variable cAnimY
inline constexpr size_t OBJ_cNowAnm = 0x078;         // int16
inline constexpr size_t OBJ_cNowFrm = 0x07C;         // int16
inline constexpr size_t OBJ_cAnimSp = 0x080;         // int32
inline constexpr size_t OBJ_dAngle = 0x084;          // int32
inline constexpr size_t OBJ_dDwType = 0x088;         // int32
inline constexpr size_t OBJ_dFallSp = 0x08C;         // int32
inline constexpr size_t OBJ_cPthEvt = 0x090;         // int32
inline constexpr size_t OBJ_cPtNSpd = 0x094;         // float
inline constexpr size_t OBJ_cPtNPoi = 0x098;         // int16
inline constexpr size_t OBJ_cPtWait = 0x09A;         // int16
inline constexpr size_t OBJ_dWaveWt = 0x0A0;         // int32, also dTilXSp
inline constexpr size_t OBJ_dWaveSz = 0x0A4;         // int32, also dTilYSp
inline constexpr size_t OBJ_dWaveSp = 0x0A8;         // int32, also dDwSize and cTexRev
inline constexpr size_t OBJ_dWaveMd = 0x0AC;         // int32, also dLineIv
inline constexpr size_t OBJ_dGapSz = 0x0B0;          // int32
inline constexpr size_t OBJ_dBlend = 0x0B4;          // int32
inline constexpr size_t OBJ_dZoom = 0x0B8;           // float
inline constexpr size_t OBJ_dDrawFn = 0x0BC;         // int32
inline constexpr size_t OBJ_dBMPID = 0x0C0;          // int32
inline constexpr size_t OBJ_cXadd = 0x0D4;           // float
inline constexpr size_t OBJ_cYadd = 0x0D8;           // float
inline constexpr size_t OBJ_cZadd = 0x0DC;           // float
inline constexpr size_t OBJ_RESERVED_E0 = 0x0E0;     // 2 x int32
inline constexpr size_t OBJ_f0 = 0x0E8;              // 12 x float, fk at +4k
inline constexpr size_t OBJ_cRetVal = 0x120;         // int32
inline constexpr size_t OBJ_cAnmCnt = 0x128;         // int32
inline constexpr size_t OBJ_cHitEvt = 0x12C;         // int32
inline constexpr size_t OBJ_cHitX1 = 0x130;          // int32
inline constexpr size_t OBJ_cHitY1 = 0x134;          // int32
inline constexpr size_t OBJ_cHitX2 = 0x138;          // int32
inline constexpr size_t OBJ_cHitY2 = 0x13C;          // int32
inline constexpr size_t OBJ_cScrCnt = 0x140;         // int32
inline constexpr size_t OBJ_cNowFlg = 0x144;         // int32
inline constexpr size_t OBJ_b0 = 0x148;              // 64 x int32, bk at +4k
inline constexpr size_t OBJ_i0 = 0x248;              // 64 x int32
inline constexpr size_t OBJ_l0 = 0x348;              // 32 x int32
inline constexpr size_t OBJ_RESERVED_3C8 = 0x3C8;    // int32
inline constexpr size_t OBJ_dDrawX1 = 0x3E0;         // int32
inline constexpr size_t OBJ_dDrawY1 = 0x3E4;         // int32
inline constexpr size_t OBJ_dDrawX2 = 0x3E8;         // int32
inline constexpr size_t OBJ_dDrawY2 = 0x3EC;         // int32
inline constexpr size_t OBJ_cXlsadd = 0x3F0;         // float
inline constexpr size_t OBJ_cYlsadd = 0x3F4;         // float
inline constexpr size_t OBJ_dXdwpos = 0x3F8;         // float
inline constexpr size_t OBJ_dYdwpos = 0x3FC;         // float

inline constexpr size_t OBJ_F_COUNT = 12;
inline constexpr size_t OBJ_B_COUNT = 64;
inline constexpr size_t OBJ_I_COUNT = 64;
inline constexpr size_t OBJ_L_COUNT = 32;

namespace object_body_layout {

// Every word of the body in order, with its width: the layout must cover the body exactly,
// each word aligned to its width, or a field would overlap its neighbour in files.
struct Word {
    size_t offset;
    size_t size;
};
// clang-format off
inline constexpr Word kWords[] = {
    {OBJ_cInitX, 4}, {OBJ_cInitY, 4}, {OBJ_INIT_Z, 4}, {OBJ_cHitRan, 4}, {OBJ_cParent, 4},
    {OBJ_cMAngle, 4}, {OBJ_cMSpeed, 4}, {OBJ_SORT_LINK, 4}, {OBJ_dLayer, 4}, {OBJ_cHitDir, 4},
    {OBJ_cActEvt, 4}, {OBJ_WORK, 16}, {OBJ_cDataCp, 4}, {OBJ_LAST_ANIM, 4}, {OBJ_cXpos, 4},
    {OBJ_cYpos, 4}, {OBJ_cZpos, 4}, {OBJ_cXnpos, 4}, {OBJ_cYnpos, 4}, {OBJ_cZnpos, 4},
    {OBJ_dSXsiz, 4}, {OBJ_dSYsiz, 4}, {OBJ_BASE_X1, 4}, {OBJ_BASE_Y1, 4}, {OBJ_BASE_X2, 4},
    {OBJ_BASE_Y2, 4}, {OBJ_ANIM_EVENT, 4}, {OBJ_cNowAnm, 2}, {OBJ_INIT_ANIM, 2},
    {OBJ_cNowFrm, 2}, {OBJ_INIT_FRAME, 2}, {OBJ_cAnimSp, 4}, {OBJ_dAngle, 4}, {OBJ_dDwType, 4},
    {OBJ_dFallSp, 4}, {OBJ_cPthEvt, 4}, {OBJ_cPtNSpd, 4}, {OBJ_cPtNPoi, 2}, {OBJ_cPtWait, 2},
    {OBJ_ROUTE_ORIGIN_X, 2}, {OBJ_ROUTE_ORIGIN_Y, 2}, {OBJ_dWaveWt, 4}, {OBJ_dWaveSz, 4},
    {OBJ_dWaveSp, 4}, {OBJ_dWaveMd, 4}, {OBJ_dGapSz, 4}, {OBJ_dBlend, 4}, {OBJ_dZoom, 4},
    {OBJ_dDrawFn, 4}, {OBJ_dBMPID, 4}, {OBJ_CELLS_PER_ROW, 4}, {OBJ_CELL_WIDTH, 4},
    {OBJ_CELL_HEIGHT, 4}, {OBJ_MOTION_PATTERN, 4}, {OBJ_cXadd, 4}, {OBJ_cYadd, 4},
    {OBJ_cZadd, 4}, {OBJ_RESERVED_E0, 8}, {OBJ_f0, 4 * OBJ_F_COUNT}, {OBJ_SCRIPT_EVENT, 4},
    {OBJ_PC, 4}, {OBJ_cRetVal, 4}, {OBJ_LINKED_FRAME, 4}, {OBJ_cAnmCnt, 4}, {OBJ_cHitEvt, 4},
    {OBJ_cHitX1, 4}, {OBJ_cHitY1, 4}, {OBJ_cHitX2, 4}, {OBJ_cHitY2, 4}, {OBJ_cScrCnt, 4},
    {OBJ_cNowFlg, 4}, {OBJ_b0, 4 * OBJ_B_COUNT}, {OBJ_i0, 4 * OBJ_I_COUNT},
    {OBJ_l0, 4 * OBJ_L_COUNT}, {OBJ_RESERVED_3C8, 4}, {OBJ_LABEL, OBJ_LABEL_SIZE},
    {OBJ_CENTRE_X, 4}, {OBJ_CENTRE_Y, 4}, {OBJ_dDrawX1, 4}, {OBJ_dDrawY1, 4}, {OBJ_dDrawX2, 4},
    {OBJ_dDrawY2, 4}, {OBJ_cXlsadd, 4}, {OBJ_cYlsadd, 4}, {OBJ_dXdwpos, 4}, {OBJ_dYdwpos, 4},
    {BODY_KIND, 4},
};
// clang-format on

constexpr bool CoversBodyExactly() {
    size_t next = 0;
    for (const Word& word : kWords) {
        const size_t align = word.size == 2 ? 2 : 4;
        if (word.offset != next || word.offset % align != 0) return false;
        next = word.offset + word.size;
    }
    return next == EVENT_BODY_SIZE;
}
static_assert(CoversBodyExactly(), "object body words must be contiguous, aligned, 1028 bytes");

}  // namespace object_body_layout

}  // namespace runtime
