/*
 * Compares the gate's world heading with fixed limits while contact lasts and writes a local
 * heading of 90 or 0, the other object's tag choosing the limits.
 */
#include "game/combat/collisionmove.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace th {

void collisionmove::describe(TypeInfo<collisionmove>&) {}

void collisionmove::on_collision_stay(const Collision& collision) {
    if (!collision.object) return;
    const std::string& tag = collision.object->tag();
    Transform& t = transform();
    const Vec3 open(0.0f, 90.0f, 0.0f);
    const Vec3 shut(0.0f, 0.0f, 0.0f);
    if (tag == "move") {
        if (t.euler_angles().y > 90.0f) t.set_local_euler_angles(open);
        // The heading is read afresh after the possible snap above.
        if (t.euler_angles().y < 90.0f) t.set_local_euler_angles(shut);
    } else if (tag == "win") {
        float heading = t.euler_angles().y;
        if (heading < 90.0f) {
            t.set_local_euler_angles(open);
        } else if (heading > 120.0f) {
            // Headings from 90 to 120 match neither case, so a gate at 100 stays put.
            t.set_local_euler_angles(shut);
        }
    }
}

} // namespace th
