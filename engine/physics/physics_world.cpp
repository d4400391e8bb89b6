#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/mesh.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/log/service.h"
#include "engine/physics/bullet_world.h"

namespace th {

using namespace physics_detail;

namespace {
ServiceSlot<PhysicsWorld> g_physics("physics",
                                    "no physics world installed; colliders and bodies join an idle one that never steps");

// Bodies below these speeds for two seconds fall asleep (m/s, rad/s)
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.2f;

bool is_identity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

bool same_pose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

void call_hook(Behaviour& b, EventType type, PairKind kind, Collider& other, const Collision& collision) {
    if (kind == PairKind::Trigger) {
        switch (type) {
        case EventType::Enter: b.on_trigger_enter(other); break;
        case EventType::Stay: b.on_trigger_stay(other); break;
        case EventType::Exit: b.on_trigger_exit(other); break;
        }
    } else {
        switch (type) {
        case EventType::Enter: b.on_collision_enter(collision); break;
        case EventType::Stay: b.on_collision_stay(collision); break;
        case EventType::Exit: b.on_collision_exit(collision); break;
        }
    }
}

void add_receivers(SceneObject& o, std::vector<Behaviour*>& out) {
    if (!o.active_in_hierarchy() || o.destroy_pending()) {
        return;
    }
    for (const auto& c : o.components()) {
        if (!c->is_behaviour()) {
            continue;
        }
        auto* b = static_cast<Behaviour*>(c.get());
        if (b->enabled() && b->awoken() && !b->destroyed()) {
            out.push_back(b);
        }
    }
}

bool still_receives(const Behaviour& b) {
    return b.enabled() && !b.destroyed() && b.object().active_in_hierarchy() && !b.object().destroy_pending();
}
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

// -- Component entry points -------------------------------------------------------------------------------

void PhysicsWorld::Impl::collider_enabled(Collider& c, PhysicsWorld& owner) {
    if (!c.state_) {
        auto cs = std::make_unique<ColliderState>();
        cs->collider = &c;
        cs->transform = &c.transform();
        cs->id = ++next_id;
        cs->index = colliders.size();
        c.state_ = cs.get();
        c.physics_ = &owner;
        colliders.push_back(std::move(cs));
    }
    mark_dirty(*c.state_);
}

void PhysicsWorld::Impl::collider_disabled(Collider& c) {
    ColliderState* cs = c.state_;
    if (!cs) {
        return;
    }
    // Being destroyed: the other side hears of it now, while both colliders still exist
    bool going = c.destroyed() || c.object().destroy_pending();
    end_contacts(*cs, going);
    mark_dirty(*cs);
}

void PhysicsWorld::Impl::collider_changed(Collider& c) {
    if (c.state_) {
        mark_dirty(*c.state_);
    }
}

void PhysicsWorld::Impl::forget_collider(Collider& c) {
    ColliderState* cs = c.state_;
    if (!cs) {
        return;
    }
    for (size_t i = dispatching ? dispatch_pos + 1 : 0; i < queue.size(); ++i) {
        if (queue[i].a == &c || queue[i].b == &c) {
            queue[i].cancelled = true;
        }
    }
    std::erase_if(pairs, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    detach(*cs);
    if (cs->dirty) {
        std::erase(dirty_colliders, cs);
    }
    size_t index = cs->index;
    c.state_ = nullptr;
    c.physics_ = nullptr;
    if (index + 1 != colliders.size()) {
        std::swap(colliders[index], colliders.back());
        colliders[index]->index = index;
    }
    colliders.pop_back();
}

void PhysicsWorld::Impl::body_enabled(Rigidbody& r, PhysicsWorld& owner) {
    if (r.state_) {
        return;
    }
    auto b = std::make_unique<BodyState>();
    b->body = &r;
    b->transform = &r.transform();
    b->id = ++next_id;
    b->index = bodies.size();
    b->link.body = b.get();
    b->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, nullptr, b->empty.get(), btVector3(1, 1, 1));
    b->rb = std::make_unique<btRigidBody>(info);
    b->rb->setUserPointer(&b->link);
    b->rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
    const Transform& t = r.transform();
    b->seen_position = t.position();
    b->seen_rotation = t.rotation();
    btTransform pose = bt_pose(b->seen_position, b->seen_rotation);
    b->rb->setWorldTransform(pose);
    b->rb->setInterpolationWorldTransform(pose);
    r.state_ = b.get();
    r.physics_ = &owner;
    BodyState* raw = b.get();
    bodies.push_back(std::move(b));
    mark_dirty(*raw);
    // Colliders below now belong to this body (or a nearer one)
    for (Collider* c : r.object().get_components_in_children<Collider>()) {
        if (c->state_ && c->physics_ == self) {
            mark_dirty(*c->state_);
        }
    }
}

void PhysicsWorld::Impl::body_disabled(Rigidbody& r) {
    if (r.state_) {
        destroy_body(*r.state_);
    }
}

void PhysicsWorld::Impl::destroy_body(BodyState& b) {
    b.dying = true;
    std::vector<ColliderState*> parts = b.solids;
    parts.insert(parts.end(), b.triggers.begin(), b.triggers.end());
    if (b.in_world) {
        world.removeRigidBody(b.rb.get());
        b.in_world = false;
    }
    for (ColliderState* cs : parts) {
        detach(*cs);
        // Static now, or part of a body further up
        mark_dirty(*cs);
    }
    if (b.dirty) {
        std::erase(dirty_bodies, &b);
    }
    b.body->state_ = nullptr;
    size_t index = b.index;
    if (index + 1 != bodies.size()) {
        std::swap(bodies[index], bodies.back());
        bodies[index]->index = index;
    }
    bodies.pop_back();
}

void PhysicsWorld::Impl::mark_dirty(ColliderState& cs) {
    if (!cs.dirty) {
        cs.dirty = true;
        dirty_colliders.push_back(&cs);
    }
}

void PhysicsWorld::Impl::mark_dirty(BodyState& b) {
    if (!b.dirty && !b.dying) {
        b.dirty = true;
        dirty_bodies.push_back(&b);
    }
}

// -- Building -----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::flush() {
    if (!dirty_colliders.empty()) {
        std::vector<ColliderState*> list;
        list.swap(dirty_colliders);
        for (ColliderState* cs : list) {
            cs->dirty = false;
            Collider& c = *cs->collider;
            bool wanted = c.is_active_and_enabled();
            BodyState* owner = wanted ? find_owner(c) : nullptr;
            detach(*cs);
            if (wanted) {
                attach(*cs, owner);
            }
        }
    }
    if (!dirty_bodies.empty()) {
        std::vector<BodyState*> list;
        list.swap(dirty_bodies);
        for (BodyState* b : list) {
            b->dirty = false;
            rebuild_body(*b);
        }
    }
}

PhysicsWorld::Impl::BodyState* PhysicsWorld::Impl::find_owner(Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        for (const auto& comp : t->object().components()) {
            auto* r = dynamic_cast<Rigidbody*>(comp.get());
            if (r && r->state_ && r->physics_ == self && r->is_active_and_enabled()) {
                return r->state_;
            }
        }
    }
    return nullptr;
}

