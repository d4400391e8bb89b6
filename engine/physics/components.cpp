// The physics components: colliders and the rigid body. Structural changes go to the physics world, which
// applies them before its next step; velocities and forces go straight to the Bullet body.
#include <algorithm>
#include <cmath>

#include "engine/core/mesh.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics.h"

namespace th {

using namespace physics_detail;

namespace {
// A single NaN or infinite component makes the whole vector fail. Setters and force methods ask
// this before a value can reach Bullet, where one NaN would spread through velocity and pose.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Rejects a bad designer or code value with a warning that names the object and the field
bool check(const Component& c, const char* field, bool ok, const std::string& rule) {
    // The object's path and the text are put together only on failure, giving for example
    // "'Yard/Crate' (BoxCollider): size must be finite; keeping the old value". Callers chain the
    // result with && ahead of their "has it changed" test. That order matters, because NaN differs
    // from every number and would pass as a change.
    if (!ok) {
        std::string line = where(c);
        line += ": ";
        line += field;
        line += " ";
        line += rule;
        line += "; keeping the old value";
        log::warning("physics", line);
    }
    return ok;
}
} // namespace

Transform* Collision::transform() const {
    return object ? &object->transform() : nullptr;
}

// -- Collider ----------------------------------------------------------------------------------------------

Collider::~Collider() {
    // Both pointers start null, so a collider that no world took up has nothing to undo. Otherwise
    // the world's ColliderState still points back at this object and must be told before the
    // memory goes.
    if (physics_ && state_) {
        physics_->impl_->forget_collider(*this);
    }
}

void Collider::on_enable() {
    // The first enable uses the global physics world. Once physics_ is set, later enables return
    // to that same world, even if another one has been installed since.
    PhysicsWorld& w = physics_ ? *physics_ : physics();
    w.impl_->collider_enabled(*this, w);
}

void Collider::on_disable() {
    if (physics_) {
        physics_->impl_->collider_disabled(*this);
    }
}

void Collider::shape_changed() {
    // Setters store the new value before calling this, because the world gets no copy of it:
    // shape_desc() and the getters read the fields when asked. With no world yet there is nobody
    // to tell, and the stored value simply waits.
    if (physics_) {
        physics_->impl_->collider_changed(*this);
    }
}

void Collider::set_trigger(bool trigger) {
    // Setting the same value again must not cause a rebuild. A real change counts as a shape
    // change, since the built state keeps its own trigger flag.
    if (trigger != is_trigger_) {
        is_trigger_ = trigger;
        shape_changed();
    }
}

void Collider::set_center(Vec3 center) {
    if (check(*this, "center", finite(center), "must be finite") && center != center_) {
        center_ = center;
        shape_changed();
    }
}

void Collider::set_friction(float friction) {
    if (check(*this, "friction", std::isfinite(friction) && friction >= 0.0f, "must be >= 0") &&
        friction != friction_) {
        friction_ = friction;
        shape_changed();
    }
}

void Collider::set_bounciness(float bounciness) {
    if (check(*this, "bounciness", std::isfinite(bounciness) && bounciness >= 0.0f && bounciness <= 1.0f,
              "must be in 0..1") &&
        bounciness != bounciness_) {
        bounciness_ = bounciness;
        shape_changed();
    }
}

Rigidbody* Collider::attached_rigidbody() const {
    // Once built, the answer is the owner the world recorded, with no new search of the hierarchy.
    // A null owner means static.
    if (state_ && state_->attached) {
        return state_->owner ? state_->owner->body : nullptr;
    }
    // Not built yet: the body it will join
    if (!object_) {
        return nullptr;
    }
    // The climb starts at the collider's own object, so the nearest body wins. Disabled or
    // inactive bodies are passed over: a collider on a wheel whose own body is disabled joins the
    // enabled body of the car above it.
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& comp : t->object().components()) {
            auto* r = dynamic_cast<Rigidbody*>(comp.get());
            if (r && r->is_active_and_enabled()) {
                return r;
            }
        }
    }
    return nullptr;
}

bool Collider::in_simulation() const {
    // An enabled collider whose shape is not built yet still answers false.
    return state_ && state_->attached;
}

