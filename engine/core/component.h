#pragma once
// Components live on one scene object. Behaviours are components with an enabled flag and lifecycle hooks.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;
struct PointerEvent;
class Scene;
struct TypeDesc;

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const; // the object's name
    World& world() const;
    // The registered type, or null for unregistered test types
    const TypeDesc* type() const;
    std::string type_name() const;

    const LifeToken& life_token() const { return token_; }
    bool destroyed() const { return destroy_pending_; }
    // True for components whose hooks the world calls (behaviours)
    virtual bool is_behaviour() const { return false; }

    // Engine components override these to react to their object's state
    virtual void on_attached() {}

protected:
    friend class SceneObject;
    friend class World;
    // For components that share their object's token (the transform lives exactly as long as its object)
    struct SharedLifeToken {};
    explicit Component(SharedLifeToken) {}

    SceneObject* object_ = nullptr;
    LifeToken token_;
    bool destroy_pending_ = false;

private:
    // Found on first use: every call by name (messages, timed calls, buttons) asks for it
    mutable const TypeDesc* type_ = nullptr;
};

// The per-frame and per-contact hooks the world and the physics world call only on behaviours whose type has
// them. A behaviour built without its type known (attached as a plain component) counts as having every one.
enum BehaviourHook : uint16_t {
    kHookUpdate = 1 << 0,
    kHookFixedUpdate = 1 << 1,
    kHookLateUpdate = 1 << 2,
    kHookTriggerStay = 1 << 3,
    kHookCollisionStay = 1 << 4,
    kAllHooks = (1 << 5) - 1,
};

class Behaviour : public Component {
public:
    bool is_behaviour() const override { return true; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled and its object active in hierarchy
    bool is_active_and_enabled() const;

    // Lifecycle, in the order they first run: awake (creation, once, when the object is first active),
    // on_enable (each time it becomes active and enabled), start (once, before its first update),
    // update / fixed_update / late_update (every frame or physics step), on_disable, on_destroy.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}

    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_collision_stay(const Collision&) {}
    virtual void on_collision_exit(const Collision&) {}

    virtual void on_pointer_down(const PointerEvent&) {}
    virtual void on_pointer_up(const PointerEvent&) {}

    // Sent to every active behaviour after a scene finished loading
    virtual void on_scene_loaded(Scene&) {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    // Whether this behaviour's type has the hook (BehaviourHook); true for every hook when the type is unknown
    bool has_hook(BehaviourHook hook) const { return (hooks_ & hook) != 0; }

private:
    friend class World;
    friend class SceneObject;
    template <class T> friend void note_hooks(T& behaviour);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_notified_ = false; // on_enable ran and on_disable has not yet
    bool start_queued_ = false;    // listed in the world's pending starts
    uint16_t hooks_ = kAllHooks;
    size_t list_index_ = 0;
    // Places in the world's update, fixed-update and late-update lists
    uint32_t hook_index_[3] = {0, 0, 0};
};

namespace hook_detail {
// A type keeps Behaviour's own hook exactly when naming the hook through the type finds Behaviour's: the
// member pointer's class is then Behaviour. A hook the type declares itself (or an overload, or one it hides
// from view) makes the expression name another class or fail to compile, and both count as having it.
template <class T>
concept KeepsUpdate = requires {
    requires std::same_as<decltype(&T::update), void (Behaviour::*)()>;
};
template <class T>
concept KeepsFixedUpdate = requires {
    requires std::same_as<decltype(&T::fixed_update), void (Behaviour::*)()>;
};
template <class T>
concept KeepsLateUpdate = requires {
    requires std::same_as<decltype(&T::late_update), void (Behaviour::*)()>;
};
template <class T>
concept KeepsTriggerStay = requires {
    requires std::same_as<decltype(&T::on_trigger_stay), void (Behaviour::*)(Collider&)>;
};
template <class T>
concept KeepsCollisionStay = requires {
    requires std::same_as<decltype(&T::on_collision_stay), void (Behaviour::*)(const Collision&)>;
};
} // namespace hook_detail

// The hooks of BehaviourHook that T has, worked out from its declarations when it is compiled
template <class T> constexpr uint16_t behaviour_hooks() {
    static_assert(std::is_base_of_v<Behaviour, T>);
    uint16_t hooks = 0;
    if (!hook_detail::KeepsUpdate<T>) hooks |= kHookUpdate;
    if (!hook_detail::KeepsFixedUpdate<T>) hooks |= kHookFixedUpdate;
    if (!hook_detail::KeepsLateUpdate<T>) hooks |= kHookLateUpdate;
    if (!hook_detail::KeepsTriggerStay<T>) hooks |= kHookTriggerStay;
    if (!hook_detail::KeepsCollisionStay<T>) hooks |= kHookCollisionStay;
    return hooks;
}

// Records on a behaviour just built as exactly T which hooks it has; the world lists it only in those passes
template <class T> void note_hooks(T& behaviour) {
    static_cast<Behaviour&>(behaviour).hooks_ = behaviour_hooks<T>();
}

} // namespace th
