// The physics world: its life, the service slot, the broadphase filter and the step that runs the other parts
// (shapes and bodies in physics_shapes.cpp, pose sync in physics_pose_sync.cpp, contacts in
// physics_contacts.cpp, ray queries in physics_queries.cpp).
#include "engine/physics/physics_world.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/log/service.h"
#include "engine/physics/bullet_world.h"

namespace th {

using namespace physics_detail;

namespace {
ServiceSlot<PhysicsWorld>
    g_physics("physics", "no physics world installed; colliders and bodies join an idle one that never steps");
} // namespace

PhysicsWorld& physics() {
    return g_physics.get();
}

void set_physics(PhysicsWorld* world) {
    g_physics.install(world);
}

namespace physics_detail {

int mask_for(int group) {
    switch (group) {
    case kStaticSolid: return kDynamicSolid | kDynamicTrigger | kKinematicTrigger;
    case kStaticTrigger: return kDynamicSolid | kDynamicTrigger | kKinematicSolid | kKinematicTrigger;
    case kKinematicSolid: return kDynamicSolid | kDynamicTrigger | kKinematicTrigger | kStaticTrigger;
    default: return kAllGroups;
    }
}

Collider* resolve(const ObjectLink* link, int index) {
    if (!link) {
        return nullptr;
    }
    if (link->collider) {
        return link->collider->collider;
    }
    const BodyState* b = link->body;
    if (!b || b->solids.empty()) {
        return nullptr;
    }
    if (b->compound && index >= 0 && static_cast<size_t>(index) < b->solids.size()) {
        return b->solids[static_cast<size_t>(index)]->collider;
    }
    return b->solids[0]->collider;
}

std::string where(const Component& c) {
    // Built piecewise: one long concatenation trips a false -Wrestrict in GCC 12's optimiser
    std::string out = "'";
    out += c.object().path();
    out += "' (";
    out += c.type_name();
    out += ")";
    return out;
}

uint64_t pair_key(uint32_t a, uint32_t b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<uint64_t>(a) << 32) | b;
}

bool FilterCallback::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* l0 = static_cast<const ObjectLink*>(o0->getUserPointer());
    const auto* l1 = static_cast<const ObjectLink*>(o1->getUserPointer());
    if (!l0 || !l1) {
        return true;
    }
    // The parts of one body never touch each other
    if (l0->body && l0->body == l1->body) {
        return false;
    }
    if (impl_.ignores.empty()) {
        return true;
    }
    impl_.collider_ids(*l0, impl_.ids_a);
    impl_.collider_ids(*l1, impl_.ids_b);
    for (uint32_t a : impl_.ids_a) {
        for (uint32_t b : impl_.ids_b) {
            if (impl_.ignored(a, b)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace physics_detail

// -- Impl: life ---------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    world.setGravity(bt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Resting scenery keeps its boxes; only awake objects and moved colliders refresh theirs
    world.setForceUpdateAllAabbs(false);
    // The game stacks little and needs no exact resting contact: fewer passes over the contacts than
    // Bullet's 10 hold every crate, vehicle and prop still
    world.getSolverInfo().m_numIterations = kSolverIterations;
    // A moving body's broadphase box reaches half its size ahead along its motion, so at driving speeds it is
    // re-inserted into the tree every few steps instead of every step
    broadphase.setVelocityPrediction(1.0f);
    box_sphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
    scratch.push_back(std::make_unique<Scratch>());
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        if (b->in_world) {
            world.removeRigidBody(b->rb.get());
        }
        b->body->state_ = nullptr;
        b->body->physics_ = nullptr;
    }
    for (auto& cs : colliders) {
        if (cs->object) {
            world.removeCollisionObject(cs->object.get());
        }
        cs->collider->state_ = nullptr;
        cs->collider->physics_ = nullptr;
    }
}

// -- PhysicsWorld -----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
}

PhysicsWorld::~PhysicsWorld() {
    g_physics.release(this);
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::set_gravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    // Bullet skips sleeping bodies and would leave them with the old pull
    for (auto& b : impl_->bodies) {
        if (!b->kinematic && b->body->use_gravity_) {
            b->rb->setGravity(bt(g));
            b->rb->activate(true);
        }
    }
}

void PhysicsWorld::step(float dt) {
    simulate(dt);
    dispatch_contacts();
}

void PhysicsWorld::simulate(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        log::warning("physics", "step length must be a number > 0, got " + std::to_string(dt) + "; step skipped");
        return;
    }
    Impl& m = *impl_;
    m.flush();
    m.sync_poses();
    for (auto& b : m.bodies) {
        if (!b->kinematic && b->damping_for_dt != dt) {
            m.apply_damping(*b, dt);
        }
    }
    m.world.stepSimulation(dt, 0, dt);
    m.write_back();
    m.collect();
}

void PhysicsWorld::dispatch_contacts() {
    Impl& m = *impl_;
    if (m.dispatching) {
        return;
    }
    m.dispatching = true;
    for (m.dispatch_pos = 0; m.dispatch_pos < m.queue.size(); ++m.dispatch_pos) {
        // A copy: handlers may add to the queue
        physics_detail::Event e = m.queue[m.dispatch_pos];
        if (!e.cancelled) {
            m.deliver(e);
        }
    }
    m.queue.clear();
    m.dispatch_pos = 0;
    m.dispatching = false;
}

void PhysicsWorld::sync() {
    impl_->flush();
    impl_->sync_poses();
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    for (const auto& b : impl_->bodies) {
        if (b->in_world) {
            ++s.bodies;
            s.awake_bodies += b->rb->isActive() ? 1 : 0;
        }
    }
    for (const auto& cs : impl_->colliders) {
        s.colliders += cs->attached ? 1 : 0;
    }
    s.static_colliders = static_cast<int>(impl_->statics.size());
    s.touching_pairs = static_cast<int>(impl_->pairs.size());
    s.steps = static_cast<int>(impl_->step_count);
    return s;
}

} // namespace th
