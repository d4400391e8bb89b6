/*
 * Poses two lids and swings them one after the other. awake sets both start angles and starts the
 * first rotation, whose completion calls drop2 by name to start the second. That name has to match
 * the one registered in describe.
 */
#include "game/motion/animation_drop_garbage.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/tween/tween_service.h"

#include "game/state/checked_objects.h"

namespace th {

void animation_drop_garbage::describe(TypeInfo<animation_drop_garbage>& t) {
    t.method("init_drop", &animation_drop_garbage::init_drop);
    t.method("drop2", &animation_drop_garbage::drop2);
}

void animation_drop_garbage::awake() {
    if (SceneObject* lid = checked::find(*this, "dhakan1")) lid->transform().set_local_euler_angles({-90, 0, 0});
    if (SceneObject* lid = checked::find(*this, "dhakan2")) lid->transform().set_local_euler_angles({90, 0, 0});
    init_drop();
}

// A missing first lid returns before the tween exists, so the second lid does not move either.
// Otherwise the second starts turning after about 0.1 + 5 + 0.1 = 5.2 s.
void animation_drop_garbage::init_drop() {
    SceneObject* lid = checked::find(*this, "dhakan1");
    if (!lid) return;
    tweens().rotate(*lid, {.x = -103.0f,
                           .duration = 5.0f,
                           .delay = 0.1f,
                           .ease = Ease::Linear,
                           .local = true,
                           .complete_target = ObjectRef(&object()),
                           .on_complete = "drop2"});
}

void animation_drop_garbage::drop2() {
    SceneObject* lid = checked::find(*this, "dhakan2");
    if (!lid) return;
    tweens().rotate(*lid, {.x = -161.0f, .duration = 6.0f, .delay = 0.1f, .ease = Ease::Linear, .local = true});
}

} // namespace th
