/*
 * Blinks a light from an endless routine that waits a second and then flips the light's active
 * state.
 */
#include "game/combat/mine_bomb.h"

#include "engine/core/registry.h"
#include "engine/time/scheduler.h"

namespace th {

void MineBomb::describe(TypeInfo<MineBomb>& t) {
    t.field("_light", &MineBomb::_light);
    t.method("Blink", &MineBomb::Blink);
}

Routine MineBomb::Blink() {
    for (;;) {
        co_await wait_seconds(1.0f);
        // The reference is resolved again on each pass, so a light that is absent skips the toggle
        // without ending the routine.
        if (SceneObject* l = _light.get()) l->set_active(!l->active_self());
    }
}

} // namespace th