btTransform PhysicsWorld::Impl::collider_world_pose(const Collider& c) const {
    const Transform& t = c.transform();
    return bt_pose(t.transform_point(c.center()), t.rotation());
}

bool PhysicsWorld::Impl::build_shape(ColliderState& cs, bool on_body) {
    Collider& c = *cs.collider;
    ShapeDesc d = c.shape_desc();
    Vec3 scale = c.transform().lossy_scale();
    Vec3 s = glm::abs(scale);
    cs.scale = scale;
    cs.mesh_interface.reset();
    cs.mesh.reset();
    auto fail = [&](const std::string& why) {
        if (!cs.reported_error) {
            log::error("physics: " + where(c) + ": " + why + "; the collider is left out");
            cs.reported_error = true;
        }
        cs.shape.reset();
        return false;
    };
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(0.001f));
        auto box = std::make_unique<btBoxShape>(bt(half));
        float smallest = std::min({half.x, half.y, half.z});
        box->setMargin(std::min(0.04f, smallest * 0.5f));
        cs.shape = std::move(box);
        break;
    }
    case ShapeDesc::Kind::Sphere: {
        float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 0.001f);
        cs.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case ShapeDesc::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float along = s[axis];
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(std::abs(d.radius) * across, 0.001f);
        float straight = std::max(std::abs(d.height) * along - 2.0f * r, 0.0f);
        if (axis == 0) {
            cs.shape = std::make_unique<btCapsuleShapeX>(r, straight);
        } else if (axis == 1) {
            cs.shape = std::make_unique<btCapsuleShape>(r, straight);
        } else {
            cs.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
        }
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        if (!d.mesh || d.mesh->positions.empty()) {
            return fail("no mesh to collide with (the object needs a MeshFilter with a mesh)");
        }
        const MeshData& m = *d.mesh;
        if (d.convex || on_body) {
            if (!d.convex && !cs.warned_hull) {
                log::warning("physics: " + where(c) + ": a mesh on a moving body collides as its convex hull");
                cs.warned_hull = true;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : m.positions) {
                hull->addPoint(bt(p * s), false);
            }
            hull->recalcLocalAabb();
            if (m.positions.size() > 64) {
                hull->optimizeConvexHull();
            }
            cs.shape = std::move(hull);
        } else {
            if (m.indices.size() < 3 || m.indices.size() % 3 != 0) {
                return fail("mesh '" + m.name + "' has no whole triangles");
            }
            for (uint32_t i : m.indices) {
                if (i >= m.positions.size()) {
                    return fail("mesh '" + m.name + "' has a triangle index past its vertices");
                }
            }
            auto arrays = std::make_unique<btTriangleIndexVertexArray>();
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(m.indices.size() / 3);
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
            im.m_triangleIndexStride = 3 * sizeof(uint32_t);
            im.m_numVertices = static_cast<int>(m.positions.size());
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(m.positions.data());
            im.m_vertexStride = sizeof(Vec3);
            im.m_indexType = PHY_INTEGER;
            im.m_vertexType = PHY_FLOAT;
            arrays->addIndexedMesh(im, PHY_INTEGER);
            auto tri = std::make_unique<btBvhTriangleMeshShape>(arrays.get(), true, true);
            if (glm::length(s - Vec3(1.0f)) > 1e-6f) {
                tri->setLocalScaling(bt(s));
            }
            cs.mesh = d.mesh;
            cs.mesh_interface = std::move(arrays);
            cs.shape = std::move(tri);
        }
        break;
    }
    }
    cs.reported_error = false;
    return true;
}

