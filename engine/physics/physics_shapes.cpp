// Building the Bullet side: colliders and bodies joining and leaving, collision shapes, compound bodies with
// their parts, mass and damping.
#include <algorithm>
#include <cmath>

#include "engine/core/mesh.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace th {

using namespace physics_detail;

namespace {
// Bodies below these speeds for two seconds fall asleep (m/s, rad/s)
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.2f;

// A unit quaternion and its negative are the same rotation, so |w| near 1 means no turn whichever
// sign comes back. The offset limit is on the squared length: 1e-12 means one millionth of a
// metre.
bool is_identity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

// The dot product of two unit quaternions is 1 or -1 when they describe the same rotation, hence
// the absolute value. Positions closer than 0.1 mm (1e-8 squared) count as equal.
bool same_pose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-8f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}
} // namespace

// -- Component entry points -------------------------------------------------------------------------------

void PhysicsWorld::Impl::collider_enabled(Collider& c, PhysicsWorld& owner) {
    // The record is made once and outlives disabling, so a collider that is switched off and on
    // again keeps its id. collider_disabled leaves it in place; forget_collider removes it.
    if (!c.state_) {
        auto cs = std::make_unique<ColliderState>();
        cs->collider = &c;
        cs->transform = &c.transform();
        cs->id = ++next_id;
        // Taken before the push_back, so it is the slot the record is about to fill.
        // forget_collider relies on it to remove the record without a search.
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
    // Nothing leaves Bullet here: the next flush finds the collider no longer active and enabled,
    // detaches it and does not attach it again.
    mark_dirty(*cs);
}

void PhysicsWorld::Impl::collider_changed(Collider& c) {
    if (c.state_) {
        mark_dirty(*c.state_);
    }
}

// Clears out what still refers to the collider before its record is freed: queued events, touching
// pairs, Bullet objects and the dirty list.
void PhysicsWorld::Impl::forget_collider(Collider& c) {
    ColliderState* cs = c.state_;
    if (!cs) {
        return;
    }
    // While dispatch_contacts runs, the event at dispatch_pos has already been copied out, so the
    // search starts one past it: at position 3 it begins with event 4. Events are flagged rather
    // than erased, because erasing would shift the queue under the dispatch loop.
    for (size_t i = dispatching ? dispatch_pos + 1 : 0; i < queue.size(); ++i) {
        if (queue[i].a == &c || queue[i].b == &c) {
            queue[i].cancelled = true;
        }
    }
    std::erase_if(pairs, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
    // Must come before the record is freed, since Bullet and the owning body hold raw pointers to
    // its shape and link.
    detach(*cs);
    if (cs->dirty) {
        std::erase(dirty_colliders, cs);
    }
    // Swap and pop: with five records and index 1, the record in slot 4 moves to slot 1, has its
    // index set to 1, and the last slot is dropped. The unique_ptr there owns the forgotten
    // record, so cs is gone after pop_back.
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
    // Unlike a collider, a body loses its record when it is disabled, so an existing one means it
    // has already joined.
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
    // No motion state is passed, so poses are copied to and from the transforms by hand. The
    // inertia of 1 holds until apply_mass computes the real one.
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
    // Taken before the move below empties b.
    BodyState* raw = b.get();
    bodies.push_back(std::move(b));
    mark_dirty(*raw);
    // Colliders below now belong to this body (or a nearer one)
    for (Collider* c : r.object().get_components_in_children<Collider>()) {
        // Colliders without a record are skipped: they mark themselves dirty when they are
        // enabled, and find_owner then finds this body.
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
    // Set first, because detach marks the owning body dirty for each solid. Without it this body
    // would go back on dirty_bodies and be freed while still listed there.
    b.dying = true;
    // A copy, since detach erases from b.solids and b.triggers while the loop runs.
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
    // With state_ null, find_owner passes over this component, so the parts marked above look
    // further up at the next flush.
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
    // Colliders go first because attaching or detaching a solid marks its body dirty. The bodies
    // then follow in one pass: three solids added to one body cost a single rebuild.
    if (!dirty_colliders.empty()) {
        std::vector<ColliderState*> list;
        // Working on a swapped-out list means a mark made during the loop joins a fresh list and
        // cannot reallocate the one being walked.
        list.swap(dirty_colliders);
        for (ColliderState* cs : list) {
            cs->dirty = false;
            Collider& c = *cs->collider;
            bool wanted = c.is_active_and_enabled();
            BodyState* owner = wanted ? find_owner(c) : nullptr;
            // Detaching even a collider that stays wanted means attach starts from nothing, so a
            // changed size, trigger flag or owner needs no case of its own.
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

// Walks from the collider's own object towards the root and takes the first active body with a
// record in this world. The nearest body wins over one further up, and null makes the collider
// static.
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

// The centre goes through the full transform, scale included, but the pose itself carries no
// scale; build_shape puts that into the shape's dimensions.
btTransform PhysicsWorld::Impl::collider_world_pose(const Collider& c) const {
    const Transform& t = c.transform();
    return bt_pose(t.transform_point(c.center()), t.rotation());
}

// Expects a detached collider. On failure it leaves cs.shape empty and returns false; on_body says
// whether a mesh has to become a convex hull.
bool PhysicsWorld::Impl::build_shape(ColliderState& cs, bool on_body) {
    Collider& c = *cs.collider;
    ShapeDesc d = c.shape_desc();
    Vec3 scale = c.transform().lossy_scale();
    Vec3 s = glm::abs(scale);
    cs.scale = scale;
    cs.mesh_interface.reset();
    cs.mesh.reset();
    auto fail = [&](const std::string& why) {
        // Logged once per run of failures: a successful build clears the flag, so a later failure
        // is reported again.
        if (!cs.reported_error) {
            log::error("physics", where(c) + ": " + why + "; the collider is left out");
            cs.reported_error = true;
        }
        cs.shape.reset();
        return false;
    };
    switch (d.kind) {
    case ShapeDesc::Kind::Box: {
        // The 1 mm floor on each half extent keeps a flat box solid: size (2, 0, 1) at scale (1,
        // 1, 3) gives half extents (1, 0.001, 1.5).
        Vec3 half = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(0.001f));
        auto box = std::make_unique<btBoxShape>(bt(half));
        float smallest = std::min({half.x, half.y, half.z});
        // Bullet places the margin inside the box, so it must stay below the smallest half extent.
        // A half extent of 0.05 gets a margin of 0.025; from 0.08 up it is 0.04.
        box->setMargin(std::min(0.04f, smallest * 0.5f));
        cs.shape = std::move(box);
        break;
    }
    case ShapeDesc::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest scale axis sets the radius.
        float r = std::max(std::abs(d.radius) * std::max({s.x, s.y, s.z}), 0.001f);
        cs.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case ShapeDesc::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        // Length scales with the capsule's own axis, radius with the larger of the other two.
        // Height 2 and radius 0.5 along y at scale (1, 2, 1) give r = 0.5 and straight = 4 - 1 =
        // 3.
        float along = s[axis];
        float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(std::abs(d.radius) * across, 0.001f);
        // Bullet's capsule height leaves out the two round caps. A capsule shorter than its
        // diameter ends up with 0 here, which is a sphere.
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
        // Bullet's triangle mesh shape is for static geometry and has no usable inertia, so any
        // mesh owned by a body takes the hull path, kinematic bodies included.
        if (d.convex || on_body) {
            if (!d.convex && !cs.warned_hull) {
                log::warning("physics", where(c) + ": a mesh on a moving body collides as its convex hull");
                cs.warned_hull = true;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            // The scale is multiplied into the points, so the hull needs no local scaling. Passing
            // false puts off the bounding box, which is computed once after the loop.
            for (const Vec3& p : m.positions) {
                hull->addPoint(bt(p * s), false);
            }
            hull->recalcLocalAabb();
            // Support queries run over the stored points, so larger meshes drop those that are not
            // hull vertices.
            if (m.positions.size() > 64) {
                hull->optimizeConvexHull();
            }
            cs.shape = std::move(hull);
        } else {
            if (m.indices.size() < 3 || m.indices.size() % 3 != 0) {
                return fail("mesh '" + m.name + "' has no whole triangles");
            }
            // Bullet reads the arrays unchecked while building its tree, so an index past the
            // vertices would read outside the buffer.
            for (uint32_t i : m.indices) {
                if (i >= m.positions.size()) {
                    return fail("mesh '" + m.name + "' has a triangle index past its vertices");
                }
            }
            // The index and vertex arrays are pointed to, not copied. That is why cs keeps the
            // mesh and this interface for as long as the shape exists.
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
            // Scaling makes Bullet rebuild the triangle tree, so it is skipped at unit scale.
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

// Expects a detached collider and ends one of three ways: a static object of its own, a trigger
// object following the body, or a solid waiting for rebuild_body. If the shape cannot be built,
// attached stays false and a later detach does nothing.
void PhysicsWorld::Impl::attach(ColliderState& cs, BodyState* owner) {
    Collider& c = *cs.collider;
    if (!build_shape(cs, owner != nullptr)) {
        return;
    }
    // Kept as it was at attach time, because detach uses it to pick the list the collider is in,
    // even if is_trigger() has changed since.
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
        // Asleep, so Bullet's per-step box update passes over it; the constructor turned off the
        // forced update of all boxes.
        obj->setActivationState(ISLAND_SLEEPING);
        cs.object = std::move(obj);
        cs.static_slot = static_cast<int>(statics.size());
        statics.push_back(StaticSlot{cs.transform, &cs, Vec3(0), Quat(1, 0, 0, 0), Vec3(1), 0, 0});
        remember_static_pose(statics.back());
        return;
    }
    const Transform& bt_t = owner->body->transform();
    // Pose relative to the body, both taken without scale. With an unrotated body at (10, 0, 0)
    // and a collider at (10, 2, 0), the offset is (0, 2, 0).
    cs.local = bt_pose(bt_t.position(), bt_t.rotation()).inverse() * collider_world_pose(c);
    cs.on_child = &c.object() != &owner->body->object();
    owner->has_parts_on_children = owner->has_parts_on_children || cs.on_child;
    // Triggers stay out of the body's shape, so they add no mass and can join the world at once.
    // Solids change shape and inertia, which rebuild_body works out for all of them together.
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
    // Asks the component, because b.kinematic is not updated until apply_mass runs. rebuild_body
    // compares the group again and re-adds the part if it differs.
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
        // Fills the gap with the last slot and tells the collider that owns it where it now sits;
        // otherwise its own detach would remove the wrong entry.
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
            // Must precede freeing the compound and the shape, as the rigid body holds a bare
            // pointer to one of them.
            b->rb->setCollisionShape(b->empty.get());
            b->compound.reset();
            mark_dirty(*b);
        }
        // Recomputed from the remaining parts, since the one just removed may have been the last
        // on a child object.
        b->has_parts_on_children = false;
        for (ColliderState* p : b->solids) {
            b->has_parts_on_children = b->has_parts_on_children || p->on_child;
        }
        for (ColliderState* p : b->triggers) {
            b->has_parts_on_children = b->has_parts_on_children || p->on_child;
        }
    }
    // Released from user to used: a triangle shape reads the mesh interface, which points into the
    // mesh data.
    cs.shape.reset();
    cs.mesh_interface.reset();
    cs.mesh.reset();
    cs.owner = nullptr;
    cs.link = ObjectLink{};
    cs.attached = false;
    cs.on_child = false;
}

void PhysicsWorld::Impl::rebuild_body(BodyState& b) {
    // Bullet fixes the collision group and mask when a body is added, so a change between
    // kinematic and dynamic needs a removal and a new add.
    if (b.in_world) {
        world.removeRigidBody(b.rb.get());
        b.in_world = false;
    }
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    b.has_solid = !b.solids.empty();
    // A lone solid sitting exactly on the body is used directly, saving the compound. Two solids,
    // or one with an offset, need the compound to carry their poses.
    if (b.solids.size() == 1 && is_identity(b.solids[0]->local)) {
        shape = b.solids[0]->shape.get();
    } else if (b.has_solid) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        // Children are added in the order of b.solids. resolve() and refresh_child_parts use that
        // index to get from a child shape to its collider and back, so the two orders must match.
        for (ColliderState* cs : b.solids) {
            b.compound->addChildShape(cs->local, cs->shape.get());
        }
        shape = b.compound.get();
    }
    b.rb->setCollisionShape(shape);
    if (b.has_solid) {
        // A rigid body has one friction and one bounciness; with several solids the first one
        // supplies both.
        b.rb->setFriction(b.solids[0]->collider->friction());
        b.rb->setRestitution(b.solids[0]->collider->bounciness());
    }
    // Needs the new shape for the inertia, and must run before addRigidBody, which reads the
    // static, kinematic and gravity flags. It also updates b.kinematic for the group below.
    apply_mass(b);
    int group = b.kinematic ? kKinematicSolid : kDynamicSolid;
    // Without solids the mask is 0: the body touches nothing itself but still moves and carries
    // its trigger parts.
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
        // A mass of 0 makes Bullet set the static flag, so the flags saved above are written back
        // afterwards with kinematic in its place.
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
        // The first part replaces the unit box instead of growing it, so a small trigger is not
        // padded out to one metre.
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
        // Inertia of a solid box, mass / 12 times the sum of the squares of the other two edges. A
        // unit box of mass 12 gets 2 on each axis.
        inertia =
            btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
            (mass / 12.0f);
    }
    // Bullet takes an inertia of 0 as no rotation about that axis, so each component is kept at
    // 1e-4 of the mass or more: 0.1 for a mass of 1000.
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
        // Bullet multiplies this acceleration by the body's mass to store a force, so it has to
        // come after setMassProps.
        rb.setGravity(bt(gravity));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    // A body that was kinematic is still barred from sleeping, and the ordinary activate() call
    // does not lift that state; it has to be forced.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) {
        rb.forceActivationState(ACTIVE_TAG);
    }
    rb.activate(true);
    // simulate rejects steps of 0 or less, so -1 matches no real step length and makes it call
    // apply_damping before the next step.
    b.damping_for_dt = -1.0f;
}

void PhysicsWorld::Impl::apply_damping(BodyState& b, float dt) {
    // Drag as velocity *= 1 / (1 + drag * dt) per step, expressed in Bullet's pow(1 - d, dt) form
    auto convert = [dt](float drag) {
        if (drag <= 0.0f) {
            return 0.0f;
        }
        // With drag 1 and dt 0.02, the factor wanted per step is 1 / 1.02 = 0.980. Raised to the
        // power 50 it is about 0.372, so d is about 0.628, and Bullet's pow(0.372, 0.02) gives
        // 0.980 again. The result depends on dt, so simulate converts again when the step length
        // changes.
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    b.rb->setDamping(convert(b.body->drag_), convert(b.body->angular_drag_));
    b.damping_for_dt = dt;
}

// Solids need no such step, being part of the rigid body's own shape.
void PhysicsWorld::Impl::place_parts(BodyState& b, const btTransform& body_pose) {
    for (ColliderState* cs : b.triggers) {
        cs->object->setWorldTransform(body_pose * cs->local);
    }
}

// Recomputes the offsets of parts on child objects, which can move relative to the body. Parts on
// the body's own object are skipped.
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
        // The comparison is with the stored offset, not the last one seen, so slow movement adds
        // up until it passes the tolerance and is applied.
        if (same_pose(local, cs->local)) {
            continue;
        }
        cs->local = local;
        if (b.compound) {
            b.compound->updateChildTransform(static_cast<int>(i), local, true);
        } else {
            // A lone solid used directly has nowhere to store an offset. rebuild_body wraps it in
            // a compound, after the loop so that the trigger offsets are up to date too.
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

} // namespace th