Bounds Collider::bounds() const {
    // Works from the shape description and the transform, without Bullet, so it also answers for a
    // collider outside the simulation. It boxes the shape in object space, then boxes that box in
    // world space. The result can be looser than the shape: a sphere of radius 1 turned 45 degrees
    // about one axis gets half extents of about 1.41 on the other two.
    ShapeDesc d = shape_desc();
    // These zeros remain when a mesh collider has no mesh, and the bounds then shrink to a point
    // at the object's position.
    Vec3 lo(0), hi(0);
    switch (d.kind) {
    case ShapeDesc::Kind::Box:
        // A negative edge length is accepted by set_size(), so abs keeps lo below hi: a size of -2
        // around centre 0 still spans -1 to 1.
        lo = d.center - glm::abs(d.size) * 0.5f;
        hi = d.center + glm::abs(d.size) * 0.5f;
        break;
    case ShapeDesc::Kind::Sphere:
        lo = d.center - Vec3(std::abs(d.radius));
        hi = d.center + Vec3(std::abs(d.radius));
        break;
    case ShapeDesc::Kind::Capsule: {
        Vec3 e(std::abs(d.radius));
        // Height includes the caps, so half of it is the reach along the axis, but never less than
        // the radius. Radius 0.5 and height 2 along y give (0.5, 1, 0.5); height 0.6 would give
        // 0.3 and is raised to 0.5, a sphere. The clamp keeps the index inside the vector.
        e[std::clamp(d.direction, 0, 2)] = std::max(std::abs(d.height) * 0.5f, std::abs(d.radius));
        lo = d.center - e;
        hi = d.center + e;
        break;
    }
    case ShapeDesc::Kind::Mesh:
        if (d.mesh) {
            lo = d.center + d.mesh->bounds_min;
            hi = d.center + d.mesh->bounds_max;
        }
        break;
    }
    // The eight corners in world space
    const Mat4& m = transform().local_to_world();
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the low or high side of one axis: i = 5 is binary 101, so high x,
        // low y, high z.
        Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        Vec3 w = Vec3(m * Vec4(corner, 1.0f));
        // The first corner replaces the zeros Bounds starts with. Merging it instead would stretch
        // every box to include the world origin.
        out.min = i == 0 ? w : glm::min(out.min, w);
        out.max = i == 0 ? w : glm::max(out.max, w);
    }
    return out;
}

namespace {
// The fields every collider shares, listed on each concrete type (the base is not a type of its own)
template <class T> TypeInfo<T>& describe_collider(TypeInfo<T>& t) {
    // The casts turn pointers to Collider members into pointers to members of T, so property()
    // sees the concrete type. Returning t lets each describe() chain its own fields on.
    return t
        .property("is_trigger", static_cast<bool (T::*)() const>(&Collider::is_trigger),
                  static_cast<void (T::*)(bool)>(&Collider::set_trigger))
        .property("center", static_cast<Vec3 (T::*)() const>(&Collider::center),
                  static_cast<void (T::*)(Vec3)>(&Collider::set_center))
        .property("friction", static_cast<float (T::*)() const>(&Collider::friction),
                  static_cast<void (T::*)(float)>(&Collider::set_friction))
        .property("bounciness", static_cast<float (T::*)() const>(&Collider::bounciness),
                  static_cast<void (T::*)(float)>(&Collider::set_bounciness));
}
} // namespace

void BoxCollider::set_size(Vec3 size) {
    if (check(*this, "size", finite(size), "must be finite") && size != size_) {
        size_ = size;
        shape_changed();
    }
}

// Only the fields that belong to the kind are filled in. The others keep their defaults, so a
// reader has to look at kind first.
ShapeDesc BoxCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center();
    d.size = size_;
    return d;
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
    describe_collider(t).property("size", &BoxCollider::size, &BoxCollider::set_size);
}

void SphereCollider::set_radius(float radius) {
    if (check(*this, "radius", std::isfinite(radius) && radius >= 0.0f, "must be >= 0") && radius != radius_) {
        radius_ = radius;
        shape_changed();
    }
}

ShapeDesc SphereCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center();
    d.radius = radius_;
    return d;
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
    describe_collider(t).property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
}

void CapsuleCollider::set_radius(float radius) {
    if (check(*this, "radius", std::isfinite(radius) && radius >= 0.0f, "must be >= 0") && radius != radius_) {
        radius_ = radius;
        shape_changed();
    }
}

void CapsuleCollider::set_height(float height) {
    // A height below twice the radius is accepted here; bounds() then treats the capsule as a
    // sphere.
    if (check(*this, "height", std::isfinite(height) && height >= 0.0f, "must be >= 0") && height != height_) {
        height_ = height;
        shape_changed();
    }
}