void PhysicsWorld::Impl::attach(ColliderState& cs, BodyState* owner) {
    Collider& c = *cs.collider;
    if (!build_shape(cs, owner != nullptr)) {
        return;
    }
    cs.trigger = c.is_trigger();
    cs.owner = owner;
    cs.link = ObjectLink{&cs, owner};
    cs.attached = true;
    if (!owner) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(cs.shape.get());
        obj->setWorldTransform(collider_world_pose(c));
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (cs.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        obj->setFriction(c.friction());
        obj->setRestitution(c.bounciness());
        obj->setUserPointer(&cs.link);
        int group = cs.trigger ? kStaticTrigger : kStaticSolid;
        world.addCollisionObject(obj.get(), group, mask_for(group));
        obj->setActivationState(ISLAND_SLEEPING);
        cs.object = std::move(obj);
        cs.static_slot = static_cast<int>(statics.size());
        statics.push_back(StaticSlot{cs.transform, &cs, Vec3(0), Quat(1, 0, 0, 0), Vec3(1), 0});
        remember_static_pose(statics.back());
        return;
    }
    const Transform& bt_t = owner->body->transform();
    cs.local = bt_pose(bt_t.position(), bt_t.rotation()).inverse() * collider_world_pose(c);
    cs.on_child = &c.object() != &owner->body->object();
    owner->has_parts_on_children = owner->has_parts_on_children || cs.on_child;
    if (cs.trigger) {
        owner->triggers.push_back(&cs);
        add_part_object(cs);
    } else {
        owner->solids.push_back(&cs);
        mark_dirty(*owner);
    }
}

void PhysicsWorld::Impl::add_part_object(ColliderState& cs) {
    BodyState& b = *cs.owner;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cs.shape.get());
    obj->setWorldTransform(b.rb->getWorldTransform() * cs.local);
    obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    obj->setUserPointer(&cs.link);
    int group = b.body->is_kinematic() ? kKinematicTrigger : kDynamicTrigger;
    world.addCollisionObject(obj.get(), group, mask_for(group));
    cs.object = std::move(obj);
}

void PhysicsWorld::Impl::detach(ColliderState& cs) {
    if (!cs.attached) {
        return;
    }
    if (cs.object) {
        world.removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    if (cs.static_slot >= 0) {
        size_t slot = static_cast<size_t>(cs.static_slot);
        if (slot + 1 != statics.size()) {
            statics[slot] = statics.back();
            statics[slot].state->static_slot = static_cast<int>(slot);
        }
        statics.pop_back();
        cs.static_slot = -1;
    }
    if (BodyState* b = cs.owner) {
        if (cs.trigger) {
            std::erase(b->triggers, &cs);
        } else {
            std::erase(b->solids, &cs);
            // The rigid body still points at this shape: park it shapeless until its rebuild
            if (b->in_world) {
                world.removeRigidBody(b->rb.get());
                b->in_world = false;
            }
            b->rb->setCollisionShape(b->empty.get());
            b->compound.reset();
            mark_dirty(*b);
        }
        b->has_parts_on_children = false;
        for (ColliderState* p : b->solids) {
            b->has_parts_on_children = b->has_parts_on_children || p->on_child;
        }
        for (ColliderState* p : b->triggers) {
            b->has_parts_on_children = b->has_parts_on_children || p->on_child;
        }
    }
    cs.shape.reset();
    cs.mesh_interface.reset();
    cs.mesh.reset();
    cs.owner = nullptr;
    cs.link = ObjectLink{};
    cs.attached = false;
    cs.on_child = false;
}

void PhysicsWorld::Impl::rebuild_body(BodyState& b) {
    if (b.in_world) {
        world.removeRigidBody(b.rb.get());
        b.in_world = false;
    }
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    b.has_solid = !b.solids.empty();
    if (b.solids.size() == 1 && is_identity(b.solids[0]->local)) {
        shape = b.solids[0]->shape.get();
    } else if (b.has_solid) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderState* cs : b.solids) {
            b.compound->addChildShape(cs->local, cs->shape.get());
        }
        shape = b.compound.get();
    }
    b.rb->setCollisionShape(shape);
    if (b.has_solid) {
        b.rb->setFriction(b.solids[0]->collider->friction());
        b.rb->setRestitution(b.solids[0]->collider->bounciness());
    }
    apply_mass(b);
    int group = b.kinematic ? kKinematicSolid : kDynamicSolid;
    world.addRigidBody(b.rb.get(), group, b.has_solid ? mask_for(group) : 0);
    b.in_world = true;
    // Trigger parts take the group of what the body now is
    int part_group = b.kinematic ? kKinematicTrigger : kDynamicTrigger;
    for (ColliderState* cs : b.triggers) {
        btBroadphaseProxy* proxy = cs->object->getBroadphaseHandle();
        if (proxy && proxy->m_collisionFilterGroup != part_group) {
            world.removeCollisionObject(cs->object.get());
            world.addCollisionObject(cs->object.get(), part_group, mask_for(part_group));
        }
        cs->object->setWorldTransform(b.rb->getWorldTransform() * cs->local);
        cs->object->setActivationState(ACTIVE_TAG);
        world.updateSingleAabb(cs->object.get());
    }
}

