#pragma once
// A scene object: name, tag, own active flag, a transform, and its components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace th {

class World;
class Scene;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(const std::string& tag) const { return tag_ == tag; }
    int layer = 0;

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Takes effect at once: enable and disable hooks of the subtree run before this returns
    void set_active(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    // Slash-separated names from the scene root, for messages
    std::string path() const;
    uint64_t id() const { return id_; }
    const LifeToken& life_token() const { return token_; }
    ObjectRef ref() { return ObjectRef(this); }
    bool destroy_pending() const { return destroy_pending_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* get_component() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending_) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending_) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects only when asked
    template <class T> T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (Transform* child : transform_->children()) {
            if (auto* t = child->object().template get_component_in_children<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T> T* get_component_in_parent() const {
        for (const SceneObject* o = this; o;
             o = o->transform_->parent() ? &o->transform_->parent()->object() : nullptr) {
            if (auto* t = o->get_component<T>()) return t;
        }
        return nullptr;
    }

    template <class T, class... Args> T* add_component(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) note_hooks(*raw);
        attach(std::move(owned));
        return raw;
    }
    // Adds a component by its registered type name; null (with a debug line) when unknown
    Component* add_component(const std::string& type_name);
    // Takes the component off at the end of the frame (it stops receiving hooks at once)
    void remove_component(Component* component);

    // Attaches a built component; runs its creation and enable hooks if the object is active
    Component* attach(std::unique_ptr<Component> component);

private:
    friend class World;
    friend class Transform;
    template <class T> void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroy_pending_) out.push_back(t);
        }
        for (Transform* child : transform_->children()) {
            child->object().template collect_in_children<T>(out, include_inactive);
        }
    }

    World* world_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = false; // set when the object joins a scene
    bool destroy_pending_ = false;
    bool in_world_ = false;
    size_t world_index_ = 0;
    uint64_t id_;
    Transform* transform_;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken token_;
};

template <class T> Ref<T>::Ref(T* target) : ptr_(target) {
    if (target) watch_ = target->life_token();
}

} // namespace th
