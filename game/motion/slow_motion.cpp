/*
 * Slows the clock when a jet enters a trigger and schedules the return to full speed by method
 * name, so the registered string and the invoked one must match.
 */
#include "game/motion/slow_motion.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/motion/jet_tag.h"

namespace th {

void slow_motion::describe(TypeInfo<slow_motion>& t) {
    t.method("RESUME_TIME", &slow_motion::RESUME_TIME);
}

void slow_motion::on_trigger_enter(Collider& other) {
    if (is_jet(other)) clock().set_time_scale(0.2f);
}

void slow_motion::on_trigger_exit(Collider&) {
    invoke(*this, "RESUME_TIME", 0.35f);
}

void slow_motion::RESUME_TIME() {
    clock().set_time_scale(1.0f);
}

} // namespace th
