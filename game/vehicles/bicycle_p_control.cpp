/*
 * A rotator component is added to `pedal` at creation, and each frame the bike's current speed is
 * copied into it.
 */
#include "game/vehicles/bicycle_p_control.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/bike/bike.h"

#include "game/state/checked_objects.h"
#include "game/visuals/loop_rotate_x.h"

namespace th {

void bicycle_p_control::describe(TypeInfo<bicycle_p_control>& t) {
    t.field("pedal", &bicycle_p_control::pedal);
}

void bicycle_p_control::awake() {
    SceneObject* p = checked::object(*this, &bicycle_p_control::pedal);
    if (p) rotator_ = Ref<LoopRotate_X>(p->add_component<LoopRotate_X>());
}

void bicycle_p_control::update() {
    ++counter;
    auto* b = object().get_component<BikeController>();
    // With no `pedal` the rotator stays unset, and the bike is looked up anew each frame, so
    // either may be absent.
    if (b && rotator_) rotator_->speed = b->current_speed();
}

} // namespace th