void PhysicsWorld::Impl::apply_mass(BodyState& b) {
    Rigidbody& r = *b.body;
    btRigidBody& rb = *b.rb;
    b.kinematic = r.is_kinematic_;
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setLinearFactor(btVector3(1, 1, 1));
        rb.setAngularFactor(btVector3(1, 1, 1));
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    btVector3 inertia(0, 0, 0);
    float mass = r.mass_;
    if (b.has_solid) {
        rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    } else {
        // No solid shape: a box around the trigger parts (or a unit box) gives it something to turn with
        btVector3 lo(-0.5f, -0.5f, -0.5f), hi(0.5f, 0.5f, 0.5f);
        bool first = true;
        for (ColliderState* cs : b.triggers) {
            btVector3 mn, mx;
            cs->shape->getAabb(cs->local, mn, mx);
            if (first) {
                lo = mn;
                hi = mx;
                first = false;
            } else {
                lo.setMin(mn);
                hi.setMax(mx);
            }
        }
        btVector3 e = hi - lo;
        inertia =
            btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
            (mass / 12.0f);
    }
    float floor = 1e-4f * mass;
    inertia.setMax(btVector3(floor, floor, floor));
    rb.setCollisionFlags(flags);
    rb.setMassProps(mass, inertia);
    rb.updateInertiaTensor();
    int c = r.constraints_;
    rb.setLinearFactor(btVector3((c & constraints::FreezePositionX) ? 0.0f : 1.0f,
                                 (c & constraints::FreezePositionY) ? 0.0f : 1.0f,
                                 (c & constraints::FreezePositionZ) ? 0.0f : 1.0f));
    rb.setAngularFactor(btVector3((c & constraints::FreezeRotationX) ? 0.0f : 1.0f,
                                  (c & constraints::FreezeRotationY) ? 0.0f : 1.0f,
                                  (c & constraints::FreezeRotationZ) ? 0.0f : 1.0f));
    // Bullet keeps world gravity off a body only with both the flag and its own zero gravity
    if (r.use_gravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(bt(gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.activate(true);
    b.damping_for_dt = -1.0f;
}

void PhysicsWorld::Impl::apply_damping(BodyState& b, float dt) {
    // Drag as velocity *= 1 / (1 + drag * dt) per step, expressed in Bullet's pow(1 - d, dt) form
    auto convert = [dt](float drag) {
        if (drag <= 0.0f) {
            return 0.0f;
        }
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    b.rb->setDamping(convert(b.body->drag_), convert(b.body->angular_drag_));
    b.damping_for_dt = dt;
}

void PhysicsWorld::Impl::place_parts(BodyState& b, const btTransform& body_pose) {
    for (ColliderState* cs : b.triggers) {
        cs->object->setWorldTransform(body_pose * cs->local);
    }
}

void PhysicsWorld::Impl::refresh_child_parts(BodyState& b) {
    const Transform& t = b.body->transform();
    btTransform inv = bt_pose(t.position(), t.rotation()).inverse();
    bool rebuild = false;
    for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderState* cs = b.solids[i];
        if (!cs->on_child) {
            continue;
        }
        btTransform local = inv * collider_world_pose(*cs->collider);
        if (same_pose(local, cs->local)) {
            continue;
        }
        cs->local = local;
        if (b.compound) {
            b.compound->updateChildTransform(static_cast<int>(i), local, true);
        } else {
            rebuild = true;
        }
    }
    for (ColliderState* cs : b.triggers) {
        if (cs->on_child) {
            cs->local = inv * collider_world_pose(*cs->collider);
        }
    }
    if (rebuild) {
        rebuild_body(b);
    }
}

// -- Stepping -----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::remember_static_pose(StaticSlot& slot) {
    const Transform& t = *slot.transform;
    slot.position = t.local_position();
    slot.rotation = t.local_rotation();
    slot.scale = t.local_scale();
    if (t.parent()) {
        slot.state->seen = t.local_to_world();
    }
}

bool PhysicsWorld::Impl::static_moved(const StaticSlot& slot) {
    const Transform& t = *slot.transform;
    if (t.parent()) {
        return std::memcmp(&t.local_to_world(), &slot.state->seen, sizeof(Mat4)) != 0;
    }
    return t.local_position() != slot.position || t.local_rotation() != slot.rotation || t.local_scale() != slot.scale;
}

void PhysicsWorld::Impl::sync_poses() {
    const size_t count = statics.size();
    for (size_t i = 0; i < count; ++i) {
        // The transforms live all over the heap: ask for the ones a few slots ahead early
        if (i + 8 < count) {
            __builtin_prefetch(statics[i + 8].transform);
            __builtin_prefetch(reinterpret_cast<const char*>(statics[i + 8].transform) + 64);
        }
        StaticSlot& slot = statics[i];
        ColliderState* cs = slot.state;
        if (!static_moved(slot)) {
            if (slot.awake_steps > 0 && --slot.awake_steps == 0) {
                cs->object->setActivationState(ISLAND_SLEEPING);
            }
            continue;
        }
        remember_static_pose(slot);
        Collider& c = *cs->collider;
        if (cs->transform->lossy_scale() != cs->scale) {
            btCollisionObject* obj = cs->object.get();
            btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
            int group = proxy->m_collisionFilterGroup;
            int mask = proxy->m_collisionFilterMask;
            world.removeCollisionObject(obj);
            if (!build_shape(*cs, false)) {
                // Nothing to collide with at this scale: leave it out until it changes again
                cs->object.reset();
                mark_dirty(*cs);
                continue;
            }
            obj->setCollisionShape(cs->shape.get());
            world.addCollisionObject(obj, group, mask);
        }
        cs->object->setWorldTransform(collider_world_pose(c));
        world.updateSingleAabb(cs->object.get());
        // Awake while moving, so it meets sleeping bodies too
        cs->object->setActivationState(ACTIVE_TAG);
        slot.awake_steps = 2;
    }
    for (auto& owned : bodies) {
        BodyState& b = *owned;
        if (!b.in_world) {
            continue;
        }
        btRigidBody& rb = *b.rb;
        const Transform& t = *b.transform;
        if (b.kinematic) {
            Vec3 p = b.has_target ? b.target_position : t.position();
            Quat q = b.has_target ? b.target_rotation : t.rotation();
            if (p != b.seen_position || q != b.seen_rotation) {
                btTransform pose = bt_pose(p, q);
                rb.setWorldTransform(pose);
                world.updateSingleAabb(&rb);
                b.seen_position = p;
                b.seen_rotation = q;
            }
            if (b.has_parts_on_children) {
                refresh_child_parts(b);
            }
            place_parts(b, rb.getWorldTransform());
            b.was_active = true;
            b.pre_step_velocity = th_vec(rb.getLinearVelocity());
            continue;
        }
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (p != b.seen_position || q != b.seen_rotation) {
            // Moved by code: the body goes there, keeping its velocity
            btTransform pose = bt_pose(p, q);
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
            world.updateSingleAabb(&rb);
            b.seen_position = p;
            b.seen_rotation = q;
        }
        b.was_active = rb.isActive();
        if (b.was_active) {
            limit_spin(b);
            if (b.has_parts_on_children) {
                refresh_child_parts(b);
            }
            if (!b.triggers.empty()) {
                place_parts(b, rb.getWorldTransform());
            }
            b.pre_step_velocity = th_vec(rb.getLinearVelocity());
        } else {
            b.pre_step_velocity = Vec3(0);
        }
    }
}

void PhysicsWorld::Impl::limit_spin(BodyState& b) {
    // Before the step too: a torque impulse may have set any spin since the last one
    float limit = b.body->max_angular_velocity_;
    btVector3 w = b.rb->getAngularVelocity();
    if (w.length2() > limit * limit) {
        b.rb->setAngularVelocity(w * (limit / w.length()));
    }
}

void PhysicsWorld::Impl::write_back() {
    for (auto& owned : bodies) {
        BodyState& b = *owned;
        if (!b.in_world) {
            continue;
        }
        btRigidBody& rb = *b.rb;
        Transform& t = *b.transform;
        if (b.kinematic) {
            if (b.has_target) {
                t.set_position(b.target_position);
                t.set_rotation(b.target_rotation);
                b.has_target = false;
                b.seen_position = t.position();
                b.seen_rotation = t.rotation();
            }
            continue;
        }
        if (b.was_active) {
            const btTransform& x = rb.getWorldTransform();
            t.set_position(th_vec(x.getOrigin()));
            t.set_rotation(th_quat(x.getRotation()));
            b.seen_position = t.position();
            b.seen_rotation = t.rotation();
            limit_spin(b);
        }
        if (!b.triggers.empty()) {
            int state = rb.isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
            for (ColliderState* cs : b.triggers) {
                if (cs->object->getActivationState() != state) {
                    cs->object->setActivationState(state);
                }
            }
        }
    }
}

namespace {
// Exact entry of the segment from..to into a box; false when it misses or starts inside
bool ray_box(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
             btScalar& t_out, btVector3& normal_out) {
    btTransform inv = pose.inverse();
    btVector3 a = inv(from);
    btVector3 d = inv(to) - a;
    btScalar t_min = 0.0f;
    btScalar t_max = 1.0f;
    int axis = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) {
                return false;
            }
            continue;
        }
        btScalar t1 = (-half[i] - a[i]) / d[i];
        btScalar t2 = (half[i] - a[i]) / d[i];
        btScalar s = d[i] > 0.0f ? -1.0f : 1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > t_min) {
            t_min = t1;
            axis = i;
            side = s;
        }
        t_max = std::min(t_max, t2);
        if (t_min > t_max) {
            return false;
        }
    }
    if (axis < 0) {
        return false;
    }
    btVector3 n(0, 0, 0);
    n[axis] = side;
    t_out = t_min;
    normal_out = pose.getBasis() * n;
    return true;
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
} // namespace

