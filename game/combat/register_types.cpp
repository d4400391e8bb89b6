/*
 * Adds the combat behaviours to the type registry, each under a string equal to its class name. A
 * new behaviour needs its header included above and its own line in the list.
 */
#include "game/combat/register_types.h"

#include "engine/core/registry.h"

#include "game/combat/active.h"
#include "game/combat/attack.h"
#include "game/combat/barrel_effect.h"
#include "game/combat/bridg.h"
#include "game/combat/collisionmove.h"
#include "game/combat/damage_handler.h"
#include "game/combat/damager.h"
#include "game/combat/enemyhealth.h"
#include "game/combat/fires.h"
#include "game/combat/force.h"
#include "game/combat/freez.h"
#include "game/combat/mine_bomb.h"
#include "game/combat/moveup.h"
#include "game/combat/newhadel.h"
#include "game/combat/player_health.h"
#include "game/combat/shiphealth.h"

namespace th {

void register_combat_types(TypeRegistry& registry) {
    // The first name in the list stands for all of them: once "shiphealth" is registered, a
    // repeated call returns without adding duplicates. Its entry must therefore stay in this
    // function, and no other code should register that name beforehand, or the whole list would be
    // skipped.
    if (registry.find("shiphealth")) return;
    registry.add<shiphealth>("shiphealth");
    registry.add<DamageHandler>("DamageHandler");
    registry.add<PlayerHealth>("PlayerHealth");
    registry.add<damager>("damager");
    registry.add<enemyhealth>("enemyhealth");
    registry.add<moveup>("moveup");
    registry.add<fires>("fires");
    registry.add<force>("force");
    registry.add<freez>("freez");
    registry.add<Bridg>("Bridg");
    registry.add<BarrelEffect>("BarrelEffect");
    registry.add<attack>("attack");
    registry.add<active>("active");
    registry.add<newhadel>("newhadel");
    registry.add<collisionmove>("collisionmove");
    registry.add<MineBomb>("MineBomb");
}

} // namespace th
