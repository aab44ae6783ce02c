/*
 * Binds each script command number to its name, its handler and the kinds of its four operands.
 * One constant table holds all of this, and an entry's position in it is the command number.
 * Checks at compile time hold the table to its length, its operand letters and its distinct names,
 * so the functions below can index and search it without checks of their own on its contents.
 * CmdInitTable copies the handlers into the runtime's own table and swaps one of them when there
 * is no sound device. The lookups answer from the constant table, so they work before that call
 * and do not see the swap.
 */
#include "commands/command_table.h"

#include "commands/animation.h"
#include "commands/areas.h"
#include "commands/debug_print.h"
#include "commands/directions.h"
#include "commands/drawing.h"
#include "commands/event_control.h"
#include "commands/event_state.h"
#include "commands/field_setters.h"
#include "commands/flat_colors.h"
#include "commands/flow.h"
#include "commands/hit_tests.h"
#include "commands/input.h"
#include "commands/message_window.h"
#include "commands/movement.h"
#include "commands/numbers.h"
#include "commands/particles.h"
#include "commands/replay.h"
#include "commands/save_slots.h"
#include "commands/scene.h"
#include "commands/sound.h"
#include "commands/text_window.h"
#include "commands/tile_maps.h"
#include "commands/variables.h"
#include "engine/sound/sound.h"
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
    // The key FindCommand searches by, compared exactly and with case. Renaming an entry leaves
    // its number alone, but text that still uses the old name is then no longer found.
    const char* name;
    EvCmdHandler handler;
    // Letter k describes operand a(k+1); the handler's leading self argument has no letter.
    // SetAnimation, for example, has "nvnn": a1 is the animation number itself, a2 a variable that
    // can supply it, and a3 and a4 are unused. The letters are not copied into the runtime table,
    // so changing one changes what CommandOperands reports, not what the handler is passed.
    const char* operands;
};