void PhysicsWorld::Impl::collect() {
    records.clear();
    contacts.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) {
            continue;
        }
        const auto* l0 = static_cast<const ObjectLink*>(m->getBody0()->getUserPointer());
        const auto* l1 = static_cast<const ObjectLink*>(m->getBody1()->getUserPointer());
        if (!l0 || !l1) {
            continue;
        }
        bool trigger = (l0->collider && l0->collider->trigger) || (l1->collider && l1->collider->trigger);
        if (trigger) {
            // Triggers report real overlap, not the contact margin around them
            bool overlap = false;
            for (int k = 0; k < n && !overlap; ++k) {
                overlap = m->getContactPoint(k).getDistance() < 0.0f;
            }
            if (!overlap) {
                continue;
            }
        }
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = resolve(l0, first.m_index0);
        Collider* c1 = resolve(l1, first.m_index1);
        if (!c0 || !c1 || c0 == c1) {
            continue;
        }
        uint32_t id0 = c0->state_->id;
        uint32_t id1 = c1->state_->id;
        if (!ignores.empty() && ignored(id0, id1)) {
            continue;
        }
        bool zero_first = id0 < id1;
        Record r;
        r.key = pair_key(id0, id1);
        r.order = static_cast<uint32_t>(records.size());
        r.a = zero_first ? c0 : c1;
        r.b = zero_first ? c1 : c0;
        r.kind = trigger ? PairKind::Trigger : PairKind::Collision;
        r.contact_begin = static_cast<uint32_t>(contacts.size());
        if (!trigger) {
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                RawContact rc;
                Vec3 on0 = th_vec(pt.getPositionWorldOnA());
                Vec3 on1 = th_vec(pt.getPositionWorldOnB());
                Vec3 normal = th_vec(pt.m_normalWorldOnB); // from body 1 towards body 0
                rc.on_a = zero_first ? on0 : on1;
                rc.on_b = zero_first ? on1 : on0;
                rc.normal = zero_first ? normal : -normal;
                rc.distance = pt.getDistance();
                contacts.push_back(rc);
            }
        }
        r.contact_count = static_cast<uint32_t>(contacts.size()) - r.contact_begin;
        records.push_back(r);
    }
    std::sort(records.begin(), records.end(),
              [](const Record& x, const Record& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });

    // Compare with the last step's pairs: both sorted by key
    next_pairs.clear();
    ++step_count;
    size_t oi = 0;
    size_t ri = 0;
    auto emit = [this](EventType type, const Pair& p, uint32_t begin, uint32_t end) {
        Event e;
        e.type = type;
        e.kind = p.kind;
        e.key = p.key;
        e.a = p.a;
        e.b = p.b;
        e.record_begin = begin;
        e.record_end = end;
        e.step = step_count;
        queue.push_back(e);
    };
    while (ri < records.size() || oi < pairs.size()) {
        if (ri < records.size()) {
            size_t re = ri + 1;
            while (re < records.size() && records[re].key == records[ri].key) {
                ++re;
            }
            const Record& r = records[ri];
            Pair now{r.key, r.a, r.b, r.kind};
            if (oi < pairs.size() && pairs[oi].key < r.key) {
                emit(EventType::Exit, pairs[oi], 0, 0);
                ++oi;
                continue;
            }
            auto begin = static_cast<uint32_t>(ri);
            auto end = static_cast<uint32_t>(re);
            if (oi < pairs.size() && pairs[oi].key == r.key) {
                if (pairs[oi].kind == r.kind) {
                    emit(EventType::Stay, now, begin, end);
                } else {
                    emit(EventType::Exit, pairs[oi], 0, 0);
                    emit(EventType::Enter, now, begin, end);
                }
                ++oi;
            } else {
                emit(EventType::Enter, now, begin, end);
            }
            next_pairs.push_back(now);
            ri = re;
        } else {
            emit(EventType::Exit, pairs[oi], 0, 0);
            ++oi;
        }
    }
    pairs.swap(next_pairs);
}

