#pragma once
// The physics world: rigid bodies and colliders over a Bullet world, stepped at the fixed rate.
//
// One step (PhysicsWorld::step):
//   1. colliders and bodies enabled, disabled or changed since the last step are (re)built;
//   2. kinematic bodies, and static colliders whose transform moved (tweens, code), take their new pose;
//      dynamic bodies whose transform was moved by code are placed there;
//   3. Bullet advances one step of exactly `dt`;
//   4. dynamic bodies that moved write their pose back to their transforms;
//   5. touching pairs are compared with the last step's, and trigger / collision enter, stay and exit go to
//      every behaviour on both objects, and on each side's body object when that is another object.
//      Game code runs only here, after Bullet has finished; it may change anything.
//
// Enter and exit come once per overlap, stay once per step between them. Disabling a collider or
// deactivating its object ends its contacts with exits: from inside a notification they follow in the same
// delivery, otherwise after the next step; a collider being destroyed (its object too, or its scene
// unloading) sends them at once, while both sides still exist. A pair whose enter was not delivered yet gets
// no exit. Notifications reach enabled behaviours on active objects; the order is the same on every run.
//
// Colliders are created when they become active and enabled and removed when they stop; a collider whose
// object is reparented under another body keeps its old body until Collider::refresh().
// A static collider moved by its transform meets sleeping bodies as a trigger but does not wake them to push
// them: give moving platforms a kinematic Rigidbody.
#include <memory>

#include "engine/core/math.h"

namespace th {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* object = nullptr; // the collider's object
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // m/s²; default (0, -9.81, 0)
    Vec3 gravity() const;
    void set_gravity(const Vec3& g);

    // One fixed step of `dt` seconds with its contact notifications (simulate, then dispatch_contacts)
    void step(float dt);
    // The step without notifications; dispatch_contacts delivers what it found
    void simulate(float dt);
    void dispatch_contacts();
    // Applies pending creations, removals and transform moves now (queries call it themselves)
    void sync();

    // Closest hit along the ray within max_distance (metres); direction need not be unit length.
    // `ignore` leaves out every collider of that body (a vehicle probing the ground under itself).
    // Colliders enabled or changed since the last step take part; objects moved since then are found where
    // the last step left them (call sync() first to see them at their transforms).
    bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
                 bool hit_triggers = true, const Rigidbody* ignore = nullptr);
    // Stops (or restarts) contacts between two colliders; a touching pair ends with exits.
    // Colliders that are parts of one multi-collider body are ignored together with the whole body.
    void ignore_collision(Collider& a, Collider& b, bool ignore = true);
    bool is_ignoring(const Collider& a, const Collider& b) const;

    struct Stats {
        int bodies = 0;
        int awake_bodies = 0;
        int colliders = 0;
        int static_colliders = 0;
        int touching_pairs = 0;
        int steps = 0;
    };
    Stats stats() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    std::unique_ptr<Impl> impl_;
};

// The physics world that colliders and bodies join when they are enabled
// With none installed: a warning once and an idle one (engine/log/service.h)
PhysicsWorld& physics();
void set_physics(PhysicsWorld* world);

} // namespace th
