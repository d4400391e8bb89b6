/*
 * Builds a scene object around one transform that shares its life token, and keeps the world's
 * records in step with it. Each setter returns early when nothing changes; otherwise it updates
 * its own field first and then, if the object is registered, tells the world to re-index it or run
 * activation hooks. Components arrive through attach, which links them to the object before the
 * world sees them. Removal is handed to the world, which defers it.
 */
#include "engine/core/scene_object.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace th {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), id_(world.next_object_id()), token_(std::make_shared<const bool>(true)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->object_ = this;
    t->token_ = token_;
    // Most objects carry at most one component beside their transform
    components_.reserve(2);
    // The transform goes in first and so holds index 0; World::instantiate relies on this and
    // copies components from index 1 on.
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Refs to the object (and to its transform, which shares the token) test false before any component goes
    token_.reset();
    transform_->token_.reset();
}

void SceneObject::set_name(std::string name) {
    if (name == name_) return;
    // The old name is kept because it is the key under which the world's index still lists this
    // object.
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (in_world_) world_->index_name(this, old);
}

void SceneObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (in_world_) world_->index_tag(this, old);
}

void SceneObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (in_world_) world_->on_active_changed(*this);
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (Transform* t = transform_->parent(); t; t = t->parent())
        p = t->object().name() + "/" + p;
    return p;
}

Component* SceneObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->object_ = this;
    components_.push_back(std::move(component));
    raw->on_attached();
    // Before the object is registered this is skipped; World::register_object then registers the
    // components it already holds.
    if (in_world_) world_->register_component(raw);
    return raw;
}

Component* SceneObject::add_component(const std::string& type_name) {
    const TypeDesc* desc = registry().find(type_name);
    if (!desc || !desc->create) {
        log::debug("registry", "object '" + path() + "': unknown component type '" + type_name + "'");
        return nullptr;
    }
    return attach(desc->create());
}

void SceneObject::remove_component(Component* component) {
    world_->destroy(component);
}

} // namespace th
