/*
 * Gives a skinned mesh one random material at creation. The pick sits in its own protected method
 * so that a derived class can repeat it.
 */
#include "game/visuals/randomize_color.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

#include "game/state/checked_objects.h"

namespace th {

void randomize_color::describe(TypeInfo<randomize_color>& t) {
    t.field("array", &randomize_color::array);
}

void randomize_color::change_material() {
    auto* r = checked::component<SkinnedMeshRenderer>(*this, &object());
    if (!r) return;
    // An empty array has no valid index to draw, so the renderer keeps its material.
    if (array.empty()) {
        checked::report_missing(*this, "array[0]");
        return;
    }
    r->set_shared_material(array[random().range(0, static_cast<int>(array.size()))]);
}

void randomize_color::awake() {
    change_material();
}

} // namespace th
