#include "commands/command_table.h"

#include "commands/event_state.h"
#include "commands/field_setters.h"
#include "commands/flow.h"
#include "commands/input.h"
#include "commands/numbers.h"
#include "commands/particles.h"
#include "commands/save_slots.h"
#include "commands/scene.h"
#include "commands/variables.h"
#include "runtime/motion/route.h"
#include "runtime/script/script_runner.h"

namespace commands {

using runtime::COMMAND_COUNT;
using runtime::EvCmdHandler;
using runtime::NoOp;

namespace {

// The operands of a slot, one letter each: 'v' a variable number, 'h' a literal in hundredths,
// 'e' an event index, 'l' a line of the script, 'n' any other number (a count, a flag, unused).
// Scripts print and compile by them.
struct CommandSlot {
    const char* name;
    EvCmdHandler handler;
    const char* operands;
};

// A slot whose handler is not part of the program yet: it has its name, runs NoOp, and its
// operands print as numbers.
constexpr CommandSlot Later(const char* name) { return {name, &NoOp, "nnnn"}; }

// Every slot, in slot order.
// clang-format off
constexpr CommandSlot kCommandSlots[] = {
    {"NoOp", &NoOp, "nnnn"},  // 0
    {"FirstRunBranch", &EvCmdFirstRunBranch, "llnn"},  // 1
    Later("PlayAudio"),  // 2
    Later("StopAudio"),  // 3
    {"BranchIfNonZero", &EvCmdBranchIfNonZero, "vlln"},  // 4
    {"Goto", &EvCmdGoto, "lvnn"},  // 5
    {"SetVar", &EvCmdSetVar, "vvhe"},  // 6
    {"GetEventVar", &EvCmdGetEventVar, "vevv"},  // 7
    {"End", &EvCmdEnd, "nnnn"},  // 8
    {"EraseEvent", &EvCmdEraseEvent, "envn"},  // 9
    {"StopEvent", &EvCmdStopEvent, "envn"},  // 10
    {"StartEvent", &EvCmdStartEvent, "envn"},  // 11
    Later("ClearScreen"),  // 12
    Later("PlaySound"),  // 13, the handler only when the sound device is ready
    {"AddVar", &EvCmdAddVar, "vvhn"},  // 14
    {"MulVar", &EvCmdMulVar, "vvhn"},  // 15
    {"LoopVar", &EvCmdLoopVar, "vnll"},  // 16
    {"ResetEvent", &EvCmdResetEvent, "nnnn"},  // 17
    {"RandomVar", &EvCmdRandomVar, "vhhn"},  // 18
    Later("HitBoxRange"),  // 19
    {"CallEvent", &EvCmdCallEvent, "evnn"},  // 20
    {"MoveByInput8", &EvCmdMoveByInput8, "hvnn"},  // 21
    {"AndVar", &EvCmdAndVar, "vvnv"},  // 22
    {"XorVar", &EvCmdXorVar, "vvnv"},  // 23
    Later("FindErasedEvent"),  // 24
    Later("FindStoppedEvent"),  // 25
    {"AddVarLimited", &EvCmdAddVarLimited, "vvhh"},  // 26
    Later("DebugPrintVar"),  // 27
    Later("ApplyVelocity"),  // 28
    Later("ApplyVelocityWithParent"),  // 29
    Later("ActivateInArea"),  // 30
    Later("StopOutsideArea"),  // 31
    {"SubVar", &EvCmdSubVar, "vvhn"},  // 32
    {"SubVarLimited", &EvCmdSubVarLimited, "vvhh"},  // 33
    Later("LaunchEvents"),  // 34
    Later("KeepInArea"),  // 35
    {"ChangeScene", &EvCmdChangeScene, "nvnn"},  // 36
    Later("Quit"),  // 37
    Later("EraseOutsideArea"),  // 38
    {"IfEqual", &EvCmdIfEqual, "vvhl"},  // 39
    {"IfNotEqual", &EvCmdIfNotEqual, "vvhl"},  // 40
    {"IfLessEqual", &EvCmdIfLessEqual, "vvhl"},  // 41
    {"IfGreaterEqual", &EvCmdIfGreaterEqual, "vvhl"},  // 42
    {"IfLess", &EvCmdIfLess, "vvhl"},  // 43
    {"IfGreater", &EvCmdIfGreater, "vvhl"},  // 44
    {"DecayVar", &EvCmdDecayVar, "vvhh"},  // 45
    Later("AimAtEvent"),  // 46
    {"AddRandomVar", &EvCmdAddRandomVar, "vhhn"},  // 47
    Later("SetVelocityDir256"),  // 48
    Later("AddVelocityDir256"),  // 49
    Later("FindNearestEvent"),  // 50
    {"MoveByInput8B", &EvCmdMoveByInput8B, "hvnn"},  // 51
    Later("SetMapCell"),  // 52
    Later("HitCircleRange"),  // 53
    Later("SetAnimation"),  // 54
    Later("GetDirToEvent256"),  // 55
    Later("SetVelocityDir128"),  // 56
    Later("AddVelocityDir128"),  // 57
    Later("GetDirToEvent128"),  // 58
    Later("SetVelocityDir64"),  // 59
    Later("AddVelocityDir64"),  // 60
    Later("GetDirToEvent64"),  // 61
    Later("SetVelocityDir32"),  // 62
    Later("AddVelocityDir32"),  // 63
    Later("GetDirToEvent32"),  // 64
    Later("SetVelocityDir16"),  // 65
    Later("AddVelocityDir16"),  // 66
    Later("GetDirToEvent16"),  // 67
    {"GetDigit", &EvCmdGetDigit, "vnvn"},  // 68
    {"ShiftRightVar", &EvCmdShiftRightVar, "vnvn"},  // 69
    {"ShiftLeftVar", &EvCmdShiftLeftVar, "vnvn"},  // 70
    Later("GetDistanceToEvent"),  // 71
    {"BranchIfActive", &EvCmdBranchIfActive, "llev"},  // 72
    {"OrVar", &EvCmdOrVar, "vvnv"},  // 73
    {"SetEventVar", &EvCmdSetEventVar, "vvhv"},  // 74
    Later("HitCircleBounce"),  // 75
    Later("MapCollide"),  // 76
    Later("SpawnAtOffset"),  // 77
    Later("PauseEvents"),  // 78
    Later("ResumeEvents"),  // 79
    Later("StepAnimation"),  // 80
    Later("StepAnimationB"),  // 81
    Later("StopEvents"),  // 82
    {"MoveHorizAccel", &EvCmdMoveHorizAccel, "hvhv"},  // 83
    Later("MoveToMouse"),  // 84
    Later("MovePolar"),  // 85
    {"MoveByInput8Any", &EvCmdMoveByInput8Any, "hvnn"},  // 86
    Later("LaunchEventsReverse"),  // 87
    Later("SpawnAtOffsetReverse"),  // 88
    Later("CountEvents"),  // 89
    Later("MoveDir256"),  // 90
    Later("HitBoxList"),  // 91
    Later("LandOnMap"),  // 92
    Later("HitBoxListB"),  // 93
    Later("StopSound"),  // 94
    Later("StopMidi"),  // 95
    Later("PlayCd"),  // 96
    Later("StopCd"),  // 97
    {"DivVar", &EvCmdDivVar, "vvhn"},  // 98
    Later("RecordInput"),  // 99
    Later("PlayRecordedInput"),  // 100
    Later("SaveRecord"),  // 101
    Later("LoadRecord"),  // 102
    Later("ClearRecord"),  // 103
    Later("SetRandomSeed"),  // 104
    Later("HitBoxDepth"),  // 105
    Later("MoveAngleSum"),  // 106
    {"PadChanged", &EvCmdPadChanged, "nnnn"},  // 107
    {"PadAny", &EvCmdPadAny, "nnnn"},  // 108
    {"ClampVar", &EvCmdClampVar, "vvhn"},  // 109
    Later("VelocityDirCode"),  // 110
    Later("AddPolarVelocity"),  // 111
    Later("SetScale"),  // 112
    Later("AccelerateDir256"),  // 113
    {"MulAddVar", &EvCmdMulAddVar, "vvhv"},  // 114
    Later("VelocityDirCodeB"),  // 115
    Later("FindNearestOnLayer"),  // 116
    Later("HitCirclePush"),  // 117
    {"EmitParticles", &EvCmdEmitParticles, "envv"},  // 118
    {"EmitParticlesAt", &EvCmdEmitParticlesAt, "envv"},  // 119
    Later("FollowParent"),  // 120
    Later("GetParentVelocity"),  // 121
    Later("GetParentVelocitySum"),  // 122
    Later("SpawnFan"),  // 123
    Later("PlayMidi"),  // 124
    Later("AddPolar"),  // 125
    {"GotoIfInRange", &EvCmdGotoIfInRange, "vnnl"},  // 126
    {"CallIfInRange", &EvCmdCallIfInRange, "vnne"},  // 127
    Later("GetMapTile"),  // 128
    Later("SetMapTile"),  // 129
    Later("ShowMessage"),  // 130
    Later("SetTextFont"),  // 131
    Later("SetTextColor"),  // 132
    Later("SetTextParams14"),  // 133
    {"SetPosition", &EvCmdSetPosition, "vvhh"},  // 134
    {"SetVelocity", &EvCmdSetVelocity, "vvhh"},  // 135
    {"SetHitBox", &EvCmdSetHitBox, "nnnn"},  // 136
    {"SaveGame", &EvCmdSaveGame, "nvnn"},  // 137
    {"LoadGame", &EvCmdLoadGame, "nvnn"},  // 138
    {"GetSavedGlobal", &EvCmdGetSavedGlobal, "nvvv"},  // 139
    Later("ShowMessageShadow"),  // 140
    {"AbsVar", &EvCmdAbsVar, "vvnn"},  // 141
    Later("Present"),  // 142
    Later("VelocityDirCodeC"),  // 143
    Later("LaunchUnlinkedEvents"),  // 144
    Later("SetFillColor"),  // 145
    {"Move4Keys", &EvCmdMove4Keys, "hvnn"},  // 146
    {"Move4Joy1", &EvCmdMove4Joy1, "hvnn"},  // 147
    {"Move4Joy2", &EvCmdMove4Joy2, "hvnn"},  // 148
    {"Move8Keys", &EvCmdMove8Keys, "hvnn"},  // 149
    {"Move8Joy1", &EvCmdMove8Joy1, "hvnn"},  // 150
    {"Move8Joy2", &EvCmdMove8Joy2, "hvnn"},  // 151
    {"MoveHorizAccelKeys", &EvCmdMoveHorizAccelKeys, "hvhv"},  // 152
    {"MoveHorizAccelJoy1", &EvCmdMoveHorizAccelJoy1, "hvhv"},  // 153
    {"MoveHorizAccelJoy2", &EvCmdMoveHorizAccelJoy2, "hvhv"},  // 154
    Later("SetAudioVolume"),  // 155
    Later("SetAudioPan"),  // 156
    Later("PauseAudio"),  // 157
    {"Move4JoyN", &EvCmdMove4JoyN, "hvnn"},  // 158
    {"Move8JoyN", &EvCmdMove8JoyN, "hvnn"},  // 159
    {"MoveHorizAccelJoyN", &EvCmdMoveHorizAccelJoyN, "nvhv"},  // 160
    {"GetJoyDirBits", &EvCmdGetJoyDirBits, "vnnn"},  // 161
    {"BranchOnJoyDir", &EvCmdBranchOnJoyDir, "nnll"},  // 162
    {"BranchOnJoyButton", &EvCmdBranchOnJoyButton, "nnll"},  // 163
    {"ScanKeys", &EvCmdScanKeys, "vnnv"},  // 164
    {"BranchOnKey", &EvCmdBranchOnKey, "nlln"},  // 165
    {"MapJoyButton", &EvCmdMapJoyButton, "nnnv"},  // 166
    Later("TextWindow"),  // 167
    Later("SetTextSpeed"),  // 168
    Later("SetTextParams14B"),  // 169
    Later("SetTextParams18"),  // 170
    Later("SetTextParams23"),  // 171
    {"GetEventVarPair", &EvCmdGetEventVarPair, "vven"},  // 172
    {"GetEventVarB", &EvCmdGetEventVarB, "venn"},  // 173
    {"GetEventVarPairB", &EvCmdGetEventVarPairB, "vven"},  // 174
    Later("HitRect"),  // 175
    {"SetSavedGlobal", &EvCmdSetSavedGlobal, "nvvv"},  // 176
    Later("ActivateInView"),  // 177
    Later("StopOutsideView"),  // 178
    Later("UpdateAnimation"),  // 179
    Later("SpawnLinked"),  // 180
    Later("SpawnLinkedReverse"),  // 181
    {"LoadSavedEvent", &EvCmdLoadSavedEvent, "nven"},  // 182
    {"StoreSavedEvent", &EvCmdStoreSavedEvent, "nvne"},  // 183
    {"SetArrayElement", &EvCmdSetArrayElement, "envh"},  // 184
    {"SetArrayElementVar", &EvCmdSetArrayElementVar, "evvh"},  // 185
    {"GetArrayElement", &EvCmdGetArrayElement, "vevn"},  // 186
    {"GetLocalTime", &EvCmdGetLocalTime, "vnnn"},  // 187
    {"ParticlesVsRect", &EvCmdParticlesVsRect, "enhn"},  // 188
    {"SetParticleParam", &EvCmdSetParticleParam, "even"},  // 189
    {"EmitParticlesFromVars", &EvCmdEmitParticlesFromVars, "envv"},  // 190
    {"ParticlesVsCircle", &EvCmdParticlesVsCircle, "enhn"},  // 191
    Later("PlaySoundParams"),  // 192
    {"ModVar", &EvCmdModVar, "vvvh"},  // 193
    {"Sin256", &EvCmdSin256, "vvnn"},  // 194
    {"Cos256", &EvCmdCos256, "vvnn"},  // 195
    Later("ReplaceMapTiles"),  // 196
    {"SetDrawRect", &EvCmdSetDrawRect, "evvv"},  // 197
    Later("DebugPrintVarNamed"),  // 198
    Later("SeekAudio"),  // 199
    Later("SetAudioRate"),  // 200
    Later("ZoomFromDepth"),  // 201
    Later("OrbitParent"),  // 202
    {"ParticlesVsRectB", &EvCmdParticlesVsRectB, "envn"},  // 203
    {"Sin4096", &EvCmdSin4096, "vvnn"},  // 204
    {"Cos4096", &EvCmdCos4096, "vvnn"},  // 205
    {"CallIfElse", &EvCmdCallIfElse, "veen"},  // 206
    Later("SetPolarVelocity4096"),  // 207
    Later("AddVelocityDir4096"),  // 208
    Later("GetDirToEvent4096"),  // 209
    Later("HitRectZoom"),  // 210
    Later("HitCircleScaled"),  // 211
    Later("HitBoxDepthB"),  // 212
    {"RandomBetweenVars", &EvCmdRandomBetweenVars, "vvvn"},  // 213
    Later("SetColorKeyMode"),  // 214
    Later("MapSlope"),  // 215
    Later("GetMapSize"),  // 216
    {"StepCounter", &EvCmdStepCounter, "vvnn"},  // 217
    Later("SetDrawColor"),  // 218
    Later("DrawLine"),  // 219
    Later("DrawBox"),  // 220
    Later("FillBox"),  // 221
    Later("DrawEllipse"),  // 222
    {"LineDistance", &EvCmdLineDistance, "vvvv"},  // 223
    Later("MoveDir4096"),  // 224
    Later("StepAnimationC"),  // 225
    Later("StepAnimationD"),  // 226
    Later("MapCollideKeepVelocity"),  // 227
    Later("MapSlopeFloor"),  // 228
    Later("MapSlopeCeiling"),  // 229
    Later("DebugPrintEventVar"),  // 230
    Later("FollowParentCentred"),  // 231
    Later("CopyParentState"),  // 232
    {"BranchIfStopped", &EvCmdBranchIfStopped, "llev"},  // 233
    {"BranchIfErased", &EvCmdBranchIfErased, "llev"},  // 234
    Later("DebugPrintVarBits"),  // 235
    Later("SyncParentState"),  // 236
    {"SetLabelChar", &EvCmdSetLabelChar, "nvne"},  // 237
    Later("SetAnimationMapped"),  // 238
    {"BindPadButton", &EvCmdBindPadButton, "nnvn"},  // 239
    {"SetEmitterParam", &EvCmdSetEmitterParam, "even"},  // 240
    Later("DrawLineB"),  // 241
    {"AssignPadButton", &EvCmdAssignPadButton, "nnnv"},  // 242
    {"HitParticles", &EvCmdHitParticles, "eenn"},  // 243
    {"HitParticlesB", &EvCmdHitParticlesB, "eenn"},  // 244
    Later("SetFlatColor"),  // 245
    Later("SetFlatColorVar"),  // 246
    Later("SetFlatCorner0Color"),  // 247
    Later("SetFlatCorner1Color"),  // 248
    Later("SetFlatCorner2Color"),  // 249
    Later("SetFlatCorner3Color"),  // 250
    Later("GroupHitBox"),  // 251
    Later("GroupHitCircle"),  // 252
    {"GroupHitParticles", &EvCmdGroupHitParticles, "eenn"},  // 253
    {"GroupHitParticlesB", &EvCmdGroupHitParticlesB, "eenn"},  // 254
    {"HitParticlesC", &EvCmdHitParticlesC, "eenn"},  // 255
    {"HitParticlesD", &EvCmdHitParticlesD, "eenn"},  // 256
    {"RouteStep", &runtime::EvCmdRouteStep, "nnnn"},  // 257
    Later("RideEvent"),  // 258
};
// clang-format on

// Stops at the first difference, which keeps the compile-time check of all pairs cheap.
constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool NamesAreUnique() {
    for (size_t i = 0; i < std::size(kCommandSlots); ++i)
        for (size_t j = i + 1; j < std::size(kCommandSlots); ++j)
            if (SameName(kCommandSlots[i].name, kCommandSlots[j].name)) return false;
    return true;
}
constexpr bool OperandsAreKnown() {
    for (const CommandSlot& slot : kCommandSlots) {
        for (int k = 0; k < 4; ++k)
            if (std::string_view("vhnel").find(slot.operands[k]) == std::string_view::npos)
                return false;
        if (slot.operands[4] != '\0') return false;
    }
    return true;
}
static_assert(std::size(kCommandSlots) == COMMAND_COUNT, "one entry per slot");
static_assert(OperandsAreKnown(), "four operand letters per slot, each v, h, n, e or l");
static_assert(NamesAreUnique(), "a name names one slot");

}  // namespace

void CmdInitTable() {
    for (int32_t n = 0; n < COMMAND_COUNT; ++n)
        runtime::CommandTable[size_t(n)] = kCommandSlots[n].handler;
}

const char* CommandName(int32_t command) {
    if (command < 0 || command >= COMMAND_COUNT) return nullptr;
    return kCommandSlots[command].name;
}

const char* CommandOperands(int32_t command) {
    if (command < 0 || command >= COMMAND_COUNT) return "nnnn";
    return kCommandSlots[command].operands;
}

bool CommandBuilt(int32_t command) {
    if (command < 0 || command >= COMMAND_COUNT) return false;
    return command == 0 || kCommandSlots[command].handler != &NoOp;
}

int32_t FindCommand(std::string_view name) {
    for (int32_t n = 0; n < COMMAND_COUNT; ++n)
        if (name == kCommandSlots[n].name) return n;
    return -1;
}

}  // namespace commands
