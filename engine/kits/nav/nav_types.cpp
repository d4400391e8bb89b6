/*
 * Registers the navigation components by name; a registry that already has NavWalkable is left as
 * it is, so repeated calls are harmless.
 */
#include "engine/kits/nav/nav_types.h"

#include "engine/kits/nav/navigation.h"

namespace th {

void register_kit_nav_types(TypeRegistry& r) {
    if (r.find("NavWalkable")) return;
    r.add<NavWalkable>("NavWalkable");
    r.add<NavObstacle>("NavObstacle");
    r.add<NavMeshSurface>("NavMeshSurface");
    r.add<NavMeshAgent>("NavMeshAgent");
}

} // namespace th
