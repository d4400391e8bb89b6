/*
 * Turns contact with a level's finish volume into the end of the level or a move to its next part.
 * A trigger entry is matched against the level's finish rows, a latch keeps a row from running
 * twice, and run_row then either asks for the outcome after a delay or starts a fade. The fade
 * swaps scene objects in its dark and bright steps, and its closing step may give the player
 * another vehicle, ask for the outcome, or both. Stage, vehicle kind and win flag are shared
 * through GameManager, while the level table supplies what differs between levels.
 */
#include "game/gameplay/game_win.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_camera.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/scheduler.h"

#include "game/levels/level_table.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/driving_widgets.h"
#include "game/state/fade_sequence.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"

namespace th {

namespace {
// GameWin.stops entry of the vehicle the player takes over; GameWin.chart entries of the closing step
constexpr int kTakenOver = 9;
constexpr int kStageIcon = 0;
constexpr int kRouteIcon = 2;
} // namespace

// run_row and outcome_after schedule "wait" and "wait2" by these texts, so a renamed entry has to
// be changed there too.
void GameWin::describe(TypeInfo<GameWin>& t) {
    t.field("tranparancy", &GameWin::tranparancy);   // alpha 0..1; default 0
    t.field("tranparancy1", &GameWin::tranparancy1); // alpha 0..1; default 1
    t.field("fadeImg", &GameWin::fadeImg);
    t.field("controls", &GameWin::controls); // 4 entries
    t.field("map", &GameWin::map);
    t.field("timer", &GameWin::timer);
    t.field("man", &GameWin::man);
    t.field("carcamer", &GameWin::carcamer);
    t.field("bar", &GameWin::bar);
    t.field("liftcontrol", &GameWin::liftcontrol);
    t.field("stops", &GameWin::stops); // 17 entries on the truck
    t.field("anima", &GameWin::anima);
    t.field("chart", &GameWin::chart);   // 8 entries on the truck
    t.field("camers", &GameWin::camers); // 2 entries

    t.method("hide", &GameWin::hide);
    t.method("unhide1", &GameWin::unhide1);
    t.method("hide1", &GameWin::hide1);
    t.method("wait", &GameWin::wait);
    t.method("wait2", &GameWin::wait2);
    t.method("fadeOut", &GameWin::fadeOut);
    t.method("fadeIn", &GameWin::fadeIn);
    t.method("animation", &GameWin::animation);
}

void GameWin::awake() {
    check = false;
    check1 = false;
    check2 = false;
    check3 = false;
    check4 = false;
}

// The array order is the numbering used by FinishRow::latch: 0 is check, 4 is check4. Numbers
// outside 0 to 4 give null, so callers test before dereferencing; on_trigger_enter skips such a
// row and latch() answers false.
bool GameWin::*GameWin::latch_member(int n) {
    static constexpr bool GameWin::*latches[] = {&GameWin::check, &GameWin::check1, &GameWin::check2, &GameWin::check3,
                                                 &GameWin::check4};
    return n >= 0 && n < static_cast<int>(std::size(latches)) ? latches[n] : nullptr;
}

bool GameWin::latch(int n) const {
    bool GameWin::*m = latch_member(n);
    return m && this->*m;
}

// -- Finish dispatch --------------------------------------------------------------------------------

void GameWin::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    gm.b_IsDialogOpened = false;
    SceneObject& volume = other.object();
    if (volume.tag() != "MissionCollider") return;
    for (const FinishRow& r : level_row(gm.i_CurrentLevel).finish) {
        bool GameWin::*latched = latch_member(r.latch);
        // A closed latch skips the row but not the search, so entering the same volume again can
        // reach a later row with that name and another latch. Rows that share a latch shut each
        // other out.
        if (!latched || volume.name() != r.volume || this->*latched) continue;
        this->*latched = true;
        run_row(r, volume);
        return;
    }
}

