/*
 * Grants a time bonus when a trigger with the right tag is entered, and shows the pickup again
 * later. on_trigger_enter keeps in i which pickup was hit, and wait, scheduled by name, turns i
 * into an index into timers.
 */
#include "game/gameplay/timerincrease.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"
#include "game/state/time_bonus.h"

namespace th {

void timerincrease::describe(TypeInfo<timerincrease>& t) {
    t.field("timers", &timerincrease::timers); // 3 entries
    t.field("sound", &timerincrease::sound);
    // This string has to stay equal to the one on_trigger_enter passes to invoke.
    t.method("wait", &timerincrease::wait);
}

void timerincrease::awake() {
    a = random().range(0, 3);
    i = 0;
    log::debug("time pickup bonus " + std::to_string(a));
}

void timerincrease::on_trigger_enter(Collider& other) {
    SceneObject& pickup = other.object();
    if (pickup.tag() != "timer1") return;
    log::debug(pickup.name());
    checked::play_audio(*this, checked::object(*this, &timerincrease::sound));
    i = pickup.name() == "t1" ? 1 : pickup.name() == "t2" ? 2 : 3;
    pickup.set_active(false);
    static const float bonus[3] = {10.0f, 12.0f, 15.0f};
    // The range test falls back to entry 0, so a value of a outside 0 to 2 cannot index past the
    // array; a = 2 grants 15.
    TimeBonus::grant(bonus[a >= 0 && a < 3 ? a : 0]);
    scheduler().invoke(*this, "wait", 20.0f);
}

void timerincrease::wait() {
    int k = i == 1 ? 0 : i == 2 ? 1 : 2;
    checked::set_active(*this, &timerincrease::timers, k, true);
}

} // namespace th
