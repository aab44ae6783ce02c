// The tile-map commands: cells read and changed by index or by pixel position, one tile value
// replaced everywhere, the size of a map, self pushed out of solid cells with the sides it
// touched, and self placed on sloped floor and ceiling tiles. The map operand names an event of
// kind 12; any other operand makes the command do nothing.
#pragma once

#include <cstdint>

namespace commands {

void EvCmdSetMapCell(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 52
void EvCmdMapCollide(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 76
void EvCmdLandOnMap(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);        // 92
void EvCmdGetMapTile(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 128
void EvCmdSetMapTile(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 129
void EvCmdReplaceMapTiles(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 196
void EvCmdMapSlope(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);         // 215
void EvCmdGetMapSize(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);       // 216
void EvCmdMapCollideKeepVelocity(int32_t self, int32_t a1, int32_t a2, int32_t a3,
                                 int32_t a4);                                             // 227
void EvCmdMapSlopeFloor(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);    // 228
void EvCmdMapSlopeCeiling(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);  // 229

}  // namespace commands