// Every slot, in slot order.
// clang-format off
constexpr CommandSlot kCommandSlots[] = {
    {"NoOp", &NoOp, "nnnn"},  // 0
    {"FirstRunBranch", &EvCmdFirstRunBranch, "llnn"},  // 1
    {"PlayAudio", &EvCmdPlayAudio, "nvnn"},  // 2
    {"StopAudio", &EvCmdStopAudio, "nvnn"},  // 3
    {"BranchIfNonZero", &EvCmdBranchIfNonZero, "vlln"},  // 4
    {"Goto", &EvCmdGoto, "lvnn"},  // 5
    {"SetVar", &EvCmdSetVar, "vvhe"},  // 6
    {"GetEventVar", &EvCmdGetEventVar, "vevv"},  // 7
    {"End", &EvCmdEnd, "nnnn"},  // 8
    {"EraseEvent", &EvCmdEraseEvent, "envn"},  // 9
    {"StopEvent", &EvCmdStopEvent, "envn"},  // 10
    {"StartEvent", &EvCmdStartEvent, "envn"},  // 11
    {"ClearScreen", &EvCmdClearScreen, "nnnn"},  // 12
    {"PlaySound", &EvCmdPlaySound, "nvnn"},  // 13, the handler only when the sound device is ready
    {"AddVar", &EvCmdAddVar, "vvhn"},  // 14
    {"MulVar", &EvCmdMulVar, "vvhn"},  // 15
    {"LoopVar", &EvCmdLoopVar, "vnll"},  // 16
    {"ResetEvent", &EvCmdResetEvent, "nnnn"},  // 17
    {"RandomVar", &EvCmdRandomVar, "vhhn"},  // 18
    {"HitBoxRange", &EvCmdHitBoxRange, "eevv"},  // 19
    {"CallEvent", &EvCmdCallEvent, "evnn"},  // 20
    {"MoveByInput8", &EvCmdMoveByInput8, "hvnn"},  // 21
    {"AndVar", &EvCmdAndVar, "vvnv"},  // 22
    {"XorVar", &EvCmdXorVar, "vvnv"},  // 23
    {"FindErasedEvent", &EvCmdFindErasedEvent, "eenn"},  // 24
    {"FindStoppedEvent", &EvCmdFindStoppedEvent, "eenn"},  // 25
    {"AddVarLimited", &EvCmdAddVarLimited, "vvhh"},  // 26
    {"DebugPrintVar", &EvCmdDebugPrintVar, "vnnn"},  // 27
    {"ApplyVelocity", &EvCmdApplyVelocity, "nnnn"},  // 28
    {"ApplyVelocityWithParent", &EvCmdApplyVelocityWithParent, "nnnn"},  // 29
    {"ActivateInArea", &EvCmdActivateInArea, "ennn"},  // 30
    {"StopOutsideArea", &EvCmdStopOutsideArea, "ennn"},  // 31
    {"SubVar", &EvCmdSubVar, "vvhn"},  // 32
    {"SubVarLimited", &EvCmdSubVarLimited, "vvhh"},  // 33
    {"LaunchEvents", &EvCmdLaunchEvents, "eenn"},  // 34
    {"KeepInArea", &EvCmdKeepInArea, "ennn"},  // 35
    {"ChangeScene", &EvCmdChangeScene, "nvnn"},  // 36
    {"Quit", &EvCmdQuit, "nnnn"},  // 37
    {"EraseOutsideArea", &EvCmdEraseOutsideArea, "ennn"},  // 38
    {"IfEqual", &EvCmdIfEqual, "vvhl"},  // 39
    {"IfNotEqual", &EvCmdIfNotEqual, "vvhl"},  // 40
    {"IfLessEqual", &EvCmdIfLessEqual, "vvhl"},  // 41
    {"IfGreaterEqual", &EvCmdIfGreaterEqual, "vvhl"},  // 42
    {"IfLess", &EvCmdIfLess, "vvhl"},  // 43
    {"IfGreater", &EvCmdIfGreater, "vvhl"},  // 44
    {"DecayVar", &EvCmdDecayVar, "vvhh"},  // 45
    {"AimAtEvent", &EvCmdAimAtEvent, "ehvv"},  // 46
    {"AddRandomVar", &EvCmdAddRandomVar, "vhhn"},  // 47
    {"SetVelocityDir256", &EvCmdSetVelocityDir256, "nvhv"},  // 48
    {"AddVelocityDir256", &EvCmdAddVelocityDir256, "nvhv"},  // 49
    {"FindNearestEvent", &EvCmdFindNearestEvent, "eevn"},  // 50
    {"MoveByInput8B", &EvCmdMoveByInput8B, "hvnn"},  // 51
    {"SetMapCell", &EvCmdSetMapCell, "evnv"},  // 52
    {"HitCircleRange", &EvCmdHitCircleRange, "eevv"},  // 53
    {"SetAnimation", &EvCmdSetAnimation, "nvnn"},  // 54
    {"GetDirToEvent256", &EvCmdGetDirToEvent256, "evvn"},  // 55
    {"SetVelocityDir128", &EvCmdSetVelocityDir128, "nvhv"},  // 56
    {"AddVelocityDir128", &EvCmdAddVelocityDir128, "nvhv"},  // 57
    {"GetDirToEvent128", &EvCmdGetDirToEvent128, "evvn"},  // 58
    {"SetVelocityDir64", &EvCmdSetVelocityDir64, "nvhv"},  // 59
    {"AddVelocityDir64", &EvCmdAddVelocityDir64, "nvhv"},  // 60
    {"GetDirToEvent64", &EvCmdGetDirToEvent64, "evvn"},  // 61
    {"SetVelocityDir32", &EvCmdSetVelocityDir32, "nvhv"},  // 62
    {"AddVelocityDir32", &EvCmdAddVelocityDir32, "nvhv"},  // 63
    {"GetDirToEvent32", &EvCmdGetDirToEvent32, "evvn"},  // 64
    {"SetVelocityDir16", &EvCmdSetVelocityDir16, "nvhv"},  // 65
    {"AddVelocityDir16", &EvCmdAddVelocityDir16, "nvhv"},  // 66
    {"GetDirToEvent16", &EvCmdGetDirToEvent16, "evvn"},  // 67
    {"GetDigit", &EvCmdGetDigit, "vnvn"},  // 68
    {"ShiftRightVar", &EvCmdShiftRightVar, "vnvn"},  // 69
    {"ShiftLeftVar", &EvCmdShiftLeftVar, "vnvn"},  // 70
    {"GetDistanceToEvent", &EvCmdGetDistanceToEvent, "vevn"},  // 71
    {"BranchIfActive", &EvCmdBranchIfActive, "llev"},  // 72
    {"OrVar", &EvCmdOrVar, "vvnv"},  // 73
    {"SetEventVar", &EvCmdSetEventVar, "vvhv"},  // 74
    {"HitCircleBounce", &EvCmdHitCircleBounce, "eehv"},  // 75
    {"MapCollide", &EvCmdMapCollide, "evnn"},  // 76
    {"SpawnAtOffset", &EvCmdSpawnAtOffset, "eenv"},  // 77
    {"PauseEvents", &EvCmdPauseEvents, "evnn"},  // 78
    {"ResumeEvents", &EvCmdResumeEvents, "evnn"},  // 79
    {"StepAnimation", &EvCmdStepAnimation, "nnnn"},  // 80
    {"StepAnimationB", &EvCmdStepAnimationB, "nnnn"},  // 81
    {"StopEvents", &EvCmdStopEvents, "eenn"},  // 82
    {"MoveHorizAccel", &EvCmdMoveHorizAccel, "hvhv"},  // 83
    {"MoveToMouse", &EvCmdMoveToMouse, "nnnn"},  // 84
    {"MovePolar", &EvCmdMovePolar, "nnnn"},  // 85
    {"MoveByInput8Any", &EvCmdMoveByInput8Any, "hvnn"},  // 86
    {"LaunchEventsReverse", &EvCmdLaunchEventsReverse, "eenn"},  // 87
    {"SpawnAtOffsetReverse", &EvCmdSpawnAtOffsetReverse, "eenv"},  // 88
    {"CountEvents", &EvCmdCountEvents, "eevn"},  // 89
    {"MoveDir256", &EvCmdMoveDir256, "nvhv"},  // 90
    {"HitBoxList", &EvCmdHitBoxList, "eevn"},  // 91
    {"LandOnMap", &EvCmdLandOnMap, "enhn"},  // 92
    {"HitBoxListB", &EvCmdHitBoxListB, "eevn"},  // 93
    {"StopSound", &EvCmdStopSound, "nvnn"},  // 94
    {"StopMidi", &EvCmdStopMidi, "nnnn"},  // 95
    {"PlayCd", &EvCmdPlayCd, "nvnn"},  // 96
    {"StopCd", &EvCmdStopCd, "nnnn"},  // 97
    {"DivVar", &EvCmdDivVar, "vvhn"},  // 98
    {"RecordInput", &EvCmdRecordInput, "nnnn"},  // 99
    {"PlayRecordedInput", &EvCmdPlayRecordedInput, "nnnn"},  // 100
    {"SaveRecord", &EvCmdSaveRecord, "nvnn"},  // 101
    {"LoadRecord", &EvCmdLoadRecord, "nvnn"},  // 102
    {"ClearRecord", &EvCmdClearRecord, "nnnn"},  // 103
    {"SetRandomSeed", &EvCmdSetRandomSeed, "nvnn"},  // 104
    {"HitBoxDepth", &EvCmdHitBoxDepth, "eehn"},  // 105
    {"MoveAngleSum", &EvCmdMoveAngleSum, "vvhv"},  // 106
    {"PadChanged", &EvCmdPadChanged, "nnnn"},  // 107
    {"PadAny", &EvCmdPadAny, "nnnn"},  // 108
    {"ClampVar", &EvCmdClampVar, "vvhn"},  // 109
    {"VelocityDirCode", &EvCmdVelocityDirCode, "vnnn"},  // 110
    {"AddPolarVelocity", &EvCmdAddPolarVelocity, "nvhv"},  // 111
    {"SetScale", &EvCmdSetScale, "nvnn"},  // 112
    {"AccelerateDir256", &EvCmdAccelerateDir256, "nvhv"},  // 113
    {"MulAddVar", &EvCmdMulAddVar, "vvhv"},  // 114
    {"VelocityDirCodeB", &EvCmdVelocityDirCodeB, "vnnn"},  // 115
    {"FindNearestOnLayer", &EvCmdFindNearestOnLayer, "eenv"},  // 116
    {"HitCirclePush", &EvCmdHitCirclePush, "eehv"},  // 117
    {"EmitParticles", &EvCmdEmitParticles, "envv"},  // 118
    {"EmitParticlesAt", &EvCmdEmitParticlesAt, "envv"},  // 119
    {"FollowParent", &EvCmdFollowParent, "vvnn"},  // 120
    {"GetParentVelocity", &EvCmdGetParentVelocity, "vvnn"},  // 121
    {"GetParentVelocitySum", &EvCmdGetParentVelocitySum, "vvnn"},  // 122
    {"SpawnFan", &EvCmdSpawnFan, "eevv"},  // 123
    {"PlayMidi", &EvCmdPlayMidi, "nvnn"},  // 124
    {"AddPolar", &EvCmdAddPolar, "nvhv"},  // 125
    {"GotoIfInRange", &EvCmdGotoIfInRange, "vnnl"},  // 126
    {"CallIfInRange", &EvCmdCallIfInRange, "vnne"},  // 127
    {"GetMapTile", &EvCmdGetMapTile, "vevv"},  // 128
    {"SetMapTile", &EvCmdSetMapTile, "vevv"},  // 129
    {"ShowMessage", &EvCmdShowMessage, "nvvn"},  // 130
    {"SetTextFont", &EvCmdSetTextFont, "vnnn"},  // 131
    {"SetTextColor", &EvCmdSetTextColor, "vnnn"},  // 132
    {"SetTextParams14", &EvCmdSetTextParams14, "vnnn"},  // 133
    {"SetPosition", &EvCmdSetPosition, "vvhh"},  // 134
    {"SetVelocity", &EvCmdSetVelocity, "vvhh"},  // 135
    {"SetHitBox", &EvCmdSetHitBox, "nnnn"},  // 136
    {"SaveGame", &EvCmdSaveGame, "nvnn"},  // 137
    {"LoadGame", &EvCmdLoadGame, "nvnn"},  // 138
    {"GetSavedGlobal", &EvCmdGetSavedGlobal, "nvvv"},  // 139
    {"ShowMessageShadow", &EvCmdShowMessageShadow, "nvvn"},  // 140
    {"AbsVar", &EvCmdAbsVar, "vvnn"},  // 141
    {"Present", &EvCmdPresent, "nnnn"},  // 142
    {"VelocityDirCodeC", &EvCmdVelocityDirCodeC, "vnnn"},  // 143
    {"LaunchUnlinkedEvents", &EvCmdLaunchUnlinkedEvents, "eenn"},  // 144
    {"SetFillColor", &EvCmdSetFillColor, "nnnn"},  // 145
    {"Move4Keys", &EvCmdMove4Keys, "hvnn"},  // 146
    {"Move4Joy1", &EvCmdMove4Joy1, "hvnn"},  // 147
    {"Move4Joy2", &EvCmdMove4Joy2, "hvnn"},  // 148
    {"Move8Keys", &EvCmdMove8Keys, "hvnn"},  // 149
    {"Move8Joy1", &EvCmdMove8Joy1, "hvnn"},  // 150
    {"Move8Joy2", &EvCmdMove8Joy2, "hvnn"},  // 151
    {"MoveHorizAccelKeys", &EvCmdMoveHorizAccelKeys, "hvhv"},  // 152
    {"MoveHorizAccelJoy1", &EvCmdMoveHorizAccelJoy1, "hvhv"},  // 153
    {"MoveHorizAccelJoy2", &EvCmdMoveHorizAccelJoy2, "hvhv"},  // 154
    {"SetAudioVolume", &EvCmdSetAudioVolume, "nvnv"},  // 155
    {"SetAudioPan", &EvCmdSetAudioPan, "nvnv"},  // 156
    {"PauseAudio", &EvCmdPauseAudio, "nvnn"},  // 157
    {"Move4JoyN", &EvCmdMove4JoyN, "hvnn"},  // 158
    {"Move8JoyN", &EvCmdMove8JoyN, "hvnn"},  // 159
    {"MoveHorizAccelJoyN", &EvCmdMoveHorizAccelJoyN, "nvhv"},  // 160
    {"GetJoyDirBits", &EvCmdGetJoyDirBits, "vnnn"},  // 161
    {"BranchOnJoyDir", &EvCmdBranchOnJoyDir, "nnll"},  // 162
    {"BranchOnJoyButton", &EvCmdBranchOnJoyButton, "nnll"},  // 163
    {"ScanKeys", &EvCmdScanKeys, "vnnv"},  // 164
    {"BranchOnKey", &EvCmdBranchOnKey, "nlln"},  // 165
    {"MapJoyButton", &EvCmdMapJoyButton, "nnnv"},  // 166
    {"TextWindow", &EvCmdTextWindow, "nvvn"},  // 167
    {"SetTextSpeed", &EvCmdSetTextSpeed, "vnnn"},  // 168
    {"SetTextParams14B", &EvCmdSetTextParams14B, "vnnn"},  // 169
    {"SetTextParams18", &EvCmdSetTextParams18, "vnnn"},  // 170
    {"SetTextParams23", &EvCmdSetTextParams23, "vnnn"},  // 171
    {"GetEventVarPair", &EvCmdGetEventVarPair, "vven"},  // 172
    {"GetEventVarB", &EvCmdGetEventVarB, "venn"},  // 173
    {"GetEventVarPairB", &EvCmdGetEventVarPairB, "vven"},  // 174
    {"HitRect", &EvCmdHitRect, "nnnn"},  // 175
    {"SetSavedGlobal", &EvCmdSetSavedGlobal, "nvvv"},  // 176
    {"ActivateInView", &EvCmdActivateInView, "ennn"},  // 177
    {"StopOutsideView", &EvCmdStopOutsideView, "ennn"},  // 178
    {"UpdateAnimation", &EvCmdUpdateAnimation, "vnnn"},  // 179
    {"SpawnLinked", &EvCmdSpawnLinked, "eenn"},  // 180
    {"SpawnLinkedReverse", &EvCmdSpawnLinkedReverse, "eenn"},  // 181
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
    {"PlaySoundParams", &EvCmdPlaySoundParams, "nvvv"},  // 192
    {"ModVar", &EvCmdModVar, "vvvh"},  // 193
    {"Sin256", &EvCmdSin256, "vvnn"},  // 194
    {"Cos256", &EvCmdCos256, "vvnn"},  // 195
    {"ReplaceMapTiles", &EvCmdReplaceMapTiles, "evvn"},  // 196
    {"SetDrawRect", &EvCmdSetDrawRect, "evvv"},  // 197
    {"DebugPrintVarNamed", &EvCmdDebugPrintVarNamed, "vnnn"},  // 198
    {"SeekAudio", &EvCmdSeekAudio, "nvnv"},  // 199
    {"SetAudioRate", &EvCmdSetAudioRate, "nvnv"},  // 200
    {"ZoomFromDepth", &EvCmdZoomFromDepth, "hhnn"},  // 201
    {"OrbitParent", &EvCmdOrbitParent, "vvnn"},  // 202
    {"ParticlesVsRectB", &EvCmdParticlesVsRectB, "envn"},  // 203
    {"Sin4096", &EvCmdSin4096, "vvnn"},  // 204
    {"Cos4096", &EvCmdCos4096, "vvnn"},  // 205
    {"CallIfElse", &EvCmdCallIfElse, "veen"},  // 206
    {"SetPolarVelocity4096", &EvCmdSetPolarVelocity4096, "nvhv"},  // 207
    {"AddVelocityDir4096", &EvCmdAddVelocityDir4096, "nvhv"},  // 208
    {"GetDirToEvent4096", &EvCmdGetDirToEvent4096, "evvn"},  // 209
    {"HitRectZoom", &EvCmdHitRectZoom, "eenn"},  // 210
    {"HitCircleScaled", &EvCmdHitCircleScaled, "eenn"},  // 211
    {"HitBoxDepthB", &EvCmdHitBoxDepthB, "eehn"},  // 212
    {"RandomBetweenVars", &EvCmdRandomBetweenVars, "vvvn"},  // 213
    {"SetColorKeyMode", &EvCmdSetColorKeyMode, "nnnn"},  // 214
    {"MapSlope", &EvCmdMapSlope, "enhn"},  // 215
    {"GetMapSize", &EvCmdGetMapSize, "evvv"},  // 216
    {"StepCounter", &EvCmdStepCounter, "vvnn"},  // 217
    {"SetDrawColor", &EvCmdSetDrawColor, "vvvn"},  // 218
    {"DrawLine", &EvCmdDrawLine, "vvvv"},  // 219
    {"DrawBox", &EvCmdDrawBox, "vvvv"},  // 220
    {"FillBox", &EvCmdFillBox, "vvvv"},  // 221
    {"DrawEllipse", &EvCmdDrawEllipse, "vvvv"},  // 222
    {"LineDistance", &EvCmdLineDistance, "vvvv"},  // 223
    {"MoveDir4096", &EvCmdMoveDir4096, "nvhv"},  // 224
    {"StepAnimationC", &EvCmdStepAnimationC, "nnnn"},  // 225
    {"StepAnimationD", &EvCmdStepAnimationD, "nnnn"},  // 226
    {"MapCollideKeepVelocity", &EvCmdMapCollideKeepVelocity, "evnn"},  // 227
    {"MapSlopeFloor", &EvCmdMapSlopeFloor, "enhn"},  // 228
    {"MapSlopeCeiling", &EvCmdMapSlopeCeiling, "enhn"},  // 229
    {"DebugPrintEventVar", &EvCmdDebugPrintEventVar, "vnne"},  // 230
    {"FollowParentCentred", &EvCmdFollowParentCentred, "vvnn"},  // 231
    {"CopyParentState", &EvCmdCopyParentState, "nnnn"},  // 232
    {"BranchIfStopped", &EvCmdBranchIfStopped, "llev"},  // 233
    {"BranchIfErased", &EvCmdBranchIfErased, "llev"},  // 234
    {"DebugPrintVarBits", &EvCmdDebugPrintVarBits, "vnne"},  // 235
    {"SyncParentState", &EvCmdSyncParentState, "nnnn"},  // 236
    {"SetLabelChar", &EvCmdSetLabelChar, "nvne"},  // 237
    {"SetAnimationMapped", &EvCmdSetAnimationMapped, "nvnn"},  // 238
    {"BindPadButton", &EvCmdBindPadButton, "nnvn"},  // 239
    {"SetEmitterParam", &EvCmdSetEmitterParam, "even"},  // 240
    {"DrawLineB", &EvCmdDrawLineB, "vvvv"},  // 241
    {"AssignPadButton", &EvCmdAssignPadButton, "nnnv"},  // 242
    {"HitParticles", &EvCmdHitParticles, "eenn"},  // 243
    {"HitParticlesB", &EvCmdHitParticlesB, "eenn"},  // 244
    {"SetFlatColor", &EvCmdSetFlatColor, "nnnv"},  // 245
    {"SetFlatColorVar", &EvCmdSetFlatColorVar, "vvvv"},  // 246
    {"SetFlatCorner0Color", &EvCmdSetFlatCorner0Color, "vvvv"},  // 247
    {"SetFlatCorner1Color", &EvCmdSetFlatCorner1Color, "vvvv"},  // 248
    {"SetFlatCorner2Color", &EvCmdSetFlatCorner2Color, "vvvv"},  // 249
    {"SetFlatCorner3Color", &EvCmdSetFlatCorner3Color, "vvvv"},  // 250
    {"GroupHitBox", &EvCmdGroupHitBox, "eevv"},  // 251
    {"GroupHitCircle", &EvCmdGroupHitCircle, "eevv"},  // 252
    {"GroupHitParticles", &EvCmdGroupHitParticles, "eenn"},  // 253
    {"GroupHitParticlesB", &EvCmdGroupHitParticlesB, "eenn"},  // 254
    {"HitParticlesC", &EvCmdHitParticlesC, "eenn"},  // 255
    {"HitParticlesD", &EvCmdHitParticlesD, "eenn"},  // 256
    {"RouteStep", &runtime::EvCmdRouteStep, "nnnn"},  // 257
    {"RideEvent", &EvCmdRideEvent, "evnn"},  // 258
};
// clang-format on

