/*
 * Swaps one material slot of a mesh renderer for a random pick, again and again through a method
 * that reschedules itself. A missing renderer, an empty array or a bad slot is reported once, but
 * the checks go on.
 */
#include "game/visuals/randomize_by_num.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"

namespace th {

void randomize_by_num::describe(TypeInfo<randomize_by_num>& t) {
    t.field("array", &randomize_by_num::array);
    t.field("no", &randomize_by_num::no);
    t.method("change", &randomize_by_num::change);
}

void randomize_by_num::awake() {
    size = static_cast<int>(array.size());
    change();
}

void randomize_by_num::change() {
    // Rescheduled first so that the early return below does not end the cycle.
    invoke(*this, "change", 1.0f);
    auto* r = object().get_component<MeshRenderer>();
    // The whole list is read afresh and written back with one entry changed, which keeps the other
    // slots as they are.
    mats = r ? r->material_list() : std::vector<MaterialRef>{};
    if (!r || array.empty() || no < 0 || no >= static_cast<int>(mats.size())) {
        // Runs every second: say it once
        if (!reported_) {
            checked::report_missing(*this, !r              ? std::string("MeshRenderer")
                                           : array.empty() ? std::string("array[0]")
                                                           : "material slot " + std::to_string(no));
        }
        reported_ = true;
        return;
    }
    // size was taken in awake(), so array must not shrink afterwards or the index could pass its
    // end.
    mats[no] = array[random().range(0, size)];
    r->set_shared_materials(mats);
}

} // namespace th
