/*
 * Listens for collisions with "TrafficCar" objects and passes them on by name to GameController's
 * ShowGameOverDialog on "GamePlay"; it keeps no latch, so each such contact makes the call again.
 */
#include "game/gameplay/gameover_trigger.h"

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"

#include "game/state/checked_objects.h"

namespace th {

void gameoverTrigger::describe(TypeInfo<gameoverTrigger>&) {}

void gameoverTrigger::on_collision_enter(const Collision& collision) {
    if (!collision.object || collision.object->tag() != "TrafficCar") return;
    log::debug("hit by traffic: " + collision.object->name());
    checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
}

} // namespace th
