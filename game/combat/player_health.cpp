/*
 * Drains the player's shared health bar, GameManager.barfilling, when the player's car enters this
 * AI car's trigger. on_trigger_enter() reads the AI car's speed, has ram_loss() price the hit,
 * redraws the bar and, once it is empty, fails the level. Separately, update() keeps the AI
 * driver's driving flag in step with whether the car is moving.
 */
#include "game/combat/player_health.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/kits/vehicle/ai_driver.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/physics/collider.h"
#include "engine/ui/sprite.h"

#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

void PlayerHealth::describe(TypeInfo<PlayerHealth>& t) {
    t.field("bar", &PlayerHealth::bar);
    t.field("aicar", &PlayerHealth::aicar);
    t.field("carspeed", &PlayerHealth::carspeed);
    t.field("sparks", &PlayerHealth::sparks);
    t.field("barprogress", &PlayerHealth::barprogress);
    t.field("ok", &PlayerHealth::ok);
}

void PlayerHealth::awake() {
    barprogress = 1.0f;
    ok = false;
}

// Exactly 30 counts as slow. From level 8 on, a bar of 1.0 lasts 8 fast rams (8 * 0.125 = 1.0) or
// 15 slow ones, since 14 * 0.0675 = 0.945 still leaves a little.
float PlayerHealth::ram_loss(int level, float speed) {
    bool fast = speed > 30.0f;
    if (level <= 7) return fast ? 0.2f : 0.1f;
    return fast ? 0.125f : 0.0675f;
}

// A missing car or controller reads as speed 0, so a ram then costs the slow rate.
float PlayerHealth::ai_speed() const {
    SceneObject* car = aicar.get();
    auto* v = car ? car->get_component<VehicleController>() : nullptr;
    return v ? v->current_speed() : 0.0f;
}

void PlayerHealth::update() {
    carspeed = ai_speed();
    SceneObject* car = aicar.get();
    if (auto* ai = car ? car->get_component<AiDriver>() : nullptr) ai->set_driving(carspeed > 0.0f);
}

void PlayerHealth::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    if (other.object().tag() == "myCar") {
        // Read again here so that the loss follows the speed at contact and not the one stored by
        // the last update().
        carspeed = ai_speed();
        gm.barfilling -= ram_loss(gm.i_CurrentLevel, carspeed);
        if (auto* s = checked::component<ClippedSprite>(*this, checked::object(*this, &PlayerHealth::bar))) {
            // barfilling may go below zero, for example 0.1 - 0.2; the clamp keeps the clip width
            // from turning negative.
            s->set_clip_rect(Vec4(0.0f, 0.0f, std::max(gm.barfilling, 0.0f), 1.0f));
        }
    }
    // popcheck doubles as the latch: it is set to 1 just below, so later contacts with an empty
    // bar do not open the dialog again.
    if (gm.barfilling <= 0.0f && gm.popcheck == 0 && !gm.gamewin && !gm.pause && !gm.time) {
        gm.popcheck = 1;
        gm.gameover = true;
        checked::set_button(*this, checked::find(*this, "PauseBtn"), false);
        checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
    }
}

} // namespace th