// A negative delay asks for no outcome: 0 calls wait() within this call, 2.5 schedules it, -1 does
// nothing. Finish rows and the closing step of a fade both pass their delay here.
void GameWin::outcome_after(float delay) {
    if (delay == 0.0f) {
        wait();
    } else if (delay > 0.0f) {
        scheduler().invoke(*this, "wait", delay);
    }
}

// The row number picks a recipe and the other fields fill it in. Recipes that start a fade do not
// ask for the outcome here: animation() does so with the fade's own delay. An unknown number does
// nothing, though its latch is already closed.
void GameWin::run_row(const FinishRow& r, SceneObject& volume) {
    GameManager& gm = GameManager::Instance();
    switch (r.row) {
    case 1:
    case 4:
    case 7:
    case 10:
        finish_point(volume);
        // Set before outcome_after, which with a delay of 0 runs the outcome step at once.
        gm.gamewin = true;
        outcome_after(r.outcome_after);
        TimeBonus::grant(r.bonus);
        break;
    case 2:
    case 8:
    case 11:
        freeze();
        hide();
        gm.gamewin = true;
        fade_sequence();
        TimeBonus::grant(r.bonus);
        break;
    case 3:
        freeze();
        hide();
        checked::set_active(*this, &GameWin::stops, r.hidden_stop, false);
        gm.gamewin = true;
        outcome_after(r.outcome_after);
        TimeBonus::grant(r.bonus);
        break;
    case 5:
        freeze();
        if (controlshide* ch = controlshide::instance.get()) {
            ch->cutScene = true;
        } else {
            checked::report_missing(*this, "controlshide.instance");
        }
        log::debug("its Level 5 Anim");
        hide();
        gm.gamewin = true;
        fade_sequence();
        TimeBonus::grant(r.bonus);
        break;
    case 6:
    case 9:
    case 12:
        freeze();
        checked::remove_map_icon(*this, checked::entry(*this, &GameWin::chart, kStageIcon));
        checked::remove_map_icon(*this, checked::entry(*this, &GameWin::chart, r.chart_icon));
        hide();
        fade_sequence();
        break;
    case 13:
        hide();
        freeze();
        gm.gamewin = true;
        outcome_after(r.outcome_after);
        TimeBonus::grant(r.bonus);
        break;
    case 14:
    case 20:
    case 21:
        freeze_truck();
        // Back to the starting alphas, so a second fade on this object does not begin from values
        // the first left behind.
        tranparancy = 0.0f;
        tranparancy1 = 1.0f;
        fade_sequence();
        break;
    case 15:
    case 19:
        finish_line(r);
        // wait2 freezes the vehicle only after this delay, so the spin given by finish_line has
        // time to show.
        scheduler().invoke(*this, "wait2", r.freeze_after);
        outcome_after(r.outcome_after);
        TimeBonus::grant(r.bonus);
        break;
    case 16:
        freeze_truck();
        checked::set_active(*this, GameManager::level_root(gm.i_CurrentLevel), false);
        widgets::hide(*this, &GameWin::controls);
        // back_key tests both the drawing and the button, so with both off the key cannot pause
        // the level while the outcome is awaited.
        if (SceneObject* pause = checked::find(*this, "PauseBtn")) {
            checked::set_renderer(*this, pause, false);
            checked::set_button(*this, pause, false);
        }
        outcome_after(r.outcome_after);
        break;
    case 17:
    case 18:
        freeze_truck();
        fade_sequence();
        break;
    default: break;
    }
}

void GameWin::freeze() {
    checked::set_kinematic(*this, &object(), true);
}

// Finds the truck by name, whereas freeze() acts on the object that carries this component.
void GameWin::freeze_truck() {
    checked::set_kinematic_by_name(*this, "Model_Truck", true);
}

