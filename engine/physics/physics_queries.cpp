// Ray queries against the Bullet world.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_world.h"

namespace th {

using namespace physics_detail;

namespace {
// Exact entry of the segment from..to into a box; false when it misses or starts inside
bool ray_box(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
             btScalar& t_out, btVector3& normal_out) {
    // Works in the box's own space, where the faces are axis-aligned. `d` is not normalised, so
    // each t is a fraction of the segment, from 0 at `from` to 1 at `to`.
    btTransform inv = pose.inverse();
    btVector3 a = inv(from);
    btVector3 d = inv(to) - a;
    btScalar t_min = 0.0f;
    btScalar t_max = 1.0f;
    int axis = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Nearly parallel to this pair of faces: dividing would blow up, so the segment either
        // lies between them along its whole length or misses.
        if (std::abs(d[i]) < 1e-12f) {
            if (a[i] < -half[i] || a[i] > half[i]) {
                return false;
            }
            continue;
        }
        // With half extent 1 and x running from -3 to 3, d is 6, t1 is 2/6 and t2 is 4/6: entry a
        // third of the way along, through the face with normal -x.
        btScalar t1 = (-half[i] - a[i]) / d[i];
        btScalar t2 = (half[i] - a[i]) / d[i];
        btScalar s = d[i] > 0.0f ? -1.0f : 1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        // The latest entry over the three axes is the real one. The comparison is strict from 0,
        // so a start inside the box leaves `axis` at -1 and is reported as no hit below.
        if (t1 > t_min) {
            t_min = t1;
            axis = i;
            side = s;
        }
        // Starting at 1, t_max also rejects boxes beyond the end of the segment.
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
} // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
                           bool hit_triggers, const Rigidbody* ignore) {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN fails too. An infinite distance is refused
    // because the end point must be finite.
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
        // Does more than filter: a box is tested here and its hit stored directly, then false is
        // returned so Bullet does not test it again.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* link = static_cast<const ObjectLink*>(o->getUserPointer());
            if (!link || (skip_body && link->body == skip_body)) {
                return false;
            }
            if (link->collider && !hit_triggers && link->collider->trigger) {
                return false;
            }
            // A link without a collider is a body's own object, which takes part only if it has a
            // solid.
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
                    // Clears the child index left by a farther compound hit; resolve would
                    // otherwise be given an index that belongs to another object.
                    self->child = -1;
                }
                return false;
            }
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            // For a compound shape Bullet passes the child's index in m_triangleIndex. Without
            // shape info -1 marks that there is none.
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
                    // A box inside a compound gets its exact fraction and normal before the base
                    // class stores them. ray_box returns a world-space normal, hence the flag. If
                    // it finds no entry, Bullet's own result stands.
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
    // A body from another world, or none, becomes null, which turns the skip test off.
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
    // The fraction runs over the whole segment, whose length is max_distance: 0.25 of 40 gives 10.
    hit.distance = cb.m_closestHitFraction * max_distance;
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    hit.object = &c->object();
    return true;
}

} // namespace th
