#include "commands/command_table.h"

#include "commands/event_state.h"
#include "commands/field_setters.h"
#include "commands/flow.h"
#include "commands/numbers.h"
#include "commands/scene.h"
#include "commands/sound.h"
#include "commands/variables.h"
#include "engine/sound/sound.h"
#include "runtime/motion/route.h"
#include "runtime/script/script_runner.h"

namespace commands {

using runtime::COMMAND_COUNT;
using runtime::EvCmdHandler;
using runtime::NoOp;

namespace {

// The operands of a slot for printing scripts, one letter each: 'v' a variable number, 'h' a
// literal in hundredths, 'n' any other number (an event, a line, a count, a flag, unused).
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
    {"FirstRunBranch", &EvCmdFirstRunBranch, "nnnn"},  // 1
    Later("PlayAudio"),  // 2
    Later("StopAudio"),  // 3
    {"BranchIfNonZero", &EvCmdBranchIfNonZero, "vnnn"},  // 4
    {"Goto", &EvCmdGoto, "nvnn"},  // 5
    {"SetVar", &EvCmdSetVar, "vvhn"},  // 6
    {"GetEventVar", &EvCmdGetEventVar, "vnvv"},  // 7
    {"End", &EvCmdEnd, "nnnn"},  // 8
    {"EraseEvent", &EvCmdEraseEvent, "nnvn"},  // 9
    {"StopEvent", &EvCmdStopEvent, "nnvn"},  // 10
    {"StartEvent", &EvCmdStartEvent, "nnvn"},  // 11
    Later("ClearScreen"),  // 12
    {"PlaySound", &EvCmdPlaySound, "nvnn"},  // 13, the handler only when the sound device is ready
    {"AddVar", &EvCmdAddVar, "vvhn"},  // 14
    {"MulVar", &EvCmdMulVar, "vvhn"},  // 15
    {"LoopVar", &EvCmdLoopVar, "vnnn"},  // 16
    {"ResetEvent", &EvCmdResetEvent, "nnnn"},  // 17
    {"RandomVar", &EvCmdRandomVar, "vhhn"},  // 18
    Later("HitBoxRange"),  // 19
    {"CallEvent", &EvCmdCallEvent, "nvnn"},  // 20
    Later("MoveByInput8"),  // 21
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
    {"IfEqual", &EvCmdIfEqual, "vvhn"},  // 39
    {"IfNotEqual", &EvCmdIfNotEqual, "vvhn"},  // 40
    {"IfLessEqual", &EvCmdIfLessEqual, "vvhn"},  // 41
    {"IfGreaterEqual", &EvCmdIfGreaterEqual, "vvhn"},  // 42
    {"IfLess", &EvCmdIfLess, "vvhn"},  // 43
    {"IfGreater", &EvCmdIfGreater, "vvhn"},  // 44
    {"DecayVar", &EvCmdDecayVar, "vvhh"},  // 45
    Later("AimAtEvent"),  // 46
    {"AddRandomVar", &EvCmdAddRandomVar, "vhhn"},  // 47
    Later("SetVelocityDir256"),  // 48
    Later("AddVelocityDir256"),  // 49
    Later("FindNearestEvent"),  // 50
    Later("MoveByInput8B"),  // 51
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
    {"BranchIfActive", &EvCmdBranchIfActive, "nnnv"},  // 72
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
    Later("MoveHorizAccel"),  // 83
    Later("MoveToMouse"),  // 84
    Later("MovePolar"),  // 85
    Later("MoveByInput8Any"),  // 86
    Later("LaunchEventsReverse"),  // 87
    Later("SpawnAtOffsetReverse"),  // 88
    Later("CountEvents"),  // 89
    Later("MoveDir256"),  // 90
    Later("HitBoxList"),  // 91
    Later("LandOnMap"),  // 92
    Later("HitBoxListB"),  // 93
    {"StopSound", &EvCmdStopSound, "nvnn"},  // 94
    {"StopMidi", &EvCmdStopMidi, "nnnn"},  // 95
    {"PlayCd", &EvCmdPlayCd, "nvnn"},  // 96
    {"StopCd", &EvCmdStopCd, "nnnn"},  // 97
    {"DivVar", &EvCmdDivVar, "vvhn"},  // 98
    Later("RecordInput"),  // 99
    Later("PlayRecordedInput"),  // 100
    Later("SaveRecord"),  // 101
    Later("LoadRecord"),  // 102
    Later("ClearRecord"),  // 103
    Later("SetRandomSeed"),  // 104
    Later("HitBoxDepth"),  // 105
    Later("MoveAngleSum"),  // 106
    Later("PadChanged"),  // 107
    Later("PadAny"),  // 108
    {"ClampVar", &EvCmdClampVar, "vvhn"},  // 109
    Later("VelocityDirCode"),  // 110
    Later("AddPolarVelocity"),  // 111
    Later("SetScale"),  // 112
    Later("AccelerateDir256"),  // 113
    {"MulAddVar", &EvCmdMulAddVar, "vvhv"},  // 114
    Later("VelocityDirCodeB"),  // 115
    Later("FindNearestOnLayer"),  // 116
    Later("HitCirclePush"),  // 117
    Later("EmitParticles"),  // 118
    Later("EmitParticlesAt"),  // 119
    Later("FollowParent"),  // 120
    Later("GetParentVelocity"),  // 121
    Later("GetParentVelocitySum"),  // 122
    Later("SpawnFan"),  // 123
    {"PlayMidi", &EvCmdPlayMidi, "nvnn"},  // 124
    Later("AddPolar"),  // 125
    {"GotoIfInRange", &EvCmdGotoIfInRange, "vnnn"},  // 126
    {"CallIfInRange", &EvCmdCallIfInRange, "vnnn"},  // 127
    Later("GetMapTile"),  // 128
    Later("SetMapTile"),  // 129
    Later("ShowMessage"),  // 130
    Later("SetTextFont"),  // 131
    Later("SetTextColor"),  // 132
    Later("SetTextParams14"),  // 133
    {"SetPosition", &EvCmdSetPosition, "vvhh"},  // 134
    {"SetVelocity", &EvCmdSetVelocity, "vvhh"},  // 135
    {"SetHitBox", &EvCmdSetHitBox, "nnnn"},  // 136
    Later("SaveGame"),  // 137
    Later("LoadGame"),  // 138
    Later("GetSavedGlobal"),  // 139
    Later("ShowMessageShadow"),  // 140
    {"AbsVar", &EvCmdAbsVar, "vvnn"},  // 141
    Later("Present"),  // 142
    Later("VelocityDirCodeC"),  // 143
    Later("LaunchUnlinkedEvents"),  // 144
    Later("SetFillColor"),  // 145
    Later("Move4Keys"),  // 146
    Later("Move4Joy1"),  // 147
    Later("Move4Joy2"),  // 148
    Later("Move8Keys"),  // 149
    Later("Move8Joy1"),  // 150
    Later("Move8Joy2"),  // 151
    Later("MoveHorizAccelKeys"),  // 152
    Later("MoveHorizAccelJoy1"),  // 153
    Later("MoveHorizAccelJoy2"),  // 154
    Later("SetAudioVolume"),  // 155
    Later("SetAudioPan"),  // 156
    Later("PauseAudio"),  // 157
    Later("Move4JoyN"),  // 158
    Later("Move8JoyN"),  // 159
    Later("MoveHorizAccelJoyN"),  // 160
    Later("GetJoyDirBits"),  // 161
    Later("BranchOnJoyDir"),  // 162
    Later("BranchOnJoyButton"),  // 163
    Later("ScanKeys"),  // 164
    Later("BranchOnKey"),  // 165
    Later("MapJoyButton"),  // 166
    Later("TextWindow"),  // 167
    Later("SetTextSpeed"),  // 168
    Later("SetTextParams14B"),  // 169
    Later("SetTextParams18"),  // 170
    Later("SetTextParams23"),  // 171
    {"GetEventVarPair", &EvCmdGetEventVarPair, "vvnn"},  // 172
    {"GetEventVarB", &EvCmdGetEventVarB, "vnnn"},  // 173
    {"GetEventVarPairB", &EvCmdGetEventVarPairB, "vvnn"},  // 174
    Later("HitRect"),  // 175
    Later("SetSavedGlobal"),  // 176
    Later("ActivateInView"),  // 177
    Later("StopOutsideView"),  // 178
    Later("UpdateAnimation"),  // 179
    Later("SpawnLinked"),  // 180
    Later("SpawnLinkedReverse"),  // 181
    Later("LoadSavedEvent"),  // 182
    Later("StoreSavedEvent"),  // 183
    {"SetArrayElement", &EvCmdSetArrayElement, "nnvh"},  // 184
    {"SetArrayElementVar", &EvCmdSetArrayElementVar, "nvvh"},  // 185
    {"GetArrayElement", &EvCmdGetArrayElement, "vnvn"},  // 186
    {"GetLocalTime", &EvCmdGetLocalTime, "vnnn"},  // 187
    Later("ParticlesVsRect"),  // 188
    Later("SetParticleParam"),  // 189
    Later("EmitParticlesFromVars"),  // 190
    Later("ParticlesVsCircle"),  // 191
    {"PlaySoundParams", &EvCmdPlaySoundParams, "nvvv"},  // 192
    {"ModVar", &EvCmdModVar, "vvvh"},  // 193
    {"Sin256", &EvCmdSin256, "vvnn"},  // 194
    {"Cos256", &EvCmdCos256, "vvnn"},  // 195
    Later("ReplaceMapTiles"),  // 196
    {"SetDrawRect", &EvCmdSetDrawRect, "nvvv"},  // 197
    Later("DebugPrintVarNamed"),  // 198
    Later("SeekAudio"),  // 199
    Later("SetAudioRate"),  // 200
    Later("ZoomFromDepth"),  // 201
    Later("OrbitParent"),  // 202
    Later("ParticlesVsRectB"),  // 203
    {"Sin4096", &EvCmdSin4096, "vvnn"},  // 204
    {"Cos4096", &EvCmdCos4096, "vvnn"},  // 205
    {"CallIfElse", &EvCmdCallIfElse, "vnnn"},  // 206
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
    {"BranchIfStopped", &EvCmdBranchIfStopped, "nnnv"},  // 233
    {"BranchIfErased", &EvCmdBranchIfErased, "nnnv"},  // 234
    Later("DebugPrintVarBits"),  // 235
    Later("SyncParentState"),  // 236
    {"SetLabelChar", &EvCmdSetLabelChar, "nvnn"},  // 237
    Later("SetAnimationMapped"),  // 238
    Later("BindPadButton"),  // 239
    Later("SetEmitterParam"),  // 240
    Later("DrawLineB"),  // 241
    Later("AssignPadButton"),  // 242
    Later("HitParticles"),  // 243
    Later("HitParticlesB"),  // 244
    Later("SetFlatColor"),  // 245
    Later("SetFlatColorVar"),  // 246
    Later("SetFlatCorner0Color"),  // 247
    Later("SetFlatCorner1Color"),  // 248
    Later("SetFlatCorner2Color"),  // 249
    Later("SetFlatCorner3Color"),  // 250
    Later("GroupHitBox"),  // 251
    Later("GroupHitCircle"),  // 252
    Later("GroupHitParticles"),  // 253
    Later("GroupHitParticlesB"),  // 254
    Later("HitParticlesC"),  // 255
    Later("HitParticlesD"),  // 256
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
            if (slot.operands[k] != 'v' && slot.operands[k] != 'h' && slot.operands[k] != 'n')
                return false;
        if (slot.operands[4] != '\0') return false;
    }
    return true;
}
static_assert(std::size(kCommandSlots) == COMMAND_COUNT, "one entry per slot");
static_assert(OperandsAreKnown(), "four operand letters per slot, each v, h or n");
static_assert(NamesAreUnique(), "a name names one slot");

}  // namespace

void CmdInitTable() {
    for (int32_t n = 0; n < COMMAND_COUNT; ++n)
        runtime::CommandTable[size_t(n)] = kCommandSlots[n].handler;
    // Without a sound device the sound-effect command is the empty routine.
    if (!nkSound::g_soundReady) runtime::CommandTable[13] = &NoOp;
}

const char* CommandName(int32_t command) {
    if (command < 0 || command >= COMMAND_COUNT) return nullptr;
    return kCommandSlots[command].name;
}

const char* CommandOperands(int32_t command) {
    if (command < 0 || command >= COMMAND_COUNT) return "nnnn";
    return kCommandSlots[command].operands;
}

int32_t FindCommand(std::string_view name) {
    for (int32_t n = 0; n < COMMAND_COUNT; ++n)
        if (name == kCommandSlots[n].name) return n;
    return -1;
}

}  // namespace commands
