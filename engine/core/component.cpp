/*
 * Answers a component's questions through object_ and the type registry, and tells the world when
 * a behaviour's enabled flag changes.
 */
#include "engine/core/component.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace th {

Component::Component() : token_(std::make_shared<const bool>(true)) {}
Component::~Component() = default;

// This and the next two forwarders dereference object_ unchecked, so the component must already be
// attached.
Transform& Component::transform() const {
    return object_->transform();
}
const std::string& Component::name() const {
    return object_->name();
}
World& Component::world() const {
    return object_->world();
}

const TypeDesc* Component::type() const {
    // Types are never unregistered, so a found description stays right; a miss is asked again next time
    if (!type_) type_ = registry().find(std::type_index(typeid(*this)));
    return type_;
}

std::string Component::type_name() const {
    const TypeDesc* t = type();
    return t ? t->name : short_type_name(typeid(*this));
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A behaviour not yet attached has no world to notify; only its flag changes.
    if (object_) object_->world().behaviour_enabled_changed(*this);
}

bool Behaviour::is_active_and_enabled() const {
    return enabled_ && object_ && object_->active_in_hierarchy() && !destroyed();
}

} // namespace th
