/*
 * Turns the first contact with a "fire" volume into a level failure five seconds later.
 * on_trigger_enter() latches check1, takes away the HUD, the tick sound and the four widgets, and
 * schedules wait(), which sets the game-over state unless gamewin, pause or time has been set
 * meanwhile. While check is set, update() keeps the first fire effect shown.
 */
#include "game/combat/fires.h"

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/time/scheduler.h"
#include "engine/ui/button.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"

namespace th {

void fires::describe(TypeInfo<fires>& t) {
    t.field("fir", &fires::fir);
    t.field("controls", &fires::controls); // 4 entries
    t.field("timer", &fires::timer);
    t.field("check", &fires::check);
    t.field("check1", &fires::check1);
    t.method("wait", &fires::wait);
}

void fires::awake() {
    check = false;
    check1 = false;
}

void fires::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    // Latched at the first contact: a second fire volume within the 5 s adds nothing
    if (other.object().tag() != "fire" || gm.popcheck != 0 || check1) return;
    check1 = true;
    log::debug("fire: " + other.object().name());
    // With another value of indicate the burn still runs to its end, but update() leaves the fire
    // effect alone.
    if (gm.indicate == 1) check = true;
    checked::set_hud(*this, false);
    checked::stop_audio(*this, checked::object(*this, &fires::timer));
    for (int k = 0; k < 4; ++k) {
        checked::set_scale(*this, &fires::controls, k, Vec3(0.0f));
        // Zero scale only hides a widget, so its Button, where it has one, is made
        // non-interactable as well.
        if (SceneObject* w = checked::entry(*this, &fires::controls, k)) {
            if (auto* b = w->get_component<Button>()) b->interactable = false;
        }
    }
    TimeBonus::grant(7.0f);
    scheduler().invoke(*this, "wait", 5.0f);
}

void fires::update() {
    if (check) checked::set_active(*this, &fires::fir, 0, true);
}

void fires::wait() {
    GameManager& gm = GameManager::Instance();
    // The state is tested afresh because five seconds have passed: a level won in between must not
    // end in the failure dialog.
    if (gm.gamewin || gm.pause || gm.time) return;
    gm.popcheck = 1;
    gm.gameover = true;
    checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
}

} // namespace th
