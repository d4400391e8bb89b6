/*
 * Starts one endless punch-scale tween on its object at creation and needs no further updates.
 */
#include "game/visuals/do_tween_m.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

namespace th {

void DoTween_M::describe(TypeInfo<DoTween_M>&) {}

void DoTween_M::awake() {
    // The punch is taken from the scale at this moment: a scale of 2 gives 0.5.
    tweens().punch_scale(object(), {.duration = 2.0f,
                                    .punch = transform().local_scale() / 4.0f,
                                    .vibrato = 2,
                                    .elasticity = 0.75f,
                                    .repeats = -1});
}

} // namespace th
