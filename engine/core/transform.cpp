/*
 * Keeps a pose relative to a parent and derives the world pose from it on demand. Setters write
 * local values and mark the subtree dirty; local_to_world rebuilds the matrix up the parent chain
 * when next asked and clears the flag. World-space setters convert through the parent and end in
 * the local setters. Parent changes edit both sides of the link and then have the world recompute
 * active states, which may run hooks.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace th {

void Transform::mark_dirty() {
    // A dirty transform's children are dirty too, so the walk stops there
    if (dirty_) return;
    dirty_ = true;
    ++changes_;
    for (Transform* c : children_)
        c->mark_dirty();
}

void Transform::set_local_position(const Vec3& p) {
    local_position_ = p;
    // Clearing the flag first gets past the early return in mark_dirty, so the change count rises
    // on every set, even when the matrix was already stale.
    dirty_ = false;
    mark_dirty();
}
void Transform::set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    dirty_ = false;
    mark_dirty();
}
void Transform::set_local_scale(const Vec3& s) {
    local_scale_ = s;
    dirty_ = false;
    mark_dirty();
}

const Mat4& Transform::local_to_world() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                     glm::scale(Mat4(1.0f), local_scale_);
        // The recursion cleans the parent before this transform, so a clean transform has no dirty
        // ancestor. mark_dirty depends on that when it stops early.
        world_ = parent_ ? parent_->local_to_world() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    if (!parent_) return local_position_;
    return Vec3(local_to_world()[3]);
}

Quat Transform::rotation() const {
    Quat q = local_rotation_;
    // Multiplies the ancestors' local rotations on the left, nearest first, rather than taking the
    // matrix apart, so scale does not disturb the result.
    for (Transform* p = parent_; p; p = p->parent_)
        q = p->local_rotation_ * q;
    return q;
}

Vec3 Transform::lossy_scale() const {
    Vec3 s = local_scale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->local_scale_;
    return s;
}

void Transform::set_position(const Vec3& p) {
    if (!parent_) {
        set_local_position(p);
    } else {
        set_local_position(Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f)));
    }
}

void Transform::set_rotation(const Quat& q) {
    if (!parent_) {
        set_local_rotation(q);
    } else {
        set_local_rotation(glm::inverse(parent_->rotation()) * q);
    }
}

void Transform::set_up(const Vec3& direction) {
    if (glm::length(direction) < 1e-6f) return;
    Vec3 from = up();
    Vec3 to = glm::normalize(direction);
    // The turn is applied on the left, in world space, to the present rotation. With up at (0,1,0)
    // and direction (0,0,2), the object turns 90 degrees about the x axis.
    set_rotation(glm::normalize(glm::rotation(glm::normalize(from), to) * rotation()));
}

void Transform::set_forward(const Vec3& direction) {
    set_rotation(look_rotation(direction, kUp));
}

Vec3 Transform::transform_point(const Vec3& local) const {
    return Vec3(local_to_world() * Vec4(local, 1.0f));
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    return Vec3(glm::inverse(local_to_world()) * Vec4(world, 1.0f));
}

void Transform::translate(const Vec3& delta, bool self_space) {
    Vec3 d = self_space ? rotation() * delta : delta;
    set_position(position() + d);
}

void Transform::rotate(const Vec3& euler_degrees, bool self_space) {
    Quat r = quat_from_euler(euler_degrees);
    if (self_space) {
        // Multiplying on the right turns about the object's own axes; the world case below
        // multiplies on the left instead.
        set_local_rotation(local_rotation_ * r);
    } else {
        set_rotation(r * rotation());
    }
}

void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // With point (1,0,0), position (3,0,0) and 180 degrees about y, the offset (2,0,0) becomes
    // (-2,0,0) and the object lands at (-1,0,0).
    set_position(point + r * (position() - point));
    set_rotation(r * rotation());
}

void Transform::look_at(const Vec3& world_point, const Vec3& world_up) {
    Vec3 dir = world_point - position();
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(look_rotation(dir, world_up));
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::sibling_index() const {
    if (!parent_) return 0;
    auto& list = parent_->children_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::set_as_last_sibling() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
}

void Transform::set_sibling_index(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, so the largest index means last: moving A in A, B, C to 5 gives
    // index 2 and the order B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

Transform* Transform::find(const std::string& name_or_path) const {
    auto slash = name_or_path.find('/');
    std::string head = name_or_path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->object().name() == head && !c->object().destroy_pending()) {
            if (slash == std::string::npos) return c;
            // When the rest of the path is not found under this child, the search goes on to later
            // siblings of the same name.
            if (Transform* deeper = c->find(name_or_path.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

// A transform counts as its own child here, which also makes set_parent refuse to parent an object
// to itself.
bool Transform::is_child_of(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == &other) return true;
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

void Transform::detach_from_parent() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void Transform::set_parent(Transform* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    if (new_parent && new_parent->is_child_of(*this)) return; // would make a loop
    // The world pose has to be read before the link changes, since afterwards it would be computed
    // through the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossy_scale();
    detach_from_parent();
    parent_ = new_parent;
    if (new_parent) new_parent->children_.push_back(this);
    if (keep_world) {
        dirty_ = true;
        set_position(wp);
        set_rotation(wr);
        Vec3 ps = new_parent ? new_parent->lossy_scale() : Vec3(1);
        // World scale 6 under a parent scale of 3 gives local 2. An axis where the parent's scale
        // is zero takes the world value undivided.
        set_local_scale(
            Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    dirty_ = false;
    mark_dirty();
    // The new parent may differ in active state, so enable or disable hooks can run before
    // set_parent returns.
    object().world().on_active_changed(object());
}

} // namespace th
