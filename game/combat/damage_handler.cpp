/*
 * Turns damage events into two separate losses: hit points kept here and a bar value,
 * playerhealth, kept in the shared GameManager. When hit points drop below zero, receive_damage
 * hands the defeat to the shiphealth component on player; otherwise it may step the bar, and calls
 * gameover here once the bar is used up. gameover raises the shared failure flags first, then
 * hides the controls and asks GameController for the dialog.
 */
#include "game/combat/damage_handler.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/ui/sprite.h"

#include "game/levels/level_table.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

float DamageHandler::healt = 0.0f;

void DamageHandler::describe(TypeInfo<DamageHandler>& t) {
    t.field("MaxHealth", &DamageHandler::MaxHealth);
    t.field("CurrentHealth", &DamageHandler::CurrentHealth);
    t.field("a", &DamageHandler::a);
    t.field("b", &DamageHandler::b);
    t.field("p", &DamageHandler::p);
    t.field("playerbar", &DamageHandler::playerbar);
    t.field("toopcontrols", &DamageHandler::toopcontrols);
    t.field("topbtn", &DamageHandler::topbtn);
    t.field("shipbtn", &DamageHandler::shipbtn);
    t.field("controls", &DamageHandler::controls); // 4 entries
    t.field("fillingbar", &DamageHandler::fillingbar);
    t.field("i", &DamageHandler::i);
    t.field("check", &DamageHandler::check);
    t.field("player", &DamageHandler::player);
    t.field("picker", &DamageHandler::picker);
    t.field("ulroot", &DamageHandler::ulroot);
    t.field("che", &DamageHandler::che);
    t.method("gameover", &DamageHandler::gameover);
}

void DamageHandler::awake() {
    // The scene's value gives the starting points; the director's later value only caps them
    CurrentHealth = MaxHealth;
    check = false;
    che = false;
}

void DamageHandler::receive_damage(float amount, SceneObject* source, int type) {
    // 1
    if (!is_active_and_enabled() || CurrentHealth <= 0.0f) return;
    // The object's own bullets do not hurt it, but other damage types still count when it is their
    // source.
    if (type == damage_type::bullet && source == &object()) return;
    // 2
    CurrentHealth = std::min(CurrentHealth - amount, MaxHealth);
    healt = CurrentHealth;
    // 3
    if (CurrentHealth < 0.0f) {
        log::debug("okkk1");
        checked::call(*this, checked::object(*this, &DamageHandler::player), "shiphealth", "gameover");
        // The bar is left untouched on this path. Health of exactly 0 does not get here: the bar
        // still takes its step, and the next event is turned away at the top.
        return;
    }
    // 4
    GameManager& gm = GameManager::Instance();
    if (object().name() == "Model_Trucks_Flatbed") {
        // One twentieth a hit on level 7, one fifteenth on level 10, as the director's MaxHealth
        if (const auto& duel = level_row(gm.i_CurrentLevel).combat.duel) gm.playerhealth -= duel->health_step;
        if (auto* s = checked::component<ClippedSprite>(*this, checked::object(*this, &DamageHandler::fillingbar))) {
            // Only the drawn width stops at 0; playerhealth itself may go below it.
            s->set_clip_rect(Vec4(0.0f, 0.0f, std::max(gm.playerhealth, 0.0f), 1.0f));
        }
    }
    // 5
    if (gm.playerhealth <= 0.0f) {
        log::debug("okkk");
        // Further events can arrive here while the bar is empty; the guard in gameover drops the
        // repeats.
        gameover();
    }
}

void DamageHandler::gameover() {
    GameManager& gm = GameManager::Instance();
    // 1; a failure already handled stands as well
    if (gm.gamewin || gm.pause || gm.time || gm.popcheck == 1) return;
    // 2
    log::debug("bjdcndc");
    gm.popcheck = 1;
    gm.gameover = true;
    // 3
    checked::set_active(*this, &DamageHandler::playerbar, false);
    checked::set_hud(*this, false);
    // 4
    if (gm.i == 1) {
        // The widgets are shrunk to nothing rather than deactivated, so their objects stay active.
        for (int k = 0; k < 4; ++k)
            checked::set_scale(*this, &DamageHandler::controls, k, Vec3(0.0f));
        checked::set_active(*this, &DamageHandler::topbtn, false);
    } else {
        checked::set_active(*this, &DamageHandler::toopcontrols, false);
        checked::set_active(*this, &DamageHandler::shipbtn, false);
    }
    // 5
    checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
}

} // namespace th
