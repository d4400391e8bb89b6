/*
 * Each pedal ramps its own `input` between 0 and 1 and writes it to the shared bike in the way its
 * object's name calls for. Straightening needs both steering pedals, so every instance that has a
 * bike, whatever its role, also reads "Left" and "Right" by name.
 */
#include "game/vehicles/controller_bike_vok.h"

#include <algorithm>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/bike/bike.h"
#include "engine/time/clock.h"

#include "game/state/checked_objects.h"

namespace th {
namespace {

float pedal_input(World& w, const char* name, bool& found) {
    SceneObject* o = w.find(name);
    auto* p = o ? o->get_component<Controller_bike_vok>() : nullptr;
    found = p != nullptr;
    // A pedal that is not found reads as 0, the same as a released one.
    return p ? p->input : 0.0f;
}

} // namespace

void Controller_bike_vok::describe(TypeInfo<Controller_bike_vok>& t) {
    t.field("PLAYER", &Controller_bike_vok::PLAYER);
    t.field("shift", &Controller_bike_vok::shift);
    t.field("input", &Controller_bike_vok::input);
    t.field("sensitivity", &Controller_bike_vok::sensitivity);
}

BikeController* Controller_bike_vok::bike() {
    SceneObject* p = PLAYER.get();
    BikeController* b = p ? p->get_component<BikeController>() : nullptr;
    if (!b && !reported_) checked::report_missing(*this, p ? "BikeController on '" + p->name() + "'" : "PLAYER");
    // Cleared once the bike is found, so a lasting absence is reported once instead of every
    // frame.
    reported_ = !b;
    return b;
}

void Controller_bike_vok::update() {
    float dt = clock().delta_time();
    // At the default sensitivity of 5 a full press takes 0.2 s: a 0.02 s frame adds or removes
    // 0.1.
    input = std::clamp(input + (pressing ? sensitivity * dt : -sensitivity * dt), 0.0f, 1.0f);
    BikeController* b = bike();
    if (!b) return;
    const std::string& role = name();
    if (role == "Gas") {
        b->forward_acceleration = input;
    } else if (role == "Shift") {
        b->shift = input > 0.3f;
    } else if (role == "Brake") {
        if (input > 0.0f) {
            // Braking cuts the throttle as well; after release only the back value is reset, which
            // leaves the throttle to the gas pedal.
            b->forward_acceleration = 0.0f;
            b->back_acceleration = -input;
        } else {
            b->back_acceleration = 0.0f;
        }
    } else if (role == "Left") {
        if (input > 0.2f) {
            steer_bool = true;
            b->steer_amount = -input;
        } else {
            // The steering amount is left alone here, because the other pedal may be setting it;
            // the check below returns it to zero.
            steer_bool = false;
        }
    } else if (role == "Right") {
        if (input > 0.2f) {
            steer_bool = true;
            b->steer_amount = input;
        } else {
            steer_bool = false;
        }
    }
    bool has_left = false;
    bool has_right = false;
    valL = pedal_input(world(), "Left", has_left) < 0.1f;
    valR = pedal_input(world(), "Right", has_right) < 0.1f;
    // A bike without steering pedals rides straight
    if (valL && valR) {
        b->steer_amount = 0.0f;
        valL = false;
        valR = false;
    }
}

} // namespace th