// Stops at the first difference, which keeps the compile-time check of all pairs cheap.
constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    // The loop ends at the end of a or at the first difference, so equal characters here can only
    // be two terminators. "Goto" against "GotoIfInRange" stops after four letters with a
    // terminator against 'I' and gives false. Testing only a for its end is enough: if b is the
    // shorter one, its terminator differs from a's letter and stops the loop before anything past
    // b is read.
    return *a == *b;
}
// Compares the names pair by pair while compiling, so a duplicate stops the build. Without this
// rule FindCommand would return the lower of two slots with the same name, and the higher one
// could not be reached by name.
constexpr bool NamesAreUnique() {
    // The inner index starts one past the outer one, so each pair is compared once and no name is
    // compared with itself, which would always count as a duplicate. For n entries that is n * (n
    // - 1) / 2 comparisons, 33411 for 259 entries. The number grows with the square of the table
    // and counts against the compiler's limit on constant evaluation.
    for (size_t i = 0; i < std::size(kCommandSlots); ++i)
        for (size_t j = i + 1; j < std::size(kCommandSlots); ++j)
            if (SameName(kCommandSlots[i].name, kCommandSlots[j].name)) return false;
    return true;
}
// Accepts a table only when each operand string is exactly four known letters long. Readers of
// CommandOperands can therefore take characters 0 to 3 without measuring the string first.
constexpr bool OperandsAreKnown() {
    for (const CommandSlot& slot : kCommandSlots) {
        // A string that is too short fails here as well. The string_view leaves out the terminator
        // of "vhnel", so a '\0' among the four places is not found and counts as unknown. With
        // "nn" the test fails at k = 2 and returns before index 3, which would lie outside that
        // string, is read.
        for (int k = 0; k < 4; ++k)
            if (std::string_view("vhnel").find(slot.operands[k]) == std::string_view::npos)
                return false;
        // Reached only after four letters have been accepted, so index 4 is at worst the
        // terminator and still inside the string. A fifth letter, as in "nnnnn", is caught here.
        if (slot.operands[4] != '\0') return false;
    }
    return true;
}
// The array takes its length from its initialisers, so an entry left out or added shows up as a
// wrong count instead of an empty slot at the end. The functions below rely on this when they use
// COMMAND_COUNT as the bound for the array. The count says nothing about order: two entries that
// change places still pass, and each then answers to the other's number. A new command therefore
// goes at the end, together with a larger COMMAND_COUNT.
static_assert(std::size(kCommandSlots) == COMMAND_COUNT, "one entry per slot");
// A new operand letter has to be added to the set in OperandsAreKnown before an entry can use it.
static_assert(OperandsAreKnown(), "four operand letters per slot, each v, h, n, e or l");
// This is what makes names and numbers convert both ways: FindCommand(CommandName(n)) gives n
// again for every valid n.
static_assert(NamesAreUnique(), "a name names one slot");

}  // namespace

