/*
 * Switches off the entering collider's whole object, not just its rendering; describe registers no
 * fields.
 */
#include "game/combat/active.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace th {

void active::describe(TypeInfo<active>&) {}

void active::on_trigger_enter(Collider& other) {
    if (other.object().tag() == "kelvo") other.object().set_active(false);
}

} // namespace th
