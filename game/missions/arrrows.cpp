/*
 * Passes its markers and pointers to `point_at_next_marker` each update, with `warned_` kept here
 * between calls.
 */
#include "game/missions/arrrows.h"

#include "engine/core/registry.h"

#include "game/missions/rings_collect.h"

namespace th {

void arrrows::describe(TypeInfo<arrrows>& t) {
    t.field("arrows", &arrrows::arrows);
    t.field("indicat", &arrrows::indicat);
}

void arrrows::update() {
    point_at_next_marker(*this, arrows, indicat, warned_);
}

} // namespace th