// Fills the runtime's handler table from the constant one. The state of the sound device is read
// once, during this call, so it has to be settled beforehand; a device that becomes ready later
// has no effect on slot 13 until the function is called again. Calling it again is allowed for,
// because nothing is added up or allocated.
void CmdInitTable() {
    // Overwrites every slot, 13 included, before the sound test that follows. That order lets a
    // repeated call bring the PlaySound handler back once the device is ready, and it keeps the
    // replacement from being overwritten in turn. A handler that other code has put into the
    // runtime table is lost here.
    for (int32_t n = 0; n < COMMAND_COUNT; ++n)
        runtime::CommandTable[size_t(n)] = kCommandSlots[n].handler;
    // Without a sound device the sound-effect command is the empty routine.
    if (!nkSound::g_soundReady) runtime::CommandTable[13] = &NoOp;
}

// The name of a command number, or null for a number outside the table. The text is a string
// literal: it stays valid for the whole run and the caller does not free it.
const char* CommandName(int32_t command) {
    // Both ends need the test because the number is signed: -1, which FindCommand returns for an
    // unknown name, would otherwise index before the array. Callers have to check for null before
    // they print the result or build a string from it.
    if (command < 0 || command >= COMMAND_COUNT) return nullptr;
    return kCommandSlots[command].name;
}

