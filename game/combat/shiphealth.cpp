/*
 * Keeps an enemy ship's health in the fill of its bar and settles both ends of the duel. Hits go
 * through take_hit(); ist() and second() schedule wait() and wait1(), which pass the first or
 * second ship's objects to sunk(), where the win is declared once GameManager.enemy is 2. In
 * parallel, update() watches the player's damage receiver and calls gameover() when its p runs
 * out. The GameManager flags keep a defeat from following a win.
 */
#include "game/combat/shiphealth.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/ui/image.h"

#include "game/combat/damage_handler.h"
#include "game/gameplay/game_controller.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"

namespace th {

void shiphealth::describe(TypeInfo<shiphealth>& t) {
    t.field("bar", &shiphealth::bar);
    t.field("truck", &shiphealth::truck);
    t.field("playerbar", &shiphealth::playerbar);
    t.field("toop", &shiphealth::toop);
    t.field("enemybar", &shiphealth::enemybar);
    t.field("controls", &shiphealth::controls); // 4 entries
    t.field("one", &shiphealth::one);
    t.field("two", &shiphealth::two);
    t.field("arr", &shiphealth::arr);     // 2 entries
    t.field("fires", &shiphealth::fires); // 2 entries
    t.method("damagehealth", &shiphealth::damagehealth);
    t.method("damagehealth1", &shiphealth::damagehealth1);
    t.method("ok", &shiphealth::ok);
    t.method("ok1", &shiphealth::ok1);
    t.method("ist", &shiphealth::ist);
    t.method("second", &shiphealth::second);
    t.method("gameover", &shiphealth::gameover);
    t.method("wait", &shiphealth::wait);
    t.method("wait1", &shiphealth::wait1);
}

// Without a bar the ship reads as full, not as sunk.
float shiphealth::health_bar_fill() const {
    return bar ? bar->fill_amount() : 1.0f;
}

void shiphealth::take_hit() {
    Image* b = checked::ref(*this, &shiphealth::bar);
    // From a full bar the fill goes 1.0, 0.6, 0.2 and then to the end on the third hit; a bar
    // already at zero takes no more.
    if (b && b->fill_amount() > 0.0f) b->set_fill_amount(b->fill_amount() - kHit);
}

void shiphealth::damagehealth() {
    take_hit();
}
void shiphealth::damagehealth1() {
    take_hit();
}

void shiphealth::ok() {
    checked::set_active(*this, &shiphealth::fires, 0, true);
}
void shiphealth::ok1() {
    checked::set_active(*this, &shiphealth::fires, 1, true);
}

void shiphealth::ist() {
    scheduler().invoke(*this, "wait", 0.75f);
}
void shiphealth::second() {
    scheduler().invoke(*this, "wait1", 0.75f);
}

// label selects which member to hide, one or two, and marker is the matching index into arr, so
// the two arguments must name the same ship.
void shiphealth::sunk(ObjectRef shiphealth::*label, int marker) {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    if (level == 7 || level == 10) {
        checked::set_active(*this, label, false);
        // Done here for the first ship only; the second ship's fire is lit through ok1().
        if (marker == 0) checked::set_active(*this, &shiphealth::fires, 0, true);
        if (SceneObject* m = checked::entry(*this, &shiphealth::arr, marker)) world().destroy(m);
    }
    // The count is read here and not changed, so it must already include this ship when the
    // delayed call arrives.
    if (gm.enemy != 2) return;
    checked::set_active(*this, &shiphealth::enemybar, false);
    // Set before the controls are changed, because gameover() tests it and from now on refuses to
    // fail the level.
    gm.gamewin = true;
    TimeBonus::grant(5.0f);
    controlshide* ch = checked::component<controlshide>(*this, checked::find(*this, "GamePlay"));
    // The win and the time bonus stand even if the controller component is not found.
    if (!ch) return;
    ch->shipcontrols();
    ch->wait();
}

void shiphealth::wait() {
    sunk(&shiphealth::one, 0);
}
void shiphealth::wait1() {
    sunk(&shiphealth::two, 1);
}

void shiphealth::update() {
    SceneObject* vessel = truck.get();
    if (!vessel || check) return;
    auto* receiver = vessel->get_component<DamageHandler>();
    if (receiver && receiver->p <= 0.0f) {
        // Set before the call, so that update() acts on the defeat once and not on every later
        // frame.
        check = true;
        gameover();
    }
}

void shiphealth::gameover() {
    GameManager& gm = GameManager::Instance();
    if (gm.gamewin || gm.pause || gm.time || gm.popcheck == 1) return;
    log::debug("bjdcndc");
    // Raised before the dialog is requested; a further call returns at the popcheck test above.
    gm.popcheck = 1;
    gm.gameover = true;
    checked::set_active(*this, &shiphealth::playerbar, false);
    checked::set_hud(*this, false);
    // The value of i decides which controls go: the four driving widgets are scaled to nothing, or
    // the cannon panel is switched off.
    if (gm.i == 1) {
        for (int k = 0; k < 4; ++k)
            checked::set_scale(*this, &shiphealth::controls, k, Vec3(0.0f));
    } else {
        checked::set_active(*this, &shiphealth::toop, false);
    }
    checked::call(*this, checked::find(*this, "GamePlay"), "GameController", "ShowGameOverDialog");
}

} // namespace th
