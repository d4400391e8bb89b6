#pragma once
// Components live on one scene object. Behaviours are components with an enabled flag and lifecycle hooks.
#include <memory>
#include <string>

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

private:
    friend class World;
    friend class SceneObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_notified_ = false; // on_enable ran and on_disable has not yet
    size_t list_index_ = 0;
};

} // namespace th