void GameWin::finish_point(SceneObject& volume) {
    // Has to come first: hide() turns camers[1] off, which would undo the choice made below when
    // indicate is 2.
    hide();
    checked::set_behaviour_enabled(*this, &volume, "rings_collect", false);
    int indicate = GameManager::Instance().indicate;
    if (indicate == 1) checked::set_active(*this, &GameWin::camers, 0, true);
    if (indicate == 2) checked::set_active(*this, &GameWin::camers, 1, true);
}

void GameWin::finish_line(const FinishRow& r) {
    hide();
    if (SceneObject* fanfare = checked::entry(*this, &GameWin::stops, r.shown_stop)) {
        fanfare->set_active(true);
        checked::play_audio(*this, fanfare);
    }
    GameManager::Instance().gamewin = true;
    checked::set_camera_configuration(*this, checked::object(*this, &GameWin::man), true);
    if (SceneObject* c = checked::object(*this, &GameWin::carcamer)) {
        Vec3 p = c->transform().local_position();
        c->transform().set_local_position(Vec3(p.x, p.y + 3.0f, p.z));
        checked::set_follow_camera(*this, c, nullptr, -1.0f, 5.0f);
    }
    // The spin needs a body that is not yet kinematic, hence no freeze() in this method.
    if (Rigidbody* b = checked::body(*this, &object())) b->set_angular_velocity(Vec3(0.0f, 0.0f, 2.0f));
}

// -- Operations -------------------------------------------------------------------------------------

void GameWin::hide() {
    // unhide1 reverses these steps, so keep the two lists alike.
    widgets::hide(*this, &GameWin::controls);
    checked::set_active(*this, &GameWin::camers, 1, false);
    checked::stop_audio(*this, checked::object(*this, &GameWin::timer));
    checked::set_active(*this, &GameWin::map, false);
    checked::set_hud(*this, false);
}

void GameWin::unhide1() {
    // A hand-over sets cars to 0 in the dark step, so this camera does come back when animation()
    // calls here.
    if (GameManager::Instance().cars == 0) checked::set_active(*this, &GameWin::camers, 1, true);
    widgets::restore(*this, &GameWin::controls);
    checked::play_audio(*this, checked::object(*this, &GameWin::timer));
    checked::set_active(*this, &GameWin::map, true);
    checked::set_hud(*this, true);
}

// Enters stage 2, which the pause and outcome code reads from gm.i to pick its controls. Without a
// lift position for gm.count the object stays where it is, and the controls change all the same.
void GameWin::hide1() {
    GameManager& gm = GameManager::Instance();
    gm.i = 2;
    widgets::hide(*this, &GameWin::controls);
    if (std::optional<Pose> lift = lift_position(gm.count)) checked::place(*this, &object(), lift->at, lift->yaw);
    checked::set_active(*this, &GameWin::map, false);
    checked::set_active(*this, &GameWin::liftcontrol, true);
}

void GameWin::wait() {
    outcome_step(*this);
}

void GameWin::wait2() {
    freeze();
}

// -- Fade sequence ----------------------------------------------------------------------------------

Fade<GameWin> GameWin::fade_fields() {
    return {.image = &GameWin::fadeImg,
            .out_alpha = &GameWin::tranparancy,
            .in_alpha = &GameWin::tranparancy1,
            .fade_out = &GameWin::fadeOut,
            .fade_in = &GameWin::fadeIn,
            .dark = &GameWin::dark_screen,
            .after_in_wait = nullptr,
            .bright = &GameWin::bright_screen,
            .closing = &GameWin::animation,
            .finished_line = "fade finished"};
}

void GameWin::fade_sequence() {
    scheduler().start_routine(*this, fadeOut());
}

Routine GameWin::fadeOut() {
    // This is an ordinary function and no coroutine, so the listener is paused as soon as it is
    // called, before the routine is started; animation() wakes it again.
    checked::set_listener_paused(true);
    return fade_out_step(*this, fade_fields());
}

Routine GameWin::fadeIn() {
    return fade_in_step(*this, fade_fields());
}