void CapsuleCollider::set_direction(int direction) {
    if (check(*this, "direction", direction >= 0 && direction <= 2, "must be 0 (x), 1 (y) or 2 (z)") &&
        direction != direction_) {
        direction_ = direction;
        shape_changed();
    }
}

ShapeDesc CapsuleCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center();
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
    describe_collider(t)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
}

void MeshCollider::set_convex(bool convex) {
    if (convex != convex_) {
        convex_ = convex;
        shape_changed();
    }
}

ShapeDesc MeshCollider::shape_desc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.center = center();
    d.convex = convex_;
    // The mesh is looked up on every call, so a replaced mesh shows in the next description, while
    // a shape already built needs refresh(). Without an object or a MeshFilter the mesh stays
    // null.
    if (object_) {
        if (const auto* filter = object().get_component<MeshFilter>()) {
            d.mesh = filter->data();
        }
    }
    return d;
}

void MeshCollider::describe(TypeInfo<MeshCollider>& t) {
    describe_collider(t).property("convex", &MeshCollider::convex, &MeshCollider::set_convex);
}

// -- Rigidbody ---------------------------------------------------------------------------------------------

Rigidbody::~Rigidbody() {
    // The world owns the BodyState, and that state points back at this component, so it has to go
    // first.
    if (physics_ && state_) {
        physics_->impl_->destroy_body(*state_);
    }
}

void Rigidbody::on_enable() {
    PhysicsWorld& w = physics_ ? *physics_ : physics();
    w.impl_->body_enabled(*this, w);
}

void Rigidbody::on_disable() {
    if (physics_) {
        physics_->impl_->body_disabled(*this);
    }
}

namespace {
// Mass, gravity and constraints can change in place; a kinematic switch needs the body rebuilt
void refresh_mass(PhysicsWorld::Impl& impl, BodyState& b) {
    // b.kinematic is how the body was built and is_kinematic() is what is wanted now; they differ
    // between a switch and the rebuild. Only a body that is dynamic by both, in the world and not
    // already waiting for a rebuild takes the new mass in place.
    if (b.in_world && !b.dirty && !b.kinematic && !b.body->is_kinematic()) {
        impl.apply_mass(b);
    } else {
        impl.mark_dirty(b);
    }
}
} // namespace

void Rigidbody::set_mass(float mass) {
    if (check(*this, "mass", std::isfinite(mass) && mass > 0.0f, "must be > 0") && mass != mass_) {
        mass_ = mass;
        // Without a state the value is only stored, ready for when the body is built. A state
        // implies a world, which is why physics_ is used here without a test.
        if (state_) {
            refresh_mass(*physics_->impl_, *state_);
        }
    }
}

void Rigidbody::set_drag(float drag) {
    if (check(*this, "drag", std::isfinite(drag) && drag >= 0.0f, "must be >= 0")) {
        drag_ = drag;
        if (state_) {
            // -1 can't match any step length, so the damping kept for the last one counts as out
            // of date and is worked out again from the new drag.
            state_->damping_for_dt = -1.0f;
        }
    }
}

void Rigidbody::set_angular_drag(float drag) {
    if (check(*this, "angular_drag", std::isfinite(drag) && drag >= 0.0f, "must be >= 0")) {
        angular_drag_ = drag;
        if (state_) {
            state_->damping_for_dt = -1.0f;
        }
    }
}

void Rigidbody::set_use_gravity(bool on) {
    if (on != use_gravity_) {
        use_gravity_ = on;
        if (state_) {
            refresh_mass(*physics_->impl_, *state_);
        }
    }
}

void Rigidbody::set_kinematic(bool on) {
    if (on == is_kinematic_) {
        return;
    }
    is_kinematic_ = on;
    if (state_) {
        // Stops at once for anyone reading the velocity; the body is rebuilt before the next step
        state_->rb->setLinearVelocity(btVector3(0, 0, 0));
        state_->rb->setAngularVelocity(btVector3(0, 0, 0));
        // A pending move belongs to kinematic mode and must not outlive the switch.
        state_->has_target = false;
        physics_->impl_->mark_dirty(*state_);
    }
}

void Rigidbody::set_constraints(int flags) {
    // Any bit outside FreezeAll rejects the whole value, so known flags passed along with it are
    // not applied either.
    if (check(*this, "constraints", (flags & ~constraints::FreezeAll) == 0, "has unknown flags") &&
        flags != constraints_) {
        constraints_ = flags;
        if (state_) {
            refresh_mass(*physics_->impl_, *state_);
        }
    }
}

