/*
 * While `shootcheck` is up, the local rotation follows two sines of the clock; the delayed `wait`
 * lowers the flag, and the next update sets the rotation back to zero.
 */
#include "game/vehicles/cameffect.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/state/game_manager.h"

namespace th {

void cameffect::describe(TypeInfo<cameffect>& t) {
    t.method("wait", &cameffect::wait);
}

void cameffect::update() {
    if (GameManager::Instance().shootcheck) {
        float t = static_cast<float>(clock().time());
        // The two axes run at different rates, 30 and 20 radians per second, so they do not rock
        // in step.
        transform().set_local_euler_angles(Vec3(std::sin(30.0f * t), 0.0f, std::sin(20.0f * t)));
        scheduler().invoke(*this, "wait", 0.25f);
    } else {
        transform().set_local_euler_angles(Vec3(0.0f, 0.0f, 0.0f));
    }
}

void cameffect::wait() {
    GameManager::Instance().shootcheck = false;
}

} // namespace th
