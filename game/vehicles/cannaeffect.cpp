/*
 * Rocks its own transform from the clock while `shootcheck` is up, schedules `wait` to lower the
 * flag, and returns to zero rotation once it is down.
 */
#include "game/vehicles/cannaeffect.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/state/game_manager.h"

namespace th {

void cannaeffect::describe(TypeInfo<cannaeffect>& t) {
    t.method("wait", &cannaeffect::wait);
}

void cannaeffect::update() {
    if (GameManager::Instance().shootcheck) {
        log::debug("odfodkf");
        float t = static_cast<float>(clock().time());
        transform().set_local_euler_angles(Vec3(std::sin(6.0f * t), 0.0f, std::sin(2.0f * t)));
        scheduler().invoke(*this, "wait", 0.5f);
    } else {
        transform().set_local_euler_angles(Vec3(0.0f, 0.0f, 0.0f));
    }
}

// The flag belongs to the game manager, so lowering it here also ends any other shake that reads
// it.
void cannaeffect::wait() {
    GameManager::Instance().shootcheck = false;
}

} // namespace th
