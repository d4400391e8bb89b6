/*
 * Sets the body's angular velocity to a fixed spin on contact with a "jump" object.
 */
#include "game/combat/newhadel.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include "game/state/checked_objects.h"

namespace th {

void newhadel::describe(TypeInfo<newhadel>&) {}

void newhadel::on_collision_enter(const Collision& collision) {
    if (!collision.object || collision.object->tag() != "jump") return;
    // The velocity is replaced, not added to, so repeated contacts do not build up speed and any
    // pitch or roll rotation is cancelled.
    if (Rigidbody* b = checked::body(*this, &object())) b->set_angular_velocity(Vec3(0.0f, 20.0f, 0.0f));
}

} // namespace th
