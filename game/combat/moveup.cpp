/*
 * Moves a gate up and down with tweens whose completion calls the next step by name. start()
 * raises it and leads to stop2(), which hides the cut-away camera and frees the vessels; Down()
 * shows the camera, lowers the gate and leads to stop3(), which hides the camera again. The step
 * names given to move_gate() must match those registered in describe().
 */
#include "game/combat/moveup.h"

#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/tween/tween_service.h"

#include "game/levels/level_table.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

void moveup::describe(TypeInfo<moveup>& t) {
    t.field("camer", &moveup::camer);
    t.field("win", &moveup::win);
    t.field("arrow", &moveup::arrow);
    t.field("car", &moveup::car); // 25 entries
    t.method("Down", &moveup::Down);
    t.method("stop2", &moveup::stop2);
    t.method("stop3", &moveup::stop3);
}

// Moves the gate to a local height in 5 s, starting slowly. With the cubic ease, half the time
// covers an eighth of the way: going down from 15.68 to 14, the gate is still at about 15.47 after
// 2.5 s.
void moveup::move_gate(float y, const char* on_complete) {
    SceneObject* gate = checked::object(*this, &moveup::win);
    // Without a gate no tween starts, so the on_complete step does not run either.
    if (!gate) return;
    TweenRequest r;
    r.y = y;
    r.duration = 5.0f;
    r.ease = Ease::InCubic;
    r.local = true;
    r.complete_target = ObjectRef(&object());
    r.on_complete = on_complete;
    tweens().move(*gate, r);
}

// Renderer and button change together, so that a hidden pause button cannot be pressed.
void moveup::pause_button(bool on) {
    SceneObject* pause = checked::find(*this, "PauseBtn");
    checked::set_renderer(*this, pause, on);
    checked::set_button(*this, pause, on);
}

void moveup::start() {
    move_gate(kRaised, "stop2");
}

void moveup::stop2() {
    checked::set_active(*this, &moveup::camer, false);
    pause_button(true);
    // The player's vessel is released before the ramming data is looked at, so levels without such
    // data still let it go.
    checked::set_kinematic(*this, checked::entry(*this, &moveup::car, 0), false);
    const auto& ramming = level_row(GameManager::Instance().i_CurrentLevel).combat.ramming;
    if (!ramming) return;
    // Both ends are included: a range of 2 to 3 frees car[2] and car[3].
    for (int k = ramming->released_first; k <= ramming->released_last; ++k)
        checked::set_kinematic(*this, checked::entry(*this, &moveup::car, k), false);
}

void moveup::Down() {
    if (GameManager::Instance().i_CurrentLevel == 1) {
        checked::set_active(*this, &moveup::arrow, true);
        pause_button(false);
        // On level 1 the beaten enemy is car[1]; it is hidden and made kinematic so that physics
        // no longer moves it.
        SceneObject* skiff = checked::entry(*this, &moveup::car, 1);
        checked::set_active(*this, skiff, false);
        checked::set_kinematic(*this, skiff, true);
    }
    pause_button(false);
    checked::set_active(*this, &moveup::camer, true);
    move_gate(kLowered, "stop3");
}

void moveup::stop3() {
    checked::set_active(*this, &moveup::camer, false);
    if (SceneObject* c = camer.get()) {
        if (auto* cam = checked::component<Camera>(*this, c)) cam->depth = -2.0f;
    }
    // The pause button comes back as it does when the gate has risen
    pause_button(true);
}

} // namespace th
