// The one list of script variables: numbers, names, storage and accessors. The name table and
// the accessors that the two init functions store are generated from it at compile time.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine/d3d/d3d.h"
#include "engine/draw/screen.h"
#include "runtime/event/event_update.h"
#include "runtime/event/object_body.h"
#include "runtime/shell/app_state.h"
#include "runtime/shell/display_choice.h"
#include "runtime/shell/frame_state.h"
#include "runtime/shell/options.h"
#include "runtime/shell/window_state.h"
#include "runtime/vars/event_vars.h"
#include "runtime/vars/system_vars.h"
#include "runtime/vars/var_rules.h"
#include "runtime/vars/vars.h"

namespace runtime {

// Fills the slot of every free number, so ReadVar can call what it finds there without a null
// test. It never touches the body.
float GetVarDefault(const uint8_t*) { return 0.0f; }
// Drops the value, so a script that writes a read-only or free number changes nothing and needs no
// check of its own before the call.
void NoOp(uint8_t*, float) {}

namespace {

using namespace vars;
using enum VarType;

// A body word can be readable by scripts and still closed to their writes, as cXlsadd and cYlsadd
// are; RO makes SetterOf choose NoOp for such a word.
enum Access : uint8_t { RO, RW };
// Negative because 0 is a valid body offset. VarInfo reports the same -1 to callers.
constexpr int16_t NO_WORD = -1;

// One variable, or a run of `count` variables named name0, name1, ... on consecutive words.
struct VarDescriptor {
    int16_t first;
    // At 1 the name is taken as it stands; above 1 it is a prefix and each name gets its index
    // appended.
    int16_t count;
    const char* name;
    // Selects the load and store rule of a plain word through WordType. For a variable with its
    // own accessors it is just what DescribeVar reports.
    VarType type;
    int16_t offset;  // body word that holds the value as read, or NO_WORD
    Access access;
    VarGetter get;         // nullptr: the plain getter of the word (none without a word)
    VarSetter set;         // nullptr: the plain setter of the word (none without a word)
    bool globals = false;  // a run over g_globalVars instead of body words
};

// A body word read and written by the plain rules.
constexpr VarDescriptor Word(int n, const char* name, VarType type, size_t offset,
                             Access access = RW) {
    // The casts are needed because braces reject a narrowing conversion. Offsets stay inside the
    // 1028-byte body, so they fit 16 bits.
    return {int16_t(n), 1, name, type, int16_t(offset), access, nullptr, nullptr};
}
// Element k has number first + k and lies 4 * k bytes after offset: in the run of f variables, f2
// is number 402 at OBJ_f0 + 8. ListIsSound therefore refuses runs of 2-byte words.
constexpr VarDescriptor Run(int first, int count, const char* prefix, VarType type, size_t offset) {
    return {int16_t(first), int16_t(count), prefix, type, int16_t(offset), RW, nullptr, nullptr};
}
// Accessors of its own; without a setter the variable is read-only.
constexpr VarDescriptor Computed(int n, const char* name, VarType type, VarGetter get,
                                 VarSetter set = nullptr) {
    // Without a word in the row, PlainWords leaves the entry empty and ReadVar and WriteVar go
    // through the accessor call. Access follows from the setter, so the two cannot disagree.
    return {int16_t(n), 1, name, type, NO_WORD, set != nullptr ? RW : RO, get, set};
}
// A body word with the plain getter and a setter that does more.
constexpr VarDescriptor WordSetBy(int n, const char* name, VarType type, size_t offset,
                                  VarSetter set) {
    // Reads can still take the inline path of ReadVar, since the getter is the plain one; writes
    // have to reach the setter, so PlainWords leaves out the setter side.
    return {int16_t(n), 1, name, type, int16_t(offset), RW, nullptr, set};
}
// The global integers, plain read-write words of g_globalVars.
constexpr VarDescriptor GlobalRun(int first, int count, const char* prefix) {
    // The offset stays NO_WORD because these values do not live in the event body; the flag makes
    // SpecsByNumber record the index into g_globalVars instead.
    return {int16_t(first), int16_t(count), prefix, Int32, NO_WORD, RW, nullptr, nullptr, true};
}

// In number order; numbers missing here are free.
constexpr VarDescriptor kVarList[] = {
    Word(1, "cRetVal", Int32, OBJ_cRetVal),
    Word(2, "cAnmCnt", Int32, OBJ_cAnmCnt),
    WordSetBy(3, "cAnimY", Int32, OBJ_BASE_Y1, &SetVar_cAnimY),
    Word(4, "cNowFlg", Int32, OBJ_cNowFlg),
    Word(5, "cHitEvt", Int32, OBJ_cHitEvt),
    Word(6, "cScrCnt", Int32, OBJ_cScrCnt),
    Computed(7, "dHalfAB", Flag, &GetVar_dHalfAB, &SetVar_dHalfAB),
    Computed(8, "cNowSt", Int32, &GetVar_cNowSt, &SetVar_cNowSt),
    Computed(9, "cEvtID", Int32, &GetVar_cEvtID),
    Word(10, "cXpos", Float, OBJ_cXpos),
    Word(11, "cYpos", Float, OBJ_cYpos),
    Word(12, "cZpos", Float, OBJ_cZpos),
    Word(13, "cXnpos", Float, OBJ_cXnpos),
    Word(14, "cYnpos", Float, OBJ_cYnpos),
    Word(15, "cZnpos", Float, OBJ_cZnpos),
    Word(16, "dSXsiz", Float, OBJ_dSXsiz),
    Word(17, "dSYsiz", Float, OBJ_dSYsiz),
    Word(18, "cXadd", Float, OBJ_cXadd),
    Word(19, "cYadd", Float, OBJ_cYadd),
    Word(20, "cZadd", Float, OBJ_cZadd),
    Word(21, "cNowAnm", Int16, OBJ_cNowAnm),
    Word(22, "cNowFrm", Int16, OBJ_cNowFrm),
    Word(23, "cAnimSp", Int32, OBJ_cAnimSp),
    Word(24, "dAngle", Int32, OBJ_dAngle),
    Word(25, "dDwType", Int32, OBJ_dDwType),
    Word(26, "dFallSp", Int32, OBJ_dFallSp),
    Word(27, "dWaveWt", Int32, OBJ_dWaveWt),
    Word(28, "dWaveSz", Int32, OBJ_dWaveSz),
    Word(29, "dWaveSp", Int32, OBJ_dWaveSp),
    Word(30, "dWaveMd", Int32, OBJ_dWaveMd),
    Word(31, "dTilXSp", Int32, OBJ_dWaveWt),
    Word(32, "dTilYSp", Int32, OBJ_dWaveSz),
    Word(33, "dDwSize", Int32, OBJ_dWaveSp),
    Word(34, "dLineIv", Int32, OBJ_dWaveMd),
    Word(35, "dGapSz", Int32, OBJ_dGapSz),
    Word(36, "dBlend", Int32, OBJ_dBlend),
    Word(37, "dZoom", Float, OBJ_dZoom),
    Word(38, "cXlsadd", Float, OBJ_cXlsadd, RO),
    Word(39, "cYlsadd", Float, OBJ_cYlsadd, RO),
    Word(40, "dXdwpos", Float, OBJ_dXdwpos),
    Word(41, "dYdwpos", Float, OBJ_dYdwpos),
    Word(42, "dDrawFn", Int32, OBJ_dDrawFn),
    Word(43, "cHitX1", Int32, OBJ_cHitX1),
    Word(44, "cHitY1", Int32, OBJ_cHitY1),
    Word(45, "cHitX2", Int32, OBJ_cHitX2),
    Word(46, "cHitY2", Int32, OBJ_cHitY2),
    Computed(47, "cCentX", Float, &GetVar_cCentX, &SetVar_cCentX),
    Computed(48, "cCentY", Float, &GetVar_cCentY, &SetVar_cCentY),
    Computed(49, "cCentnX", Float, &GetVar_cCentnX, &SetVar_cCentnX),
    Computed(50, "cCentnY", Float, &GetVar_cCentnY, &SetVar_cCentnY),
    Computed(51, "dCentdX", Float, &GetVar_dCentdX),
    Computed(52, "dCentdY", Float, &GetVar_dCentdY),
    Word(53, "cMAngle", Int32, OBJ_cMAngle),
    Word(54, "cMSpeed", Float, OBJ_cMSpeed),
    Computed(55, "cParID", Int32, &GetVar_cParID, &SetVar_cParID),
    Word(56, "dLayer", Int32, OBJ_dLayer),
    Word(57, "dBMPID", Int32, OBJ_dBMPID),
    Word(58, "cHitDir", Int32, OBJ_cHitDir),
    Word(59, "cParent", Int32, OBJ_cParent),
    Word(60, "cHitRan", Int32, OBJ_cHitRan),
    Word(61, "dDrawX1", Int32, OBJ_dDrawX1),
    Word(62, "dDrawY1", Int32, OBJ_dDrawY1),
    Word(63, "dDrawX2", Int32, OBJ_dDrawX2),
    Word(64, "dDrawY2", Int32, OBJ_dDrawY2),
    Word(65, "cDataCp", Int32, OBJ_cDataCp),
    Word(66, "cInitX", Int32, OBJ_cInitX),
    Word(67, "cInitY", Int32, OBJ_cInitY),
    Word(68, "cActEvt", Int32, OBJ_cActEvt),
    Word(69, "cTexRev", Int32, OBJ_dWaveSp),
    Computed(70, "sMse_LC", Flag, &GetFieldFlag<g_mouseButtons, &MouseButtons::leftClicked>),
    Computed(71, "sMse_RC", Flag, &GetFieldFlag<g_mouseButtons, &MouseButtons::rightClicked>),
    Computed(72, "sMse_LP", Flag, &GetFieldFlag<g_mouseButtons, &MouseButtons::leftHeld>),
    Computed(73, "sMse_RP", Flag, &GetFieldFlag<g_mouseButtons, &MouseButtons::rightHeld>),
    Computed(74, "sMse_LD", Flag, &GetFieldFlag<g_mouseButtons, &MouseButtons::leftDouble>),
    Computed(75, "sMse_RD", Flag, &GetFieldFlag<g_mouseButtons, &MouseButtons::rightDouble>),
    Computed(76, "sMse_X", Int32, &GetInt<sMse_X>, &SetVar_sMse_X),
    Computed(77, "sMse_Y", Int32, &GetInt<sMse_Y>, &SetVar_sMse_Y),
    Computed(78, "sMse_IS", Flag, &GetVar_sMse_IS, &SetVar_sMse_IS),
    Computed(80, "sKArJ_U", Flag, &GetCombinedDirection<&VirtualPad::up, &HeldKeys::up, 1, -1>),
    Computed(81, "sKArJ_R", Flag,
             &GetCombinedDirection<&VirtualPad::right, &HeldKeys::right, 0, 1>),
    Computed(82, "sKArJ_D", Flag, &GetCombinedDirection<&VirtualPad::down, &HeldKeys::down, 1, 1>),
    Computed(83, "sKArJ_L", Flag, &GetCombinedDirection<&VirtualPad::left, &HeldKeys::left, 0, -1>),
    Computed(84, "sKeyJSp", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::space>),
    Computed(85, "sKJB1Sh", Flag, &GetCombinedButton<&VirtualPad::button1, &HeldKeys::shift, 1>),
    Computed(86, "sKJB2_Z", Flag, &GetCombinedButton<&VirtualPad::button2, &HeldKeys::z, 2>),
    Computed(87, "sKJB3_X", Flag, &GetCombinedButton<&VirtualPad::button3, &HeldKeys::x, 3>),
    Computed(88, "sKJB4_C", Flag, &GetCombinedButton<&VirtualPad::button4, &HeldKeys::c, 4>),
    Computed(89, "sSleepW", Int32, &GetInt<g_sleepMode>, &SetVar_sSleepW),
    Computed(90, "sFpsDat", Float, &GetFloat<g_fps>),
    Computed(91, "sRfMode", Int32, &GetInt<nkDraw::g_refreshMode>, &SetVar_sRfMode),
    Computed(92, "sScrOut", Int32, &GetInt<sScrOut>, &SetInt<sScrOut>),
    Computed(93, "sRefrsh", Int32, &GetInt<g_frameLimiter>, &SetInt<g_frameLimiter>),
    Computed(94, "sScene", Int32, &GetInt<g_sceneNumber>),
    Computed(95, "sFrmSkp", Int32, &GetInt<g_frameSkipOn>, &SetInt<g_frameSkipOn>),
    Computed(96, "sLoadIf", Int32, &GetInt<g_showLoadingText>, &SetInt<g_showLoadingText>),
    Computed(97, "sHitCom", Float, &GetFloat<sHitCom>, &SetFloat<sHitCom>),
    Computed(98, "sSleepT", Int32, &GetInt<g_frameInterval>),
    Computed(99, "s3DFlg", Flag, &GetFlag<nk4D::g_use3D>),
    Run(100, int(OBJ_B_COUNT), "b", Int32, OBJ_b0),
    WordSetBy(180, "cPthEvt", Int32, OBJ_cPthEvt, &SetVar_cPthEvt),
    Word(181, "cPtNPoi", Int16, OBJ_cPtNPoi),
    Word(182, "cPtNSpd", Float, OBJ_cPtNSpd),
    Word(183, "cPtWait", Int16, OBJ_cPtWait),
    Computed(184, "cZXnpos", Float, &GetVar_cZXnpos),
    Computed(185, "cZYnpos", Float, &GetVar_cZYnpos),
    Computed(186, "dZXdpos", Float, &GetVar_dZXdpos),
    Computed(187, "dZYdpos", Float, &GetVar_dZYdpos),
    Run(200, int(OBJ_I_COUNT), "i", Int32, OBJ_i0),
    Run(300, int(OBJ_L_COUNT), "l", Int32, OBJ_l0),
    Run(400, int(OBJ_F_COUNT), "f", Float, OBJ_f0),
    GlobalRun(500, GLOBAL_VAR_COUNT, "g"),
    Computed(600, "sKArwU", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::up>),
    Computed(601, "sKArwR", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::right>),
    Computed(602, "sKArwD", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::down>),
    Computed(603, "sKArwL", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::left>),
    Computed(604, "sKeySp", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::space>),
    Computed(605, "sKeySh", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::shift>),
    Computed(606, "sKey_Z", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::z>),
    Computed(607, "sKey_X", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::x>),
    Computed(608, "sKey_C", Flag, &GetFieldFlag<g_heldKeys, &HeldKeys::c>),
    Computed(610, "sJ1_U", Flag, &GetPadDirection<1, 1, -1>),
    Computed(611, "sJ1_R", Flag, &GetPadDirection<1, 0, 1>),
    Computed(612, "sJ1_D", Flag, &GetPadDirection<1, 1, 1>),
    Computed(613, "sJ1_L", Flag, &GetPadDirection<1, 0, -1>),
    Computed(615, "sJ1_B1", Flag, &GetPadButton<1, 1>),
    Computed(616, "sJ1_B2", Flag, &GetPadButton<1, 2>),
    Computed(617, "sJ1_B3", Flag, &GetPadButton<1, 3>),
    Computed(618, "sJ1_B4", Flag, &GetPadButton<1, 4>),
    Computed(619, "sJ1_BNO", Int32, &GetPadButtonNumber<1>),
    Computed(620, "sJ2_U", Flag, &GetPadDirection<2, 1, -1>),
    Computed(621, "sJ2_R", Flag, &GetPadDirection<2, 0, 1>),
    Computed(622, "sJ2_D", Flag, &GetPadDirection<2, 1, 1>),
    Computed(623, "sJ2_L", Flag, &GetPadDirection<2, 0, -1>),
    Computed(625, "sJ2_B1", Flag, &GetPadButton<2, 1>),
    Computed(626, "sJ2_B2", Flag, &GetPadButton<2, 2>),
    Computed(627, "sJ2_B3", Flag, &GetPadButton<2, 3>),
    Computed(628, "sJ2_B4", Flag, &GetPadButton<2, 4>),
    Computed(629, "sJ2_BNO", Int32, &GetPadButtonNumber<2>),
    Computed(630, "sScreen", Int32, &GetVar_sScreen, &SetVar_sScreen),
    Computed(631, "sReload", Flag, &GetFlag<g_startedWithReload>, &SetFlag<g_startedWithReload>),
    Computed(632, "sColor", Flag, &GetFlag<g_color32>, &SetVar_sColor),
    Computed(633, "sSndVol", Float, &GetVar_sSndVol, &SetVar_sSndVol),
    Computed(634, "sAudVol", Float, &GetVar_sAudVol, &SetVar_sAudVol),
    Computed(640, "sJ1P_X", Int32, &GetPadAxis<1, 0>),
    Computed(641, "sJ1P_Y", Int32, &GetPadAxis<1, 1>),
    Computed(642, "sJ1P_Z", Int32, &GetPadAxis<1, 2>),
    Computed(643, "sJ1R_X", Int32, &GetPadAxis<1, 3>),
    Computed(644, "sJ1R_Y", Int32, &GetPadAxis<1, 4>),
    Computed(645, "sJ1R_Z", Int32, &GetPadAxis<1, 5>),
    Computed(646, "sJ1SL1", Int32, &GetPadAxis<1, 6>),
    Computed(647, "sJ1SL2", Int32, &GetPadAxis<1, 7>),
    Computed(648, "sJ1PV1", Int32, &GetPadAxis<1, 8>),
    Computed(649, "sJ1PV2", Int32, &GetPadAxis<1, 9>),
    Computed(650, "sJ2P_X", Int32, &GetPadAxis<2, 0>),
    Computed(651, "sJ2P_Y", Int32, &GetPadAxis<2, 1>),
    Computed(652, "sJ2P_Z", Int32, &GetPadAxis<2, 2>),
    Computed(653, "sJ2R_X", Int32, &GetPadAxis<2, 3>),
    Computed(654, "sJ2R_Y", Int32, &GetPadAxis<2, 4>),
    Computed(655, "sJ2R_Z", Int32, &GetPadAxis<2, 5>),
    Computed(656, "sJ2SL1", Int32, &GetPadAxis<2, 6>),
    Computed(657, "sJ2SL2", Int32, &GetPadAxis<2, 7>),
    Computed(658, "sJ2PV1", Int32, &GetPadAxis<2, 8>),
    Computed(659, "sJ2PV2", Int32, &GetPadAxis<2, 9>),
    Computed(660, "sTr_U", Flag, &GetTrigger<&HoldCounters::up>),
    Computed(661, "sTr_R", Flag, &GetTrigger<&HoldCounters::right>),
    Computed(662, "sTr_D", Flag, &GetTrigger<&HoldCounters::down>),
    Computed(663, "sTr_L", Flag, &GetTrigger<&HoldCounters::left>),
    Computed(664, "sTrSp", Flag, &GetTrigger<&HoldCounters::space>),
    Computed(665, "sTrB1Sh", Flag, &GetTrigger<&HoldCounters::button1>),
    Computed(666, "sTrB2_Z", Flag, &GetTrigger<&HoldCounters::button2>),
    Computed(667, "sTrB3_X", Flag, &GetTrigger<&HoldCounters::button3>),
    Computed(668, "sTrB4_C", Flag, &GetTrigger<&HoldCounters::button4>),
    Computed(670, "sCt_U", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::up>),
    Computed(671, "sCt_R", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::right>),
    Computed(672, "sCt_D", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::down>),
    Computed(673, "sCt_L", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::left>),
    Computed(674, "sCtSp", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::space>),
    Computed(675, "sCtB1Sh", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::button1>),
    Computed(676, "sCtB2_Z", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::button2>),
    Computed(677, "sCtB3_X", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::button3>),
    Computed(678, "sCtB4_C", Int32, &GetFieldInt<g_holdCounters, &HoldCounters::button4>),
};

// The list by number: one entry per variable number.
struct VarRow {
    // Starts as all NUL. The code that fills it copies characters without a terminator and relies
    // on this.
    char name[VAR_NAME_SIZE] = {};
    VarType type = None;
    int16_t offset = NO_WORD;
    // Tells a used number from a free one. The text of the name cannot serve for that, since free
    // numbers carry a printable "---".
    bool named = false;
    bool writable = false;
    // Set just for variables with accessors of their own. Null means that GetterOf picks the plain
    // getter or the default, and InfoOf reads it as not computed.
    VarGetter get = nullptr;
    VarSetter set = nullptr;
    int16_t global = -1;  // the index into g_globalVars, or -1
};

// Usable at compile time, unlike strlen. The name must end in NUL.
constexpr size_t NameLength(const char* name) {
    size_t length = 0;
    while (name[length] != '\0') ++length;
    return length;
}

// A run's k-th name: the prefix and k in decimal.
constexpr void RunName(char (&out)[VAR_NAME_SIZE], const char* prefix, int k) {
    // Writes no terminator, so out must be zeroed beforehand. With prefix "b", k = 7 gives "b7"
    // and k = 42 gives "b42".
    size_t length = NameLength(prefix);
    for (size_t i = 0; i < length; ++i) out[i] = prefix[i];
    // The tens digit is left out below 10, so names have no leading zero. Two digits are the
    // limit: k = 100 would give '0' + 10, which is no digit, hence the cap of 100 in ListIsSound.
    if (k >= 10) out[length++] = char('0' + k / 10);
    out[length] = char('0' + k % 10);
}

// Works in two passes: every number from 1 is first marked free, then each list entry overwrites
// the rows it covers. Rows that no entry reaches keep the defaults, which GetterOf and SetterOf
// turn into GetVarDefault and NoOp.
constexpr std::array<VarRow, VAR_COUNT> SpecsByNumber() {
    std::array<VarRow, VAR_COUNT> rows{};
    // Starts at 1 so that row 0 keeps an empty name, which is what VarName(0) returns.
    for (size_t n = 1; n < rows.size(); ++n) {
        rows[n].name[0] = rows[n].name[1] = rows[n].name[2] = '-';
    }
    for (const VarDescriptor& d : kVarList) {
        for (int k = 0; k < d.count; ++k) {
            VarRow& row = rows[size_t(d.first + k)];
            // Clears the dashes before the name goes in. Without this a two-character name such as
            // "b0" would come out as "b0-".
            row = {};
            if (d.count > 1) {
                RunName(row.name, d.name, k);
            } else {
                for (size_t i = 0; i < NameLength(d.name); ++i) row.name[i] = d.name[i];
            }
            row.type = d.type;
            // NO_WORD has to pass through unchanged: adding 4 * k to it would give 3 for the
            // second global, which looks like a real body offset. A single variable has k = 0, so
            // the step of 4 does not affect an Int16 word.
            row.offset = d.offset == NO_WORD ? NO_WORD : int16_t(d.offset + 4 * k);
            row.named = true;
            row.writable = d.access == RW;
            row.get = d.get;
            row.set = d.set;
            row.global = d.globals ? int16_t(k) : int16_t(-1);
        }
    }
    return rows;
}

// Checks the hand-written list at compile time for mistakes that SpecsByNumber would otherwise
// accept silently, such as two entries claiming one number, where the later would replace the
// earlier.
constexpr bool ListIsSound() {
    // The lowest number the next entry may use. It starts at 1, which keeps number 0 out of the
    // list.
    int next = 1;
    for (const VarDescriptor& d : kVarList) {
        // Comparing with next enforces the order and rules out overlaps and duplicates together:
        // after number 10 next is 11, so a second entry for 10 fails.
        if (d.first < next || d.count < 1 || d.first + d.count > VAR_COUNT) return false;
        // Measures the longest name of a run, that of its last index. A count of 10 ends at index
        // 9 and needs one digit; a count of 11 ends at 10 and needs two.
        const size_t length = NameLength(d.name) + (d.count > 10 ? 2 : d.count > 1 ? 1 : 0);
        // Seven characters are the most that leave room for the closing NUL in an entry of 8,
        // which VarName and FindVar depend on.
        if (length < 1 || length >= size_t(VAR_NAME_SIZE) || d.count > 100) return false;
        if (d.offset != NO_WORD) {
            const size_t size = d.type == Int16 ? 2 : 4;
            const size_t end = size_t(d.offset) + size * size_t(d.count);
            // A Flag may not be a plain word: WordType would treat it as int32, so writing 5 would
            // store 5 where the flag rule stores 1. The offset must also be a multiple of the word
            // size, as FitsBody demands.
            if (d.type == None || d.type == Flag || d.offset % size != 0) return false;
            // The end may equal the body size, since it is the first byte after the last word.
            // Runs must have 4-byte words to match the fixed step in SpecsByNumber.
            if (end > EVENT_BODY_SIZE || (d.count > 1 && size != 4)) return false;
        }
        // Such a setter would never be called, because SetterOf gives a read-only row NoOp before
        // it looks at set.
        if (d.access == RO && d.set != nullptr) return false;
        next = d.first + d.count;
    }
    return true;
}
static_assert(ListIsSound(),
              "variables in number order, names of 1-7 characters, words in the body");

// The single source for the names, both accessor tables, the plain words and the loops of the init
// functions, so these agree on every number.
constexpr auto kRows = SpecsByNumber();

// Leaves out number 0, so the three totals asserted below add up to 679: 231 + 355 + 93. For free
// numbers the writable argument is ignored.
constexpr int CountRows(bool named, bool writable) {
    int count = 0;
    for (size_t n = 1; n < kRows.size(); ++n) {
        if (kRows[n].named == named && (!named || kRows[n].writable == writable)) ++count;
    }
    return count;
}
// These totals catch an entry dropped or added by accident. Putting a writable variable on a free
// number changes two of them, to 230 free and 356 writable.
static_assert(CountRows(false, false) == 231, "free numbers");
static_assert(CountRows(true, true) == 355, "writable variables");
static_assert(CountRows(true, false) == 93, "read-only variables");

// Types other than Float and Int16 fall to int32_t. Flag and None do not get this far for a body
// word, because ListIsSound refuses them there.
template <VarType Type>
using WordType =
    std::conditional_t<Type == Float, float, std::conditional_t<Type == Int16, int16_t, int32_t>>;

// The accessors of number N: its own, or the plain ones of its word, instantiated for that
// word's offset (so aliases share one function), or the defaults.
template <size_t N>
constexpr VarGetter GetterOf() {
    // A constexpr copy, because its fields decide the branches below and serve as template
    // arguments, which must be constants.
    constexpr VarRow row = kRows[N];
    // An accessor of its own comes before the word, so an entry that has both keeps its special
    // behaviour.
    if constexpr (row.get != nullptr)
        return row.get;
    else if constexpr (row.global >= 0)
        return &GetGlobal<row.global>;
    else if constexpr (row.offset == NO_WORD)
        return &GetVarDefault;
    else
        return &GetWord<WordType<row.type>, size_t(row.offset)>;
}

template <size_t N>
constexpr VarSetter SetterOf() {
    constexpr VarRow row = kRows[N];
    // Has to come first. Number 38, cXlsadd, is read-only but has an offset, so without this test
    // it would receive SetWord and become writable.
    if constexpr (!row.writable)
        return &NoOp;
    else if constexpr (row.set != nullptr)
        return row.set;
    else if constexpr (row.global >= 0)
        return &SetGlobal<row.global>;
    else if constexpr (row.offset == NO_WORD)
        return &NoOp;
    else
        return &SetWord<WordType<row.type>, size_t(row.offset)>;
}

// The pack expands in rising order of N, so element n is the getter of number n. Number 0 has a
// default row and gets GetVarDefault.
template <size_t... N>
constexpr std::array<VarGetter, VAR_COUNT> Getters(std::index_sequence<N...>) {
    return {GetterOf<N>()...};
}
template <size_t... N>
constexpr std::array<VarSetter, VAR_COUNT> Setters(std::index_sequence<N...>) {
    return {SetterOf<N>()...};
}
// Must stay the source of both the slots that VarInitGetters fills and the plain words below:
// ReadVar compares the two pointers to decide whether it may load inline.
constexpr auto kGetters = Getters(std::make_index_sequence<VAR_COUNT>{});
constexpr auto kSetters = Setters(std::make_index_sequence<VAR_COUNT>{});

// The word behind each number whose accessor is the plain one of its word, for the inline
// path of ReadVar and WriteVar.
template <typename Accessor>
constexpr std::array<PlainWord<Accessor>, VAR_COUNT> PlainWords(
    const std::array<Accessor, VAR_COUNT>& accessors, bool setters) {
    // Entries left as they are have a null accessor and kind None. A filled slot never equals
    // null, so ReadVar and WriteVar call the function in it.
    std::array<PlainWord<Accessor>, VAR_COUNT> words{};
    for (size_t n = 1; n < kRows.size(); ++n) {
        const VarRow& row = kRows[n];
        // For setters a read-only variable counts as having its own. Otherwise the plain entry of
        // cXlsadd would hold NoOp, the slot would hold NoOp as well, the two would match, and
        // WriteVar would store into the word inline.
        const bool own = setters ? row.set != nullptr || !row.writable : row.get != nullptr;
        if (!row.named || own || (row.offset == NO_WORD && row.global < 0)) continue;
        // The position is in bytes, as ReadWord expects: global 3 lies at byte 12. A run has at
        // most 100 elements, so the largest value is 396 and fits 16 bits.
        if (row.global >= 0)
            words[n] = {accessors[n], int16_t(4 * row.global), WordKind::Global};
        else
            words[n] = {accessors[n], row.offset,
                        row.type == Float   ? WordKind::Float
                        : row.type == Int16 ? WordKind::Int16
                                            : WordKind::Int32};
    }
    return words;
}

using VarNameEntry = std::array<char, VAR_NAME_SIZE>;
// Copies all 8 characters of each row, padding included, so the data of any entry can be handed
// out as a C string. It begins at 0 to give number 0 its empty name.
constexpr std::array<VarNameEntry, VAR_COUNT> NameTable() {
    std::array<VarNameEntry, VAR_COUNT> names{};
    for (size_t n = 0; n < names.size(); ++n) {
        for (size_t i = 0; i < names[n].size(); ++i) names[n][i] = kRows[n].name[i];
    }
    return names;
}
// Entry 0 is all NUL; free numbers read "---"; every entry is NUL-padded.
constexpr std::array<VarNameEntry, VAR_COUNT> VarNameTable = NameTable();

// Runs at compile time, which lets the two accessor tables below be constinit.
template <typename T>
constexpr std::array<T, VAR_COUNT> Filled(T entry) {
    std::array<T, VAR_COUNT> table{};
    table.fill(entry);
    return table;
}

// The number must already be within 0-679; the callers check it. The name points into a static
// table and stays valid. An entry with a word and a special setter, such as cAnimY, reports both
// its offset and computed, while a global reports offset -1 and not computed.
VarInfo InfoOf(int32_t number) {
    const VarRow& row = kRows[size_t(number)];
    return {number,        VarNameTable[size_t(number)].data(),       row.type, row.offset,
            row.writable, row.get != nullptr || row.set != nullptr};
}

}  // namespace

// constinit puts the defaults in place before any dynamic initialiser runs, so an early ReadVar
// calls GetVarDefault instead of a null pointer. Until VarInitGetters has run, plain variables
// also read 0.0, because the slot does not match the plain accessor.
constinit std::array<VarGetter, VAR_COUNT> VarGetterTable = Filled<VarGetter>(&GetVarDefault);
// Likewise, writes made before VarInitSetters are dropped, even those to plain words.
constinit std::array<VarSetter, VAR_COUNT> VarSetterTable = Filled<VarSetter>(&NoOp);

// Constants have internal linkage by default; the extern declaration in vars.h, seen first, is
// what lets other sources link to this table and the next.
constexpr std::array<PlainWord<VarGetter>, VAR_COUNT> VarPlainGetters =
    PlainWords(kGetters, false);
constexpr std::array<PlainWord<VarSetter>, VAR_COUNT> VarPlainSetters =
    PlainWords(kSetters, true);

void VarInitGetters() {
    // Resetting the whole table first means a repeated call also removes accessors that were
    // swapped in, on free numbers too.
    VarGetterTable.fill(&GetVarDefault);
    for (size_t n = 1; n < kRows.size(); ++n) {
        if (kRows[n].named) VarGetterTable[n] = kGetters[n];
    }
}

void VarInitSetters() {
    VarSetterTable.fill(&NoOp);
    for (size_t n = 1; n < kRows.size(); ++n) {
        // Read-only variables keep the NoOp from the fill.
        if (kRows[n].named && kRows[n].writable) VarSetterTable[n] = kSetters[n];
    }
}

const char* VarName(int32_t number) {
    // Catches negative numbers as well, which would turn into huge indexes in the cast below. The
    // caller gets the same text as for a free number and never a null pointer.
    if (number < 0 || number >= VAR_COUNT) return "---";
    return VarNameTable[size_t(number)].data();
}

VarInfo DescribeVar(int32_t number) {
    // Echoes the number asked for and leaves the other fields at their defaults: type None, offset
    // -1, neither writable nor computed.
    if (number < 0 || number >= VAR_COUNT) return {number, "---"};
    return InfoOf(number);
}

// Scans the numbers upwards and returns the first exact match, case included. An empty name finds
// nothing, since ListIsSound requires at least one character.
std::optional<VarInfo> FindVar(std::string_view name) {
    for (int32_t n = 1; n < VAR_COUNT; ++n) {
        const VarNameEntry& entry = VarNameTable[size_t(n)];
        // The terminator is found in every entry, because names have at most 7 characters. Cutting
        // the view there makes the comparison cover the whole name, so "b1" does not match "b10".
        const auto end = std::find(entry.begin(), entry.end(), '\0');
        // Without the test of named, a search for "---" would return the first free number.
        if (kRows[size_t(n)].named && name == std::string_view(entry.begin(), end)) {
            return InfoOf(n);
        }
    }
    return std::nullopt;
}

}  // namespace runtime