void PhysicsWorld::Impl::end_contacts(ColliderState& cs, bool deliver_now) {
    Collider* c = cs.collider;
    // Undelivered stays are dropped; an undelivered enter means the other side never heard of the pair,
    // so it gets no exit either
    std::vector<uint64_t> unannounced;
    for (size_t i = dispatching ? dispatch_pos + 1 : 0; i < queue.size(); ++i) {
        Event& e = queue[i];
        if (e.cancelled || (e.a != c && e.b != c)) {
            continue;
        }
        if (e.type == EventType::Enter) {
            e.cancelled = true;
            unannounced.push_back(e.key);
        } else if (e.type == EventType::Stay) {
            e.cancelled = true;
        }
    }
    std::vector<Pair> ending;
    for (const Pair& p : pairs) {
        if ((p.a == c || p.b == c) && std::find(unannounced.begin(), unannounced.end(), p.key) == unannounced.end()) {
            ending.push_back(p);
        }
    }
    std::erase_if(pairs, [c](const Pair& p) { return p.a == c || p.b == c; });
    for (const Pair& p : ending) {
        queue_exit(p, deliver_now);
    }
}

void PhysicsWorld::Impl::queue_exit(const Pair& p, bool deliver_now) {
    Event e;
    e.type = EventType::Exit;
    e.kind = p.kind;
    e.key = p.key;
    e.a = p.a;
    e.b = p.b;
    if (deliver_now) {
        deliver(e);
    } else {
        queue.push_back(e);
    }
}

