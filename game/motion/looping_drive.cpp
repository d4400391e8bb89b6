/*
 * Turns the Drive a subclass returns into a looping tween along local z, and reports a missing
 * target once per absence instead of on every frame.
 */
#include "game/motion/looping_drive.h"

#include "engine/core/world.h"

#include "game/state/checked_objects.h"

namespace th {

void LoopingDrive::update() {
    Drive d = drive();
    if (d.object.empty()) return;
    SceneObject* target = world().find(d.object);
    if (!target) {
        // Looked up every frame: say it once
        if (!reported_) checked::report_missing(*this, "'" + d.object + "'");
        reported_ = true;
        return;
    }
    // Finding the object re-arms the report, so a later disappearance is reported again.
    reported_ = false;
    tweens().move(*target, {.z = d.z, .duration = d.duration, .ease = Ease::Linear, .loop = d.loop, .local = true});
}

} // namespace th