void Rigidbody::set_max_angular_velocity(float limit) {
    if (check(*this, "max_angular_velocity", std::isfinite(limit) && limit >= 0.0f, "must be >= 0")) {
        // Only stored: a body already spinning faster is not slowed at this point.
        max_angular_velocity_ = limit;
    }
}

Vec3 Rigidbody::velocity() const {
    return state_ ? th_vec(state_->rb->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::set_velocity(Vec3 v) {
    if (!state_ || is_kinematic_ || !check(*this, "velocity", finite(v), "must be finite")) {
        return;
    }
    // The linear factor is 0 on frozen axes: with (1, 0, 1) a velocity of (3, 5, 2) becomes (3, 0,
    // 2). The body is then woken, because Bullet doesn't move a sleeping one.
    state_->rb->setLinearVelocity(bt(v) * state_->rb->getLinearFactor());
    state_->rb->activate(true);
}

Vec3 Rigidbody::angular_velocity() const {
    return state_ ? th_vec(state_->rb->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::set_angular_velocity(Vec3 w) {
    if (!state_ || is_kinematic_ || !check(*this, "angular_velocity", finite(w), "must be finite")) {
        return;
    }
    float len = glm::length(w);
    // Scales the whole vector, so the axis of the spin is kept: with a limit of 7, (0, 14, 0)
    // becomes (0, 7, 0).
    if (len > max_angular_velocity_ && len > 0.0f) {
        w *= max_angular_velocity_ / len;
    }
    state_->rb->setAngularVelocity(bt(w) * state_->rb->getAngularFactor());
    state_->rb->activate(true);
}

Vec3 Rigidbody::velocity_at_point(const Vec3& world_point) const {
    if (!state_) {
        return Vec3(0);
    }
    const btRigidBody& rb = *state_->rb;
    // Bullet wants the offset from the centre of mass, in world axes, and adds spin x offset to
    // the linear velocity. A spin of 2 rad/s about y, 3 m out along x, adds 6 m/s towards -z.
    return th_vec(rb.getVelocityInLocalPoint(bt(world_point) - rb.getCenterOfMassPosition()));
}

void Rigidbody::add_force(const Vec3& force, ForceMode mode) {
    // Unlike the velocity setters, a force that isn't finite is dropped without a warning.
    if (!state_ || is_kinematic_ || !finite(force)) {
        return;
    }
    btRigidBody& rb = *state_->rb;
    rb.activate(true);
    // Forces add up in the body and act when the world steps; impulses change the velocity at
    // once. Bullet divides both by the mass, so the two modes that ignore mass multiply by it
    // first: 2 m/s² on 5 kg is passed as 10 N.
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(bt(force)); break;
    case ForceMode::Acceleration: rb.applyCentralForce(bt(force * mass_)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(bt(force)); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(bt(force * mass_)); break;
    }
}

void Rigidbody::add_relative_force(const Vec3& local_force, ForceMode mode) {
    // rotation() is the Bullet pose while the body is in the world, so the force follows the
    // simulated heading.
    add_force(rotation() * local_force, mode);
}

void Rigidbody::add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode) {
    if (!state_ || is_kinematic_ || !finite(force) || !finite(world_point)) {
        return;
    }
    btRigidBody& rb = *state_->rb;
    rb.activate(true);
    // The offset is what turns part of the push into spin. In the two mass-independent modes
    // below, the mass cancels for the linear part only; the spin still depends on the inertia.
    btVector3 rel = bt(world_point) - rb.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: rb.applyForce(bt(force), rel); break;
    case ForceMode::Acceleration: rb.applyForce(bt(force * mass_), rel); break;
    case ForceMode::Impulse: rb.applyImpulse(bt(force), rel); break;
    case ForceMode::VelocityChange: rb.applyImpulse(bt(force * mass_), rel); break;
    }
}

void Rigidbody::add_torque(const Vec3& torque, ForceMode mode) {
    if (!state_ || is_kinematic_ || !finite(torque)) {
        return;
    }
    btRigidBody& rb = *state_->rb;
    rb.activate(true);
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(bt(torque)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(bt(torque)); break;
    case ForceMode::Acceleration: {
        // Torque = world inertia * acceleration, built from the local diagonal: the inverse tensor of a heavy,
        // long body is so small that inverting it back is not to be trusted (its determinant underflows)
        const btVector3& inv_local = rb.getInvInertiaDiagLocal();
        // A zero inverse means the body can't be turned about that axis. It maps to zero torque,
        // which also avoids dividing by zero.
        btVector3 inertia(inv_local.x() > 0.0f ? 1.0f / inv_local.x() : 0.0f,
                          inv_local.y() > 0.0f ? 1.0f / inv_local.y() : 0.0f,
                          inv_local.z() > 0.0f ? 1.0f / inv_local.z() : 0.0f);
        const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
        // The transposed basis takes the torque into body axes, where the inertia is one number
        // per axis, and the basis brings the product back to world axes. With an inertia of 4
        // about local y, 3 rad/s² about that axis becomes a torque of 12.
        rb.applyTorque(basis * ((basis.transpose() * bt(torque)) * inertia));
        break;
    }
    case ForceMode::VelocityChange:
        // The value is already a change in spin, so it needs no inertia; the angular factor still
        // cancels frozen axes.
        rb.setAngularVelocity(rb.getAngularVelocity() + bt(torque) * rb.getAngularFactor());
        break;
    }
}

void Rigidbody::add_relative_torque(const Vec3& local_torque, ForceMode mode) {
    add_torque(rotation() * local_torque, mode);
}

bool Rigidbody::is_sleeping() const {
    return state_ && state_->rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (!state_ || is_kinematic_) {
        return;
    }
    // Clearing the motion first keeps the body from resuming its old speed when something wakes
    // it.
    state_->rb->setLinearVelocity(btVector3(0, 0, 0));
    state_->rb->setAngularVelocity(btVector3(0, 0, 0));
    state_->rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wake_up() {
    if (state_) {
        state_->rb->activate(true);
    }
}

void Rigidbody::move_position(const Vec3& position) {
    if (!check(*this, "position", finite(position), "must be finite")) {
        return;
    }
    if (state_ && is_kinematic_) {
        // The first move of a pending target fills in the current rotation, so moving alone
        // doesn't turn the body. If move_rotation() came first, its target is kept, and the two
        // can be called in either order.
        if (!state_->has_target) {
            state_->target_rotation = transform().rotation();
            state_->has_target = true;
        }
        state_->target_position = position;
        return;
    }
    // A dynamic body, or one without a state, is placed at once through its transform.
    transform().set_position(position);
}

void Rigidbody::move_rotation(const Quat& rotation) {
    Quat q = glm::normalize(rotation);
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) {
        // Called with false only to write the warning; the test was made above, on the normalised
        // value.
        check(*this, "rotation", false, "must be finite");
        return;
    }
    if (state_ && is_kinematic_) {
        // Mirrors move_position(): a first call holds the current position as the other half of
        // the target.
        if (!state_->has_target) {
            state_->target_position = transform().position();
            state_->has_target = true;
        }
        state_->target_rotation = q;
        return;
    }
    transform().set_rotation(q);
}

Vec3 Rigidbody::position() const {
    // While the body is in the world, Bullet's pose is the answer, and the transform may differ
    // from it until the two are synced.
    if (state_ && state_->in_world) {
        return th_vec(state_->rb->getWorldTransform().getOrigin());
    }
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (state_ && state_->in_world) {
        return th_quat(state_->rb->getWorldTransform().getRotation());
    }
    return transform().rotation();
}

bool Rigidbody::in_simulation() const {
    return state_ && state_->in_world;
}

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
    // Each field is registered with its checked setter, so values written by name meet the same
    // rules as values set from code.
    t.property("mass", &Rigidbody::mass, &Rigidbody::set_mass)
        .property("drag", &Rigidbody::drag, &Rigidbody::set_drag)
        .property("angular_drag", &Rigidbody::angular_drag, &Rigidbody::set_angular_drag)
        .property("use_gravity", &Rigidbody::use_gravity, &Rigidbody::set_use_gravity)
        .property("is_kinematic", &Rigidbody::is_kinematic, &Rigidbody::set_kinematic)
        .property("constraints", &Rigidbody::constraints, &Rigidbody::set_constraints)
        .property("max_angular_velocity", &Rigidbody::max_angular_velocity, &Rigidbody::set_max_angular_velocity);
}

// -- Registration ------------------------------------------------------------------------------------------

void register_physics_types(TypeRegistry& r) {
    // Rigidbody stands for the whole group: if it is found, all five are taken as registered and a
    // repeated call does nothing.
    if (r.find("Rigidbody")) {
        return;
    }
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
}

} // namespace th
