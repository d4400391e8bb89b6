/*
 * Gives the vehicle one-off pushes and a spell of slow motion, chosen by the tag of what it
 * touches. Solid "force" contacts push it to its right, while "force" triggers push it forward if
 * square_to_axis() accepts its world heading. A "slow" trigger lowers the global time scale and
 * has the scheduler call wait(), which restores it.
 */
#include "game/combat/force.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void force::describe(TypeInfo<force>& t) {
    t.method("wait", &force::wait);
}

// Bounds are inclusive, and the zone around 0 takes two ranges because headings wrap at 360: 355
// and 5 pass, 45 fails. A negative angle such as -5 fails too, so pass 0..360.
bool force::square_to_axis(float h) {
    return (h >= 350.0f && h <= 360.0f) || (h >= 0.0f && h <= 10.0f) || (h >= 80.0f && h <= 100.0f) ||
           (h >= 170.0f && h <= 190.0f) || (h >= 260.0f && h <= 280.0f);
}

void force::on_collision_enter(const Collision& collision) {
    if (!collision.object || collision.object->tag() != "force") return;
    if (Rigidbody* b = checked::body(*this, &object())) b->add_force(transform().right() * kSidePush);
}

void force::on_trigger_enter(Collider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "force") {
        float heading = transform().euler_angles().y;
        log::debug("push volume " + other.object().name());
        log::debug(std::to_string(heading));
        if (square_to_axis(heading)) {
            if (Rigidbody* b = checked::body(*this, &object())) b->add_force(transform().forward() * kAheadPush);
        }
    } else if (tag == "slow") {
        clock().set_time_scale(0.1f);
        // The delay runs in slowed time: 0.35 s at a tenth of normal speed lasts 3.5 s for the
        // player.
        scheduler().invoke(*this, "wait", 0.35f);
    }
}

void force::wait() {
    clock().set_time_scale(1.0f);
    // On level 1 pitch and roll are zeroed and the heading kept, which levels the vehicle as
    // normal speed returns.
    if (GameManager::Instance().i_CurrentLevel == 1) {
        float heading = transform().local_euler_angles().y;
        transform().set_local_euler_angles(Vec3(0.0f, heading, 0.0f));
    }
}

} // namespace th
