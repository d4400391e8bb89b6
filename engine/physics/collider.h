#pragma once
// Colliders: the shapes that touch, block and overlap. A collider without a Rigidbody on its object or any
// parent is static; a collider under a body is one part of that body. Every field may change at run time:
// the physics world picks the change up before its next step.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace th {

template <class T> class TypeInfo;
struct MeshData;
class Rigidbody;

namespace physics_detail {
struct ColliderState;
}

// World-space axis-aligned box
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    bool intersects(const Bounds& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

// What a collider's shape is, in its object's space before the object's scale
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0};
    Vec3 size{1};        // box
    float radius = 0.5f; // sphere, capsule
    float height = 2.0f; // capsule, end to end
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const MeshData> mesh;
    bool convex = false;
};

class Collider : public Behaviour {
public:
    Collider() = default;
    ~Collider() override;

    // A trigger reports overlaps (trigger enter/stay/exit) and blocks nothing
    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool trigger);
    // Offset of the shape in the object's space; default (0, 0, 0)
    Vec3 center() const { return center_; }
    void set_center(Vec3 center);
    // Surface friction, 0 and up; default 0.6. Touching surfaces multiply their values.
    float friction() const { return friction_; }
    void set_friction(float friction);
    // Bounce, 0 (none, default) to 1
    float bounciness() const { return bounciness_; }
    void set_bounciness(float bounciness);

    // The body this collider is part of, or null when it is static
    Rigidbody* attached_rigidbody() const;
    // World-space box around the shape at the object's current pose
    Bounds bounds() const;
    // Taking part in the simulation right now (enabled, object active, physics world running)
    bool in_simulation() const;
    // Re-reads the shape and the body it belongs to (after reparenting, or a mesh replaced in place)
    void refresh() { shape_changed(); }

    virtual ShapeDesc shape_desc() const = 0;

    void on_enable() override;
    void on_disable() override;

protected:
    void shape_changed();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    bool is_trigger_ = false;
    Vec3 center_{0};
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
public:
    // Edge lengths in the object's space; default (1, 1, 1)
    Vec3 size() const { return size_; }
    void set_size(Vec3 size);
    ShapeDesc shape_desc() const override;
    static void describe(TypeInfo<BoxCollider>& t);

private:
    Vec3 size_{1};
};

class SphereCollider : public Collider {
public:
    // Default 0.5; scaled by the largest axis of the object's scale
    float radius() const { return radius_; }
    void set_radius(float radius);
    ShapeDesc shape_desc() const override;
    static void describe(TypeInfo<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    // Default 0.5
    float radius() const { return radius_; }
    void set_radius(float radius);
    // End to end, caps included; default 2
    float height() const { return height_; }
    void set_height(float height);
    // Axis of the capsule: 0 x, 1 y (default), 2 z
    int direction() const { return direction_; }
    void set_direction(int direction);
    ShapeDesc shape_desc() const override;
    static void describe(TypeInfo<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The mesh of the object's MeshFilter. Static colliders use the triangles as they are; on a body the mesh
// is wrapped in its convex hull (moving triangle soups don't collide reliably).
class MeshCollider : public Collider {
public:
    // Default false: use the triangles (static colliders only)
    bool convex() const { return convex_; }
    void set_convex(bool convex);
    ShapeDesc shape_desc() const override;
    static void describe(TypeInfo<MeshCollider>& t);

private:
    bool convex_ = false;
};

struct ContactPoint {
    Vec3 point{0};
    // Points away from the other collider, towards the one receiving the notification
    Vec3 normal{0, 1, 0};
    // Negative while the shapes overlap
    float separation = 0.0f;
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

// What a collision notification tells a behaviour about the other side. Only valid during the call.
struct Collision {
    Collider* collider = nullptr;   // the other collider
    SceneObject* object = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr; // the other collider's body, or null when it is static
    std::vector<ContactPoint> contacts;
    // The other side's velocity minus this side's, just before the step that made the contact (m/s)
    Vec3 relative_velocity{0};
    Transform* transform() const;
};

} // namespace th
