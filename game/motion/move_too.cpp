/*
 * Starts one linear, local rotation tween at awake from values set in the scene, and leaves the
 * object still when the axis name is not valid.
 */
#include "game/motion/move_too.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/tween/tween_service.h"

#include "game/motion/tween_axis.h"
#include "game/state/checked_objects.h"

namespace th {

void moveTOO::describe(TypeInfo<moveTOO>& t) {
    t.field("axis", &moveTOO::axis);
    t.field("value", &moveTOO::value);
    t.field("timeOrSpeed", &moveTOO::timeOrSpeed);
    t.field("ThatValueTime", &moveTOO::ThatValueTime);
    t.field("delay", &moveTOO::delay);
}

void moveTOO::awake() {
    if (axis != "x" && axis != "y" && axis != "z") {
        log::debug(checked::who_text(*this) + ": axis '" + axis + "' is not x, y or z; skipped");
        return;
    }
    TweenRequest r{.delay = delay, .ease = Ease::Linear, .local = true};
    // The test above leaves only one-letter strings, so axis[0] is the whole name.
    set_axis(r, axis[0], value);
    // Any text other than "speed" means a duration. With ThatValueTime at 2, "speed" turns 2
    // degrees per second and "time" takes 2 seconds.
    if (timeOrSpeed == "speed") {
        r.speed = ThatValueTime;
    } else {
        r.duration = ThatValueTime;
    }
    tweens().rotate(object(), r);
}

} // namespace th
