/*
 * Runs one attempt at the bonus course as a small state machine over course_, paused_ and
 * finished_. The ride buttons go through ride, which records the course and hands the pedals and
 * camera to the chosen vehicle; finish_crossed compares a crossing with that choice and either
 * counts a rival or ends the run. Pausing and finishing set the time scale to 0, so resume, replay
 * and menu put it back to 1. The result and the rival count are not reset in place: a replay
 * reloads the scene.
 */
#include "game/motion/mini_game_course.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/kits/bike/bike.h"
#include "engine/kits/vehicle/vehicle_camera.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"

#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/sounds_manager.h"
#include "game/vehicles/controller_bike_vok.h"

namespace th {
namespace {

void play(SoundsLocation cue) {
    if (SoundsManager* s = SoundsManager::instance.get()) s->Play_Sound(cue);
}

const char* ordinal(int place) {
    switch (place) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return "4th";
    }
}

} // namespace

// The quoted names are what scene data refers to, so they must stay as they are when a member is
// renamed.
void MiniGameCourse::describe(TypeInfo<MiniGameCourse>& t) {
    t.field("bike", &MiniGameCourse::bike);
    t.field("jetski", &MiniGameCourse::jetski);
    t.field("camera", &MiniGameCourse::camera);
    t.field("pedals", &MiniGameCourse::pedals);
    t.field("bikeStart", &MiniGameCourse::bikeStart);
    t.field("jetskiStart", &MiniGameCourse::jetskiStart);
    t.field("hud", &MiniGameCourse::hud);
    t.field("popups", &MiniGameCourse::popups);
    t.field("resultText", &MiniGameCourse::resultText);
    t.method("RideBike", &MiniGameCourse::RideBike);
    t.method("RideJetSki", &MiniGameCourse::RideJetSki);
    t.method("PauseBtnUp", &MiniGameCourse::PauseBtnUp);
    t.method("ResumeBtnUp", &MiniGameCourse::ResumeBtnUp);
    t.method("ReplayBtnUp", &MiniGameCourse::ReplayBtnUp);
    t.method("MenuBtnUp", &MiniGameCourse::MenuBtnUp);
}

Ref<MiniGameCourse> MiniGameCourse::instance;

void MiniGameCourse::awake() {
    instance = Ref<MiniGameCourse>(this);
    // Starts at full speed whatever time scale the previous scene left behind.
    clock().set_time_scale(1.0f);
    // A crash left over from a level would throw every rider off at the start line
    GameManager::Instance().falling = false;
    show_popup(-1);
    // As in a level: the banner is down while riding, up on the pause popup
    if (AdsFacade* ads = ads_facade()) ads->HideBanner();
    AnalyticsUnity::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GamePlayStartWithLevel, "=MiniGame");
}

void MiniGameCourse::on_destroy() {
    // Clears the pointer only while it still names this object, so a newer keeper that has already
    // registered itself is kept.
    if (instance.get() == this) instance.reset();
}

SceneObject* MiniGameCourse::ridden() const {
    // Anything but "JetSki" means the bike, which agrees with the initial course_ before a ride
    // button is pressed.
    return course_ == "JetSki" ? jetski.get() : bike.get();
}

void MiniGameCourse::update() {
    // Tested before the state flags, so the back key also works while a dialog is open.
    if (input().back_pressed()) {
        MenuBtnUp();
        return;
    }
    // The slow-motion zone is the only thing here that slows the game without a dialog
    float scale = clock().time_scale();
    // Both flags latch. A scale running 1, 0.5, 1 sets slow_entered_ at 0.5 and slow_left_ at the
    // return to 1; a scale of exactly 0 sets neither.
    if (!paused_ && !finished_) {
        if (scale > 0.0f && scale < 1.0f) slow_entered_ = true;
        if (slow_entered_ && scale == 1.0f) slow_left_ = true;
    }
}

// Activates the popup child at `index` and hides its siblings. An index of -1 matches no child, so
// the popups close and the HUD returns; 0 or 1 opens one dialog and hides the HUD. Without a
// popups object the HUD is left alone too.
void MiniGameCourse::show_popup(int index) {
    SceneObject* p = checked::object(*this, &MiniGameCourse::popups);
    if (!p) return;
    for (int k = 0; k < p->transform().child_count(); ++k)
        p->transform().child(k)->object().set_active(k == index);
    checked::set_active(*this, &MiniGameCourse::hud, index < 0);
}

