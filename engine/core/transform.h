#pragma once
// Position, rotation and scale of a scene object, relative to its parent, with ordered children.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

class Transform : public Component {
public:
    // Its object hands it the object's own life token
    Transform() : Component(SharedLifeToken{}) {}

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p);
    void set_local_rotation(const Quat& q);
    void set_local_scale(const Vec3& s);
    Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
    void set_local_euler_angles(const Vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    void set_position(const Vec3& p);
    void set_rotation(const Quat& q);
    Vec3 euler_angles() const { return euler_from_quat(rotation()); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
    // Product of the scales up the chain (ignores rotation between them)
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    // Turns the object so its up axis points along `direction`, keeping the least rotation
    void set_up(const Vec3& direction);
    void set_forward(const Vec3& direction);

    const Mat4& local_to_world() const;
    // Goes up each time the world pose stops matching the cached world matrix: a change of this transform, of a
    // parent, or of the parent chain. A reader that saw a count right after asking for local_to_world() knows
    // the world pose is unchanged while the count stays the same (it may go up for a value set to what it was).
    uint32_t change_count() const { return changes_; }
    Mat4 world_to_local() const { return glm::inverse(local_to_world()); }
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;
    Vec3 transform_direction(const Vec3& local) const { return rotation() * local; }

    // Moves along world axes, or along the object's own axes when `self_space`
    void translate(const Vec3& delta, bool self_space = true);
    // Turns by Euler degrees about the object's own axes, or about world axes
    void rotate(const Vec3& euler_degrees, bool self_space = true);
    void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
    void look_at(const Vec3& world_point, const Vec3& world_up = kUp);
    void look_at(const Transform& target, const Vec3& world_up = kUp) { look_at(target.position(), world_up); }

    Transform* parent() const { return parent_; }
    // Keeps the world pose unless `keep_world` is false
    void set_parent(Transform* new_parent, bool keep_world = true);
    const std::vector<Transform*>& children() const { return children_; }
    int child_count() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    int sibling_index() const;
    void set_as_last_sibling();
    void set_sibling_index(int index);
    // Direct child by name (any active state), or a path "A/B"
    Transform* find(const std::string& name_or_path) const;
    bool is_child_of(const Transform& other) const;
    Transform* root();

private:
    friend class SceneObject;
    friend class World;
    void mark_dirty();
    void detach_from_parent();

    uint32_t changes_ = 0;
    Vec3 local_position_{0, 0, 0};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Mat4 world_{1.0f};
    mutable bool dirty_ = true;
};

} // namespace th
