// Poses each step: static colliders and kinematic bodies take their transforms' poses before it, dynamic bodies
// write theirs back after it.
#include <cstring>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace th {

using namespace physics_detail;

// -- Pose sync ----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::remember_static_pose(StaticSlot& slot) {
    const Transform& t = *slot.transform;
    slot.position = t.local_position();
    slot.rotation = t.local_rotation();
    slot.scale = t.local_scale();
    // The count is read after the world matrix is brought up to date, which is what makes it a promise
    const Mat4& world = t.local_to_world();
    if (t.parent()) {
        slot.state->seen = world;
    }
    slot.seen_changes = t.change_count();
}

bool PhysicsWorld::Impl::static_moved(const StaticSlot& slot) {
    const Transform& t = *slot.transform;
    if (t.change_count() == slot.seen_changes) {
        return false;
    }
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
        }
        StaticSlot& slot = statics[i];
        ColliderState* cs = slot.state;
        if (!static_moved(slot)) {
            // Set to the same pose, or not touched at all: look at the count again only after the next change
            if (slot.seen_changes != slot.transform->change_count()) {
                slot.transform->local_to_world();
                slot.seen_changes = slot.transform->change_count();
            }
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

} // namespace th