void MiniGameCourse::ride(SceneObject* vehicle, SceneObject* start, const std::string& which) {
    // Leaves before course_ changes, so a missing vehicle keeps the previous choice and its
    // pedals.
    if (!vehicle) return;
    course_ = which;
    for (size_t k = 0; k < pedals.size(); ++k) {
        SceneObject* pedal = checked::entry(*this, &MiniGameCourse::pedals, static_cast<int>(k));
        auto* control = checked::component<Controller_bike_vok>(*this, pedal);
        if (control) control->PLAYER = ObjectRef(vehicle);
    }
    // The start marker is optional: without one the vehicle is taken over where it stands.
    if (start) {
        vehicle->transform().set_position(start->transform().position());
        vehicle->transform().set_rotation(start->transform().rotation());
    }
    // Stops a bike that was still rolling, so it does not carry its old speed away from the start
    // point. Vehicles without a BikeController skip this.
    if (auto* b = vehicle->get_component<BikeController>()) b->set_current_speed(0.0f);
    if (SceneObject* cam = checked::object(*this, &MiniGameCourse::camera)) {
        if (auto* follow = checked::component<FollowCamera>(*this, cam)) {
            follow->target = Ref<Transform>(&vehicle->transform());
            // Has to follow the new target, or it would act on the vehicle ridden before.
            follow->snap();
        }
    }
}

void MiniGameCourse::RideBike() {
    ride(checked::object(*this, &MiniGameCourse::bike), bikeStart.get(), "Bike");
}

void MiniGameCourse::RideJetSki() {
    ride(checked::object(*this, &MiniGameCourse::jetski), jetskiStart.get(), "JetSki");
}

void MiniGameCourse::finish_crossed(SceneObject& racer, const std::string& which) {
    // The first finish is final: later crossings change neither the place nor the dialog.
    if (finished_) return;
    // Both the racer and the line must match the current ride. Otherwise the crossing counts only
    // if it is a computer bike on the bike line, which pushes the player's place back by one.
    if (&racer != ridden() || which != course_) {
        if (racer.tag() == "AIBike" && which == "Bike") ++ahead_;
        return;
    }
    finished_ = true;
    // With two computer bikes already over the line, ahead_ is 2 and the player is placed 3, shown
    // as "3rd". The jet ski has no rivals and gets 1.
    place_ = which == "Bike" ? ahead_ + 1 : 1;
    clock().set_time_scale(0.0f);
    show_popup(1);
    if (Text* t = resultText.get()) {
        t->text = which == "Bike" ? std::string("You finished ") + ordinal(place_) + "!" : "Stunt landed!";
    }
    play(SoundsLocation::LevelComplete);
    AnalyticsUnity::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelCompleted, "=" + which);
}

void MiniGameCourse::PauseBtnUp() {
    // Keeps the pause popup from replacing the result dialog, and a second press from being
    // reported twice.
    if (finished_ || paused_) return;
    paused_ = true;
    clock().set_time_scale(0.0f);
    show_popup(0);
    if (AdsFacade* ads = ads_facade()) ads->showBanner();
    play(SoundsLocation::Pause);
    AnalyticsUnity::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::PauseClicked);
}

void MiniGameCourse::ResumeBtnUp() {
    // Without this test a stray call after the finish would start the clock again behind the
    // result dialog.
    if (!paused_) return;
    paused_ = false;
    clock().set_time_scale(1.0f);
    show_popup(-1);
    if (AdsFacade* ads = ads_facade()) ads->HideBanner();
    play(SoundsLocation::Resume);
    AnalyticsUnity::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::ResumedFromPause);
}

void MiniGameCourse::ReplayBtnUp() {
    clock().set_time_scale(1.0f);
    AnalyticsUnity::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelRestarted, "=" + course_);
    world().load_scene("MiniGame");
}

// Reached from the popups and from the back key in update; finished_ alone decides which of the
// two events is reported.
void MiniGameCourse::MenuBtnUp() {
    clock().set_time_scale(1.0f);
    AnalyticsUnity::EventReport(analyticsScenes::MiniGame, finished_
                                                               ? analyticsGameEvents::MovedToMainMenuFromLevelComplete
                                                               : analyticsGameEvents::ReturnToMenuFromPause);
    world().load_scene("MainMenu");
}

void write_minigame_state(nlohmann::json& summary) {
    MiniGameCourse* c = MiniGameCourse::instance.get();
    if (!c) return;
    nlohmann::json j = {{"course", c->course()},
                        {"finished", c->finished()},
                        {"place", c->place()},
                        {"slow_motion_entered", c->slow_motion_entered()},
                        {"slow_motion_left", c->slow_motion_left()}};
    // Stays -1 when no popup is open, the same convention as show_popup.
    int dialog = -1;
    if (SceneObject* p = c->popups.get()) {
        for (int k = 0; k < p->transform().child_count(); ++k) {
            if (p->transform().child(k)->object().active_self()) dialog = k;
        }
    }
    j["dialog"] = dialog;
    // Repeats the choice made by ridden(), which is private to the class.
    if (SceneObject* v = c->course() == "JetSki" ? c->jetski.get() : c->bike.get()) {
        Vec3 p = v->transform().position();
        j["position"] = {p.x, p.y, p.z};
    }
    summary["minigame"] = j;
}

} // namespace th
