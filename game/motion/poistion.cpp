/*
 * Copies one angle per frame; without a player, xeuler keeps its last value.
 */
#include "game/motion/poistion.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace th {

void poistion::describe(TypeInfo<poistion>& t) {
    t.field("player", &poistion::player);
}

void poistion::update() {
    if (SceneObject* p = player.get()) xeuler = p->transform().euler_angles().x;
}

} // namespace th
