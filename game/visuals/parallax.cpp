/*
 * Slides a UI image's texture sideways each frame.
 */
#include "game/visuals/parallax.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"

namespace th {

void Parallax::describe(TypeInfo<Parallax>& t) {
    t.field("speed", &Parallax::speed);
    t.field("start", &Parallax::start);
}

void Parallax::update() {
    // Computed from the clock, not accumulated, so no error builds up: start 0.25, speed 0.5 and
    // time 4 give 2.25.
    offset.x = start + clock().time() * speed;
    if (auto* image = object().get_component<Image>()) image->texture_offset = offset;
}

} // namespace th