void PhysicsWorld::Impl::deliver(const Event& e) {
    if (static_cast<size_t>(deliver_depth) >= scratch.size()) {
        scratch.push_back(std::make_unique<Scratch>());
    }
    Scratch& s = *scratch[static_cast<size_t>(deliver_depth)];
    ++deliver_depth;
    for (int side = 0; side < 2; ++side) {
        Collider* self_c = side == 0 ? e.a : e.b;
        Collider* other = side == 0 ? e.b : e.a;
        s.receivers.clear();
        add_receivers(self_c->object(), s.receivers);
        BodyState* self_state = self_c->state_ ? self_c->state_->owner : nullptr;
        Rigidbody* self_body = self_state ? self_state->body : nullptr;
        if (self_body && &self_body->object() != &self_c->object()) {
            add_receivers(self_body->object(), s.receivers);
        }
        if (s.receivers.empty()) {
            continue;
        }
        if (e.kind == PairKind::Collision) {
            Collision& col = s.collision;
            col.collider = other;
            col.object = &other->object();
            BodyState* other_state = other->state_ ? other->state_->owner : nullptr;
            col.rigidbody = other_state ? other_state->body : nullptr;
            col.contacts.clear();
            if (e.type != EventType::Exit && e.step == step_count) {
                size_t total = 0;
                for (uint32_t ri = e.record_begin; ri < e.record_end; ++ri) {
                    total += records[ri].contact_count;
                }
                // Written in place: building each point aside and copying it in stalls on every field
                col.contacts.resize(total);
                size_t out = 0;
                float sign = side == 0 ? 1.0f : -1.0f;
                for (uint32_t ri = e.record_begin; ri < e.record_end; ++ri) {
                    const Record& r = records[ri];
                    for (uint32_t k = r.contact_begin; k < r.contact_begin + r.contact_count; ++k) {
                        const RawContact& rc = contacts[k];
                        ContactPoint& cp = col.contacts[out++];
                        cp.point = (rc.on_a + rc.on_b) * 0.5f;
                        cp.normal = rc.normal * sign;
                        cp.separation = rc.distance;
                        cp.this_collider = self_c;
                        cp.other_collider = other;
                    }
                }
            }
            Vec3 v_other = other_state ? other_state->pre_step_velocity : Vec3(0);
            Vec3 v_self = self_state ? self_state->pre_step_velocity : Vec3(0);
            col.relative_velocity = v_other - v_self;
        }
        for (Behaviour* b : s.receivers) {
            if (still_receives(*b)) {
                call_hook(*b, e.type, e.kind, *other, s.collision);
            }
        }
    }
    --deliver_depth;
}

bool PhysicsWorld::Impl::ignored(uint32_t a, uint32_t b) const {
    return ignores.count(pair_key(a, b)) > 0;
}

