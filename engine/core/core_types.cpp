/*
 * Registers the built-in component types once: a later call finds Transform already there and adds
 * nothing.
 */
#include "engine/core/core_types.h"

#include "engine/core/camera.h"
#include "engine/core/mesh.h"
#include "engine/core/registry.h"

namespace th {

void register_core_types(TypeRegistry& r) {
    if (r.find("Transform")) return;
    r.add<Transform>("Transform");
    r.add<Camera>("Camera");
    r.add<MeshFilter>("MeshFilter");
}

} // namespace th
