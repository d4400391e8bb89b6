/*
 * Measures the distance from the player to this object and, on the first arrival within the
 * level's radius, starts a sequence that runs once. update() freezes both vessels, marks the win
 * and starts fadeOut(). The shared fade steps work through the members that fade_fields() names:
 * dark_screen() reaches the ship controls, and closing() schedules wait(), which hands over to the
 * outcome step.
 */
#include "game/missions/echeckingdistanc.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/ui/ui_graphic.h"

#include "game/levels/level_table.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/fade_sequence.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"

namespace th {

float echeckingdistanc::arrival_radius(int level) {
    return level_row(level).missions.arrival_radius;
}

void echeckingdistanc::describe(TypeInfo<echeckingdistanc>& t) {
    t.field("player", &echeckingdistanc::player);
    t.field("ship", &echeckingdistanc::ship);
    t.field("tranparancy", &echeckingdistanc::tranparancy);   // alpha 0..1; default 0
    t.field("tranparancy1", &echeckingdistanc::tranparancy1); // alpha 0..1; default 1
    t.field("fadeImg", &echeckingdistanc::fadeImg);

    t.method("fadeOut", &echeckingdistanc::fadeOut);
    t.method("fadeIn", &echeckingdistanc::fadeIn);
    t.method("wait", &echeckingdistanc::wait);
}

void echeckingdistanc::awake() {
    check = false;
}

void echeckingdistanc::update() {
    SceneObject* p = player.get();
    if (!p) {
        // update() runs every frame, so the flag keeps a missing player to a single report.
        if (!warned_no_player_) {
            warned_no_player_ = true;
            checked::report_missing(*this, "player");
        }
        return;
    }
    zDist = glm::distance(p->transform().position(), transform().position());
    float radius = arrival_radius(GameManager::Instance().i_CurrentLevel);
    // A radius of 0 turns the check off even at distance 0. The limit itself counts as arrival:
    // with a radius of 40, a distance of 40 fires and 40.1 does not.
    if (check || radius <= 0.0f || zDist > radius) return;

    // Latched before the rest, so the next frame cannot add another 5 to the timer or start a
    // second fade.
    check = true;
    checked::set_kinematic(*this, p, true);
    checked::set_kinematic(*this, checked::entry(*this, &echeckingdistanc::ship, 0), true);
    GameManager& gm = GameManager::Instance();
    gm.gamewin = true;
    gm.timer += 5.0f;
    scheduler().start_routine(*this, fadeOut());
}

Fade<echeckingdistanc> echeckingdistanc::fade_fields() {
    // These are pointers to members, so the fade steps read and write this component's own alphas.
    // The two null hooks are stages where this fade has nothing to add.
    return {.image = &echeckingdistanc::fadeImg,
            .out_alpha = &echeckingdistanc::tranparancy,
            .in_alpha = &echeckingdistanc::tranparancy1,
            .fade_out = &echeckingdistanc::fadeOut,
            .fade_in = &echeckingdistanc::fadeIn,
            .dark = &echeckingdistanc::dark_screen,
            .after_in_wait = nullptr,
            .bright = nullptr,
            .closing = &echeckingdistanc::closing,
            .finished_line = "arrival fade finished"};
}

Routine echeckingdistanc::fadeOut() {
    // fadeOut() is a plain function that returns the step's routine, so the listener is unpaused
    // at the call itself, before the scheduler receives the routine.
    checked::set_listener_paused(false);
    return fade_out_step(*this, fade_fields());
}

Routine echeckingdistanc::fadeIn() {
    return fade_in_step(*this, fade_fields());
}

void echeckingdistanc::dark_screen() {
    // Type and method are both given by name, which spares this file the header of that class.
    if (Component* ch = checked::component_by_type(*this, checked::find(*this, "GamePlay"), "controlshide")) {
        call_method(*ch, "shipcontrols");
    }
}

void echeckingdistanc::closing() {
    scheduler().invoke(*this, "wait", 0.5f);
}

void echeckingdistanc::wait() {
    outcome_step(*this);
}

} // namespace th
