/*
 * Caches the renderer in awake, then sets its texture offset each frame from absolute time, so no
 * rounding error builds up; at speed 0.5 and 4 s the offset is (-2, 0).
 */
#include "game/visuals/repeattex.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/clock.h"

namespace th {

void repeattex::describe(TypeInfo<repeattex>& t) {
    t.field("scrollSpeed", &repeattex::scrollSpeed);
}

void repeattex::awake() {
    rend = Ref<MeshRenderer>(object().get_component<MeshRenderer>());
}

void repeattex::update() {
    offset = clock().time() * scrollSpeed;
    MeshRenderer* r = rend.get();
    if (!r || !r->enabled()) return;
    if (Material* m = r->material()) m->main_texture_offset = Vec2(-offset, 0.0f);
}

} // namespace th
