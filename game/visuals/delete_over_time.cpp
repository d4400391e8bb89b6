/*
 * Removes its own object, either by a timed destroy set up once in awake() or by watching the
 * child count each frame.
 */
#include "game/visuals/delete_over_time.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace th {

void DeleteOverTime::describe(TypeInfo<DeleteOverTime>& t) {
    t.field("deleteAfter", &DeleteOverTime::deleteAfter);
    t.field("deleteAfterChilderen", &DeleteOverTime::deleteAfterChilderen);
}

void DeleteOverTime::awake() {
    if (!deleteAfterChilderen) world().destroy(&object(), deleteAfter);
}

void DeleteOverTime::update() {
    // In this mode deleteAfter is not used, and an object that starts without children goes at the
    // first update.
    if (deleteAfterChilderen && transform().child_count() == 0) world().destroy(&object());
}

} // namespace th
