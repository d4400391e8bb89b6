/*
 * Repeats the base class's random material pick on a timer that each run of change() sets again.
 */
#include "game/visuals/randomize_color_everysec.h"

#include "engine/core/registry.h"
#include "engine/time/scheduler.h"

namespace th {

void randomize_color_everysec::describe(TypeInfo<randomize_color_everysec>& t) {
    t.field("array", &randomize_color_everysec::array);
    t.method("change", &randomize_color_everysec::change);
}

void randomize_color_everysec::awake() {
    size = static_cast<int>(array.size());
    change();
}

void randomize_color_everysec::change() {
    change_material();
    // Scheduled even when the pick returned early, so a renderer or materials added later still
    // take effect.
    invoke(*this, "change", 1.0f);
}

} // namespace th