void PhysicsWorld::Impl::collider_ids(const ObjectLink& link, std::vector<uint32_t>& out) const {
    out.clear();
    if (link.collider) {
        out.push_back(link.collider->id);
    } else if (link.body) {
        for (const ColliderState* cs : link.body->solids) {
            out.push_back(cs->id);
        }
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
        log::warning("physics: step length must be a number > 0, got " + std::to_string(dt) + "; step skipped");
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

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
                           bool hit_triggers, const Rigidbody* ignore) {
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(max_distance > 0.0f) || !std::isfinite(max_distance)) {
        return false;
    }
    // Colliders made or changed since the last step take part; poses are those of the last step (a full
    // pose sync here would cost a pass over every static collider per ray)
    impl_->flush();
    Vec3 dir = direction / len;
    btVector3 from = bt(origin);
    btVector3 to = bt(origin + dir * max_distance);

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, bool triggers, const BodyState* skip)
            : ClosestRayResultCallback(a, b), hit_triggers(triggers), skip_body(skip) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* link = static_cast<const ObjectLink*>(o->getUserPointer());
            if (!link || (skip_body && link->body == skip_body)) {
                return false;
            }
            if (link->collider && !hit_triggers && link->collider->trigger) {
                return false;
            }
            if (!link->collider && !(link->body && link->body->has_solid)) {
                return false;
            }
            // Bullet's convex cast is only accurate to a fraction of the shape's size (decimetres on a
            // ground box, enough to miss it from just above): boxes are answered exactly here instead
            if (o->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
                btScalar t;
                btVector3 n;
                if (ray_box(o->getWorldTransform(), box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, t,
                            n) &&
                    t < m_closestHitFraction) {
                    // Bullet calls this on a callback it holds by non-const reference
                    auto* self = const_cast<Callback*>(this);
                    self->m_closestHitFraction = t;
                    self->m_collisionObject = o;
                    self->m_hitNormalWorld = n;
                    self->m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, t);
                    self->child = -1;
                }
                return false;
            }
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
            if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE && child >= 0) {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                if (child < compound->getNumChildShapes() &&
                    compound->getChildShape(child)->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                    const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(child));
                    btTransform pose = r.m_collisionObject->getWorldTransform() * compound->getChildTransform(child);
                    btScalar t;
                    btVector3 n;
                    if (ray_box(pose, box->getHalfExtentsWithMargin(), m_rayFromWorld, m_rayToWorld, t, n)) {
                        r.m_hitFraction = t;
                        r.m_hitNormalLocal = n;
                        normal_in_world = true;
                    }
                }
            }
            return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
        }
        bool hit_triggers;
        const BodyState* skip_body;
        int child = -1;
    };
    Callback cb(from, to, hit_triggers, ignore && ignore->physics_ == this ? ignore->state_ : nullptr);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) {
        return false;
    }
    const auto* link = static_cast<const ObjectLink*>(cb.m_collisionObject->getUserPointer());
    Collider* c = resolve(link, cb.child);
    if (!c) {
        return false;
    }
    hit.point = th_vec(cb.m_hitPointWorld);
    hit.normal = glm::normalize(th_vec(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * max_distance;
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    hit.object = &c->object();
    return true;
}

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    Impl& m = *impl_;
    if (&a == &b) {
        return;
    }
    // Both need an id; a collider that has never been enabled gets its state now
    if (!a.state_) {
        m.collider_enabled(a, *this);
        if (!a.is_active_and_enabled()) {
            a.state_->dirty = false;
            std::erase(m.dirty_colliders, a.state_);
        }
    }
    if (!b.state_) {
        m.collider_enabled(b, *this);
        if (!b.is_active_and_enabled()) {
            b.state_->dirty = false;
            std::erase(m.dirty_colliders, b.state_);
        }
    }
    if (a.physics_ != this || b.physics_ != this) {
        return;
    }
    uint64_t key = pair_key(a.state_->id, b.state_->id);
    auto object_of = [](ColliderState* cs) -> btCollisionObject* {
        if (!cs->attached) {
            return nullptr;
        }
        if (cs->object) {
            return cs->object.get();
        }
        return cs->owner && cs->owner->in_world ? cs->owner->rb.get() : nullptr;
    };
    btCollisionObject* oa = object_of(a.state_);
    btCollisionObject* ob = object_of(b.state_);
    if (ignore) {
        if (!m.ignores.insert(key).second) {
            return;
        }
        // A pair already touching keeps its cached contact unless it is dropped here
        if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
            m.world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                          &m.dispatcher);
            oa->activate();
            ob->activate();
        }
        auto it = std::find_if(m.pairs.begin(), m.pairs.end(), [key](const Pair& p) { return p.key == key; });
        if (it != m.pairs.end()) {
            Pair p = *it;
            m.pairs.erase(it);
            m.queue_exit(p, false);
        }
        return;
    }
    if (m.ignores.erase(key) == 0) {
        return;
    }
    // Overlapping already: let the broadphase consider the pair again
    if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
        btBroadphaseProxy* pa = oa->getBroadphaseHandle();
        btBroadphaseProxy* pb = ob->getBroadphaseHandle();
        if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) {
            m.world.getPairCache()->addOverlappingPair(pa, pb);
        }
        oa->activate();
        ob->activate();
    }
}

bool PhysicsWorld::is_ignoring(const Collider& a, const Collider& b) const {
    if (!a.state_ || !b.state_) {
        return false;
    }
    return impl_->ignored(a.state_->id, b.state_->id);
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