// The four operand letters of a command, such as "vvhl" for 39 (IfEqual): two variable numbers, a
// literal in hundredths and a script line.
const char* CommandOperands(int32_t command) {
    // Unlike CommandName, this never returns null. An unknown number gets four plain numbers, so a
    // caller can still go through four letters and treat each operand as an uninterpreted value.
    // The result alone does not tell an unknown command from a known one, since End has "nnnn"
    // too.
    if (command < 0 || command >= COMMAND_COUNT) return "nnnn";
    return kCommandSlots[command].operands;
}

// Tells whether a number has a routine of its own, so that a slot filled with NoOp as a
// placeholder can be told from a working command.
bool CommandBuilt(int32_t command) {
    if (command < 0 || command >= COMMAND_COUNT) return false;
    // Slot 0 is the exception because doing nothing is its real job. The handler is taken from the
    // constant table, not from the runtime one, so PlaySound (13) counts as built even when
    // CmdInitTable has put NoOp in its place for want of a sound device.
    return command == 0 || kCommandSlots[command].handler != &NoOp;
}

// Turns a name into its command number by a linear search from slot 0, so the cost grows with the
// slot number. The name needs no terminator, since a string_view carries its length; a piece cut
// out of a longer script line can be passed as it is.
int32_t FindCommand(std::string_view name) {
    // Lengths have to agree as well as letters: "Goto" gives 5, while "GotoIf" and "goto" match
    // nothing. An empty name matches nothing either, as no entry has one.
    for (int32_t n = 0; n < COMMAND_COUNT; ++n)
        if (name == kCommandSlots[n].name) return n;
    // Failure is -1 and not 0, because 0 is the valid command NoOp; callers should test for a
    // negative result. Passed on unchecked, -1 is still handled by the lookups above, which answer
    // null, "nnnn" and false.
    return -1;
}

}  // namespace commands
