// The body of an emitter event (kinds 15 and 16), by body offset: parameters from the game
// data, fields the routines derive once, and working fields saved with the record. The storage
// word at 0x000 is a placeholder; the particles live beside the table (particle_store.h).
// 0x05C-0x063 and 0x204-0x3FF are not used by emitters and are kept as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace runtime {

inline constexpr size_t EM_particles = 0x000;              // int32
inline constexpr size_t EM_slotCount = 0x004;              // int32
inline constexpr size_t EM_trailLength = 0x008;            // int32
inline constexpr size_t EM_particleLife = 0x00c;           // int32
inline constexpr size_t EM_burstCount = 0x010;             // int32
inline constexpr size_t EM_emitInterval = 0x014;           // int32
inline constexpr size_t EM_originX = 0x018;                // int32
inline constexpr size_t EM_originY = 0x01c;                // int32
inline constexpr size_t EM_spawnRangeX = 0x020;            // int32
inline constexpr size_t EM_spawnOffsetX = 0x024;           // int32
inline constexpr size_t EM_spawnRangeY = 0x028;            // int32
inline constexpr size_t EM_spawnOffsetY = 0x02c;           // int32
inline constexpr size_t EM_direction = 0x030;              // int32
inline constexpr size_t EM_directionRange = 0x034;         // int32
inline constexpr size_t EM_directionOffset = 0x038;        // int32
inline constexpr size_t EM_speed = 0x03c;                  // int32
inline constexpr size_t EM_speedRange = 0x040;             // int32
inline constexpr size_t EM_speedOffset = 0x044;            // int32
inline constexpr size_t EM_homingRateX = 0x048;            // int32
inline constexpr size_t EM_homingRateY = 0x04c;            // int32
inline constexpr size_t EM_startRed = 0x050;               // int32
inline constexpr size_t EM_startGreen = 0x054;             // int32
inline constexpr size_t EM_startBlue = 0x058;              // int32
inline constexpr size_t EM_endRed = 0x064;                 // int32
inline constexpr size_t EM_endGreen = 0x068;               // int32
inline constexpr size_t EM_endBlue = 0x06c;                // int32
inline constexpr size_t EM_turnRate = 0x070;               // int32
inline constexpr size_t EM_acceleration = 0x074;           // int32
inline constexpr size_t EM_jitterRangeX = 0x078;           // int32
inline constexpr size_t EM_jitterOffsetX = 0x07c;          // int32
inline constexpr size_t EM_jitterRangeY = 0x080;           // int32
inline constexpr size_t EM_jitterOffsetY = 0x084;          // int32
inline constexpr size_t EM_wanderRangeX = 0x088;           // int32
inline constexpr size_t EM_wanderOffsetX = 0x08c;          // int32
inline constexpr size_t EM_wanderRangeY = 0x090;           // int32
inline constexpr size_t EM_wanderOffsetY = 0x094;          // int32
inline constexpr size_t EM_timeStep = 0x098;               // int32
inline constexpr size_t EM_gravityY = 0x09c;               // int32
inline constexpr size_t EM_gravityX = 0x0a0;               // int32
inline constexpr size_t EM_polygonSides = 0x0a4;           // int32
inline constexpr size_t EM_polygonAngleStep = 0x0a8;       // int32
inline constexpr size_t EM_motionType = 0x0ac;             // int32
inline constexpr size_t EM_drawType = 0x0b0;               // int32
inline constexpr size_t EM_parentEvent = 0x0b4;            // int32
inline constexpr size_t EM_targetEvent = 0x0b8;            // int32
inline constexpr size_t EM_emitTimer = 0x0bc;              // int32
inline constexpr size_t EM_oneShot = 0x0c0;                // int32
inline constexpr size_t EM_liveCount = 0x0c4;              // int32
inline constexpr size_t EM_blinkMode = 0x0c8;              // int32
inline constexpr size_t EM_trailStepRed = 0x0cc;           // float
inline constexpr size_t EM_trailStepGreen = 0x0d0;         // float
inline constexpr size_t EM_trailStepBlue = 0x0d4;          // float
inline constexpr size_t EM_drawOffsetX = 0x0d8;            // int32
inline constexpr size_t EM_drawOffsetY = 0x0dc;            // int32
inline constexpr size_t EM_timeStepFactor = 0x0e0;         // float
inline constexpr size_t EM_wanderX = 0x0e4;                // int32
inline constexpr size_t EM_wanderY = 0x0e8;                // int32
inline constexpr size_t EM_lifeStepRed = 0x0ec;            // float
inline constexpr size_t EM_lifeStepGreen = 0x0f0;          // float
inline constexpr size_t EM_lifeStepBlue = 0x0f4;           // float
inline constexpr size_t EM_templateEvent = 0x0f8;          // int32
inline constexpr size_t EM_ringMode = 0x0fc;               // int32
inline constexpr size_t EM_ringRadiusMax = 0x100;          // int32
inline constexpr size_t EM_ringRadiusMin = 0x104;          // int32
inline constexpr size_t EM_ringAngle = 0x108;              // int32
inline constexpr size_t EM_ringAngleStep = 0x10c;          // int32
inline constexpr size_t EM_ringStepEach = 0x110;           // int32
inline constexpr size_t EM_ringAngleRange = 0x114;         // int32
inline constexpr size_t EM_ringAngleOffset = 0x118;        // int32
inline constexpr size_t EM_directionStep = 0x11c;          // int32
inline constexpr size_t EM_directionStepEach = 0x120;      // int32
inline constexpr size_t EM_collisionMapEvent = 0x124;      // int32
inline constexpr size_t EM_solidLow = 0x128;               // int32
inline constexpr size_t EM_solidHigh = 0x12c;              // int32
inline constexpr size_t EM_bouncePercent = 0x130;          // int32
inline constexpr size_t EM_collisionAction = 0x134;        // int32
inline constexpr size_t EM_sharedEmitter = 0x138;          // int32
inline constexpr size_t EM_clipEnabled = 0x13c;            // int32
inline constexpr size_t EM_clipX1 = 0x140;                 // int32
inline constexpr size_t EM_clipY1 = 0x144;                 // int32
inline constexpr size_t EM_clipX2 = 0x148;                 // int32
inline constexpr size_t EM_clipY2 = 0x14c;                 // int32
inline constexpr size_t EM_derivedReady = 0x150;           // int32
inline constexpr size_t EM_activeClipX1 = 0x154;           // int32
inline constexpr size_t EM_activeClipY1 = 0x158;           // int32
inline constexpr size_t EM_activeClipX2 = 0x15c;           // int32
inline constexpr size_t EM_activeClipY2 = 0x160;           // int32
inline constexpr size_t EM_spriteAngleFlags = 0x164;       // int32
inline constexpr size_t EM_inwardHeading = 0x168;          // int32
inline constexpr size_t EM_scriptEvent = 0x16c;            // int32
inline constexpr size_t EM_spriteBlendEnabled = 0x170;     // int32
inline constexpr size_t EM_spriteBlendStart = 0x174;       // int32
inline constexpr size_t EM_spriteBlendEnd = 0x178;         // int32
inline constexpr size_t EM_spriteBlendTrailStep = 0x17c;   // float
inline constexpr size_t EM_spriteBlendLifeStep = 0x180;    // float
inline constexpr size_t EM_wanderLimitX = 0x184;           // int32
inline constexpr size_t EM_wanderLimitY = 0x188;           // int32
inline constexpr size_t EM_linearMinFilter = 0x18c;        // int32
inline constexpr size_t EM_linearMagFilter = 0x190;        // int32
inline constexpr size_t EM_centreDirectionSpread = 0x194;  // int32
inline constexpr size_t EM_centreRingSpread = 0x198;       // int32
inline constexpr size_t EM_cullMode = 0x19c;               // int32
inline constexpr size_t EM_cullMargin = 0x1a0;             // int32
inline constexpr size_t EM_speedMax = 0x1a4;               // int32
inline constexpr size_t EM_speedMin = 0x1a8;               // int32
inline constexpr size_t EM_speedStep = 0x1ac;              // int32
inline constexpr size_t EM_stepBeforeBurst = 0x1b0;        // int32
inline constexpr size_t EM_aimEvent = 0x1b4;               // int32
inline constexpr size_t EM_worldFixed = 0x1b8;             // int32
inline constexpr size_t EM_birthChainEmitter = 0x1bc;      // int32
inline constexpr size_t EM_birthChainBurst = 0x1c0;        // int32
inline constexpr size_t EM_birthChainFlags = 0x1c4;        // int32
inline constexpr size_t EM_deathChainEmitter = 0x1c8;      // int32
inline constexpr size_t EM_deathChainBurst = 0x1cc;        // int32
inline constexpr size_t EM_deathChainFlags = 0x1d0;        // int32
inline constexpr size_t EM_cursor = 0x1d4;                 // int32
inline constexpr size_t EM_prevDrawOffsetX = 0x1d8;        // int32
inline constexpr size_t EM_prevDrawOffsetY = 0x1dc;        // int32
inline constexpr size_t EM_spriteZoomEnabled = 0x1e0;      // int32
inline constexpr size_t EM_spriteZoomStart = 0x1e4;        // int32
inline constexpr size_t EM_spriteZoomEnd = 0x1e8;          // int32
inline constexpr size_t EM_spriteZoomTrailStep = 0x1ec;    // float
inline constexpr size_t EM_spriteZoomLifeStep = 0x1f0;     // float
inline constexpr size_t EM_spriteSpin = 0x1f4;             // int32
inline constexpr size_t EM_collisionChainEmitter = 0x1f8;  // int32
inline constexpr size_t EM_collisionChainBurst = 0x1fc;    // int32
inline constexpr size_t EM_collisionChainFlags = 0x200;    // int32

// The motion types with a meaning of their own to the frame update.
inline constexpr int32_t PARTMOVE_SHARED = 11;
inline constexpr int32_t PARTMOVE_SCRIPT = 12;
inline constexpr int32_t PARTICLE_MOTION_COUNT = 13;
inline constexpr int32_t PARTICLE_DRAW_COUNT = 30;
// The draw types that draw through a template event (16-19) and those that add (20-29).
inline bool DrawTypeIsSprite(int32_t type) { return type >= 16 && type <= 19; }
inline bool DrawTypeIsAdditive(int32_t type) { return type >= 20 && type <= 29; }

}  // namespace runtime
