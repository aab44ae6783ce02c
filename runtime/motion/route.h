// Route following: an object moves along the nodes of a route event (kind 3), carrying out each
// node's command when it reaches the node.
#pragma once

#include <cstdint>

namespace runtime {

// Node commands, carried out on reaching a node; any other value passes.
enum : int16_t {
    ROUTECMD_RESTART = 0,
    ROUTECMD_PASS = 1,
    ROUTECMD_ACCELERATE = 2,
    ROUTECMD_DECELERATE = 3,
    ROUTECMD_SET_SPEED = 4,
    ROUTECMD_WAIT = 5,
    ROUTECMD_JUMP = 6,
    ROUTECMD_REANCHOR = 7,
    ROUTECMD_STOP = 8,
    ROUTECMD_ERASE_EVENT = 9,
    ROUTECMD_STOP_EVENT = 10,
    ROUTECMD_START_EVENT = 11,
    ROUTECMD_EMIT = 12,
};

// One frame of following for the event (the scratch record included): waits, or moves toward
// the next node, or reaches it. Nothing happens unless cPthEvt names a route event.
void RouteStep(int32_t event);
// Command 257: one route step of self; the operands are not read.
void EvCmdRouteStep(int32_t self, int32_t a1, int32_t a2, int32_t a3, int32_t a4);

}  // namespace runtime
