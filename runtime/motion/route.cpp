#include "runtime/motion/route.h"

#include <algorithm>
#include <cmath>

#include "commands/event_state.h"
#include "display/particles/emitter.h"
#include "runtime/script/command_operands.h"

namespace runtime {

namespace {

using base::WrapAdd;

// The command pair in force: that of the node last reached, or the route's own before the
// first. A node index past the nodes (cPtNPoi is script-writable) has none.
RouteNode NodeInForce(const EventRecord& route, int32_t last) {
    const RouteView nodes(route);
    if (last < 0) return {nodes.StartCommand(), nodes.StartParameter()};
    return nodes.Node(last);
}

const EventRecord* RouteOf(const EventRecord& follower) {
    const int32_t index = follower.I32(OBJ_cPthEvt);
    if (index < 1) return nullptr;
    const EventRecord* route = EventAt(index);
    return route != nullptr && route->Kind() == EVKIND_ROUTE ? route : nullptr;
}

// Node coordinates are relative to the follower's anchor moved by its route origin.
int32_t NodeX(const EventRecord& f, const RouteNode& node) {
    return WrapAdd(WrapAdd(f.I32(OBJ_cInitX), node.x), f.I16(OBJ_ROUTE_ORIGIN_X));
}
int32_t NodeY(const EventRecord& f, const RouteNode& node) {
    return WrapAdd(WrapAdd(f.I32(OBJ_cInitY), node.y), f.I16(OBJ_ROUTE_ORIGIN_Y));
}

bool IsNode(int32_t n) { return n >= 0 && n < ROUTE_NODE_COUNT; }

// The speed rules of commands 2 and 3, applied on reaching the node and on every frame of the
// segment after it: toward the node's parameter in hundredths, never beyond it.
void Accelerate(EventRecord& f, const EventRecord& route, int16_t parameter) {
    const double limit = parameter * 0.01;
    const double speed = static_cast<double>(f.F32(OBJ_cPtNSpd)) + RouteView(route).Acceleration();
    f.SetF32(OBJ_cPtNSpd, base::StoreFloat(std::min(speed, limit)));
}
void Decelerate(EventRecord& f, const EventRecord& route, int16_t parameter) {
    const double limit = parameter * 0.01;
    const double speed = static_cast<double>(f.F32(OBJ_cPtNSpd)) - RouteView(route).Deceleration();
    f.SetF32(OBJ_cPtNSpd, base::StoreFloat(std::max(speed, limit)));
}

void Emit(const EventRecord& f, int32_t emitter) {
    EventRecord* e = EventAt(emitter);
    if (e == nullptr || !KindIsEmitter(e->Kind())) return;
    e->SetI32(EMITTER_ORIGIN_X,
              base::FloatToInt(static_cast<double>(f.I32(OBJ_CENTRE_X)) + f.F32(OBJ_cXnpos)));
    e->SetI32(EMITTER_ORIGIN_Y,
              base::FloatToInt(static_cast<double>(f.I32(OBJ_CENTRE_Y)) + f.F32(OBJ_cYnpos)));
    display::EmitterEmit(emitter);
}

// Carries out the command of the node just reached; true when the follower examines the next
// node in the same frame.
bool ReachNode(int32_t event, EventRecord& f, const EventRecord& route, const RouteNode& node) {
    const int16_t p = node.parameter;
    switch (node.command) {
        case ROUTECMD_RESTART: f.SetI16(OBJ_cPtNPoi, -1); break;
        case ROUTECMD_ACCELERATE: Accelerate(f, route, p); break;
        case ROUTECMD_DECELERATE: Decelerate(f, route, p); break;
        case ROUTECMD_SET_SPEED: f.SetF32(OBJ_cPtNSpd, base::StoreFloat(p * 0.01)); break;
        case ROUTECMD_WAIT: f.SetI16(OBJ_cPtWait, p); break;
        case ROUTECMD_JUMP:
            if (!IsNode(p)) break;
            f.SetI16(OBJ_cPtNPoi, p);
            f.SetF32(OBJ_cXnpos, static_cast<float>(NodeX(f, RouteView(route).Node(p))));
            f.SetF32(OBJ_cYnpos, static_cast<float>(NodeY(f, RouteView(route).Node(p))));
            break;
        case ROUTECMD_REANCHOR: {
            if (!IsNode(p)) break;
            const RouteNode anchor = RouteView(route).Node(p);
            f.SetI16(OBJ_cPtNPoi, p);
            const int32_t x = base::FloatToInt(f.F32(OBJ_cXnpos));
            const int32_t y = base::FloatToInt(f.F32(OBJ_cYnpos));
            f.SetI16(OBJ_ROUTE_ORIGIN_X, static_cast<int16_t>(base::WrapSub(
                                             base::WrapSub(x, anchor.x), f.I32(OBJ_cInitX))));
            f.SetI16(OBJ_ROUTE_ORIGIN_Y, static_cast<int16_t>(base::WrapSub(
                                             base::WrapSub(y, anchor.y), f.I32(OBJ_cInitY))));
            return f.I16(OBJ_cPtWait) == 0;
        }
        case ROUTECMD_STOP: f.SetF32(OBJ_cPtNSpd, 0.0f); break;
        case ROUTECMD_ERASE_EVENT: commands::EvCmdEraseEvent(event, p, 1, 0, 0); break;
        case ROUTECMD_STOP_EVENT: commands::EvCmdStopEvent(event, p, 1, 0, 0); break;
        case ROUTECMD_START_EVENT: commands::EvCmdStartEvent(event, p, 1, 0, 0); break;
        case ROUTECMD_EMIT: Emit(f, p); break;
        default: break;  // pass
    }
    return false;
}

}  // namespace

void RouteStep(int32_t event) {
    EventRecord* f = SelfRecord(event);
    if (f == nullptr || RouteOf(*f) == nullptr) return;
    if (const int16_t wait = f->I16(OBJ_cPtWait); wait > 0) {
        f->SetI16(OBJ_cPtWait, static_cast<int16_t>(wait - 1));
        if (wait - 1 != 0) return;
    }
    // Re-anchoring nodes go on to the next node within the frame; a route made of them alone
    // would never let the frame end, so one step reaches at most one round of nodes.
    for (int32_t arrivals = 0; arrivals < ROUTE_NODE_COUNT; ++arrivals) {
        if ((f = SelfRecord(event)) == nullptr) return;
        const EventRecord* route = RouteOf(*f);
        if (route == nullptr) return;
        const int32_t last = std::max<int32_t>(f->I16(OBJ_cPtNPoi), -1);
        const int32_t next = last >= ROUTE_NODE_COUNT - 1 ? 0 : last + 1;
        const RouteNode node = RouteView(*route).Node(next);
        const int32_t tx = NodeX(*f, node), ty = NodeY(*f, node);
        const double dx = tx - static_cast<double>(f->F32(OBJ_cXnpos));
        const double dy = ty - static_cast<double>(f->F32(OBJ_cYnpos));
        const double speed = f->F32(OBJ_cPtNSpd);
        if (speed * speed > dx * dx + dy * dy) {
            f->SetI16(OBJ_cPtNPoi, static_cast<int16_t>(next));
            f->SetF32(OBJ_cXnpos, static_cast<float>(tx));
            f->SetF32(OBJ_cYnpos, static_cast<float>(ty));
            if (!ReachNode(event, *f, *route, node)) return;
            continue;
        }
        const RouteNode inForce = NodeInForce(*route, last);
        if (inForce.command == ROUTECMD_ACCELERATE) Accelerate(*f, *route, inForce.parameter);
        if (inForce.command == ROUTECMD_DECELERATE) Decelerate(*f, *route, inForce.parameter);
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d == 0) return;
        const double step = f->F32(OBJ_cPtNSpd);
        f->SetF32(OBJ_cXnpos, base::StoreFloat(f->F32(OBJ_cXnpos) + dx / d * step));
        f->SetF32(OBJ_cYnpos, base::StoreFloat(f->F32(OBJ_cYnpos) + dy / d * step));
        return;
    }
}

void EvCmdRouteStep(int32_t self, int32_t, int32_t, int32_t, int32_t) { RouteStep(self); }

}  // namespace runtime