// Parks this vehicle at kParkedAway, in its parent's space, instead of destroying it, so this
// component is still there for the later steps of the fade.
void GameWin::move_away() {
    // The follow camera stays where the vehicle finished, so the player goes on seeing that place rather than
    // the open sea where the vehicle is parked; a take-over that follows gives it its new target
    if (SceneObject* c = carcamer.get()) {
        auto* follow = c->get_component<FollowCamera>();
        if (follow && follow->target.get() == &transform()) follow->target = Ref<Transform>();
    }
    object().transform().set_local_position(kParkedAway);
}

void GameWin::take_over(const Pose& at) {
    SceneObject* vehicle = checked::entry(*this, &GameWin::stops, kTakenOver);
    checked::set_follow_camera(*this, checked::entry(*this, &GameWin::camers, 0), vehicle);
    checked::place(*this, vehicle, at.at, at.yaw);
}

void GameWin::set_stops(const std::vector<int>& entries, bool on) {
    for (int k : entries)
        checked::set_active(*this, &GameWin::stops, k, on);
}

void GameWin::dark_screen() {
    GameManager& gm = GameManager::Instance();
    const FadeFinish& fade = level_row(gm.i_CurrentLevel).fade;
    set_stops(fade.dark_hidden, false);
    if (const std::optional<HandOver>& h = fade.hand_over) {
        // The player goes on with the vehicle taken over, in ship mode
        widgets::set_throttle_neutral(*this, &GameWin::controls);
        move_away();
        checked::set_active(*this, &GameWin::stops, kTakenOver, true);
        // With cars 0 and stage 1, pausing from now on acts on `position` and on the stage 1
        // controls.
        gm.cars = 0;
        gm.i = 1;
        take_over(h->at);
    }
}

void GameWin::bright_screen() {
    const FadeFinish& fade = level_row(GameManager::Instance().i_CurrentLevel).fade;
    // Repeats the moves of the hand-over, so the pose holds even if something shifted the vehicle
    // since the dark step. cars and i need no second setting, as dark_screen has given them their
    // values.
    if (fade.hand_over && fade.hand_over->again_when_bright) {
        set_stops(fade.dark_hidden, false);
        move_away();
        checked::set_active(*this, &GameWin::stops, kTakenOver, true);
        take_over(fade.hand_over->at);
    }
    if (fade.bright_moves_away) move_away();
    set_stops(fade.bright_shown, true);
    set_stops(fade.bright_hidden, false);
}

void GameWin::animation() {
    // The listener comes back in every closing step, so the level-complete cue that follows is heard
    checked::set_listener_paused(false);
    const FadeFinish& fade = level_row(GameManager::Instance().i_CurrentLevel).fade;
    if (const std::optional<HandOver>& h = fade.hand_over) {
        checked::set_minimap_target(*this, checked::object(*this, &GameWin::map),
                                    checked::entry(*this, &GameWin::stops, kTakenOver));
        unhide1();
        checked::set_active(*this, &GameWin::chart, kRouteIcon, true);
        checked::set_active(*this, &GameWin::chart, h->chart_icon, true);
    }
    set_stops(fade.closing_shown, true);
    for (int k : fade.closing_chart)
        checked::set_active(*this, &GameWin::chart, k, true);
    if (fade.closing_enables_finish) {
        // The vehicle taken over carries a GameWin of its own with separate latches, so what this
        // one has closed does not bar finishes there.
        if (SceneObject* vessel = checked::entry(*this, &GameWin::stops, kTakenOver)) {
            if (auto* gw = checked::component<GameWin>(*this, vessel)) gw->set_enabled(true);
        }
    }
    if (fade.closing_moves_away) move_away();
    // The outcome is asked for only if the fade's delay is 0 or more; with a negative one play
    // goes on after the fade.
    outcome_after(fade.outcome_after);
}

} // namespace th
