/*
 * Runs the countdown held in GameManager and shows it on the HUD. Each update() lowers the timer,
 * splits it into minutes and seconds, switches the warning on or off around 15 seconds and then
 * writes the text. The warning is a tween on the frame plus blinkEffect(), a routine that starts
 * itself again while GameManager's blink is set. `check` remembers that the warning has begun, so
 * it starts once per drop below the limit.
 */
#include "game/gameplay/time_handler.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/text.h"

#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"

namespace th {

namespace {
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.15f, 0.1f, 1.0f};

// Cuts off the fraction and pads the digits before adding the sign: 7.9 gives "07", -1 gives
// "-01", and 123 stays "123".
std::string two_digits(float value) {
    int v = static_cast<int>(value);
    std::string digits = std::to_string(std::abs(v));
    if (digits.size() < 2) digits = "0" + digits;
    return v < 0 ? "-" + digits : digits;
}
} // namespace

void TimeHandler::describe(TypeInfo<TimeHandler>& t) {
    t.field("timer", &TimeHandler::timer);
    t.field("time", &TimeHandler::time);
    t.method("blinkEffect", &TimeHandler::blinkEffect);
}

std::string TimeHandler::format_time(float minutes, float seconds) {
    return two_digits(minutes) + ":" + two_digits(seconds);
}

void TimeHandler::awake() {
    check = false;
}

TextMesh* TimeHandler::text() {
    TextMesh* t = timer.get();
    if (!t) once_.report(*this, checked::field(*this, &TimeHandler::timer));
    return t;
}

SceneObject* TimeHandler::text_object() {
    TextMesh* t = text();
    return t ? &t->object() : nullptr;
}

SceneObject* TimeHandler::frame() {
    SceneObject* f = time.get();
    if (!f) once_.report(*this, checked::field(*this, &TimeHandler::time));
    return f;
}

AudioSource* TimeHandler::tick() {
    SceneObject* o = text_object();
    if (!o) return nullptr;
    auto* s = o->get_component<AudioSource>();
    if (!s) once_.report(*this, checked::type_label(typeid(AudioSource)) + " on '" + o->name() + "'");
    return s;
}

void TimeHandler::set_colour(const Color& c) {
    if (TextMesh* t = text()) t->color = c;
}

void TimeHandler::update() {
    GameManager& gm = GameManager::Instance();
    // Stands before the early return so that the bonus display runs on while the countdown is off.
    TimeBonus::tick(clock().delta_time());
    // 1
    if (!gm.b_IsTimeEnable || gm.b_IsGameOver) return;
    // 2
    bool cut_scene = false;
    if (controlshide* ch = controlshide::instance.get()) {
        cut_scene = ch->cutScene;
    } else {
        once_.report(*this, "controlshide.instance (cut-scene flag)");
    }
    if (!cut_scene) {
        gm.timer -= clock().delta_time();
        // A timer of 75.5 gives 1 and 15. Flooring also takes negatives down: -0.5 gives -1 and
        // -1, which is what the test below looks for, while exactly 0 gives 0 and 0 and does not
        // yet fail the level.
        gm.f_Munites = std::floor(gm.timer / 60.0f);
        gm.f_Seconds = std::floor(std::fmod(gm.timer, 60.0f));
        if (gm.f_Munites < 0.0f && gm.f_Seconds < 0.0f) {
            log::debug("Time is up");
            checked::set_behaviour_enabled(*this, text_object(), "Blinktext", false);
            gm.b_IsGameOver = true;
            gm.gameover = true;
            // Makes the next update() return early, so this branch runs once; the current frame
            // still goes on to write its text.
            gm.b_IsTimeEnable = false;
        }
        SceneObject* pulse = frame();
        // Also the way back from the warning: if the timer is raised to 15 or more, clearing
        // `check` lets a later drop start the warning afresh.
        if (gm.timer >= 15.0f) {
            gm.blink = false;
            if (pulse) {
                tweens().pause(*pulse);
                // Puts back the full size, as the pulse may be paused anywhere between 3.0 and
                // 2.8.
                pulse->transform().set_local_scale(Vec3(3.0f, 3.0f, 3.0f));
            }
            if (AudioSource* s = tick()) s->stop();
            check = false;
            set_colour(kWhite);
        } else if (!check) {
            if (pulse) {
                tweens().resume(*pulse);
                TweenRequest r;
                r.to(Vec3(2.8f, 2.8f, 2.8f));
                r.duration = 1.0f;
                r.ease = Ease::OutElastic;
                r.loop = Loop::PingPong;
                tweens().scale(*pulse, r);
            }
            // Must be set before the routine starts, because blinkEffect() ends at once when it
            // finds blink false.
            gm.blink = true;
            scheduler().start_routine(*this, blinkEffect());
            check = true;
        }
    }
    // 3
    if (TextMesh* t = text()) {
        std::string shown = format_time(gm.f_Munites, gm.f_Seconds);
        if (float bonus = TimeBonus::shown(); bonus > 0.0f) {
            // The bonus loses its fraction: 5.7 at 65 seconds left reads "01:05  +5 s".
            shown += "  +" + std::to_string(static_cast<int>(bonus)) + " s";
        }
        t->text = shown;
    }
}

// One round lasts 4 seconds, 2 red and 2 white, and then starts the next. The flag is read only at
// the start of a round, so a round under way when blink is cleared still finishes its waits.
Routine TimeHandler::blinkEffect() {
    GameManager& gm = GameManager::Instance();
    if (!gm.blink) co_return;
    if (AudioSource* s = tick()) s->play();
    set_colour(kRed);
    co_await wait_seconds(2.0f);
    set_colour(kWhite);
    co_await wait_seconds(2.0f);
    scheduler().start_routine(*this, blinkEffect());
}

} // namespace th
