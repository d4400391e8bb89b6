/*
 * Adds the kit components to a type registry, each under its class name as a string.
 */
#include "engine/kits/kit_types.h"

#include "engine/kits/animation/animation.h"
#include "engine/kits/bike/bike.h"
#include "engine/kits/damage/damage.h"
#include "engine/kits/damage/impact_damage.h"
#include "engine/kits/minimap/minimap.h"
#include "engine/kits/nav/nav_types.h"
#include "engine/kits/particles/particle_emitter.h"
#include "engine/kits/path/path_mover.h"

namespace th {

void register_kit_types(TypeRegistry& r) {
    register_kit_nav_types(r);
    // This one name stands for the whole batch below: if it is present, an earlier call added the
    // rest, so a repeat adds nothing. The navigation call above runs every time.
    if (r.find("Animation")) return;
    r.add<Animation>("Animation");
    r.add<Animator>("Animator");
    r.add<PathMover>("PathMover");
    r.add<ButtonPulse>("ButtonPulse");
    r.add<MapIcon>("MapIcon");
    r.add<Minimap>("Minimap");
    r.add<KitProjectile>("KitProjectile");
    r.add<KitCannon>("KitCannon");
    r.add<ImpactDamage>("ImpactDamage");
    r.add<ParticleEmitter>("ParticleEmitter");
    r.add<BikeController>("BikeController");
    r.add<RiderRagdoll>("RiderRagdoll");
}

} // namespace th
