#pragma once
// Rigid bodies, colliders and contacts. No Bullet type appears in these headers.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace th {

class TypeRegistry;

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider
void register_physics_types(TypeRegistry& registry);

} // namespace th
