#include "game/gameplay/time_handler.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/text.h"

#include "game/state/checked.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"

namespace th {

namespace {
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.15f, 0.1f, 1.0f};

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

void TimeHandler::set_colour(const Color& c) {
    if (TextMesh* t = timer.get()) t->color = c;
}

void TimeHandler::update() {
    GameManager& gm = GameManager::Instance();
    TimeBonus::tick(clock().delta_time());
    // 1
    if (!gm.b_IsTimeEnable || gm.b_IsGameOver) return;
    // 2
    bool cut_scene = false;
    if (controlshide* ch = controlshide::instance.get()) {
        cut_scene = ch->cutScene;
    } else if (!warned_no_cut_scene_flag_) {
        warned_no_cut_scene_flag_ = true;
        checked::report_missing(*this, "controlshide.instance (cut-scene flag)");
    }
    SceneObject* text_object = timer ? &timer->object() : nullptr;
    if (!cut_scene) {
        gm.timer -= clock().delta_time();
        gm.f_Munites = std::floor(gm.timer / 60.0f);
        gm.f_Seconds = std::floor(std::fmod(gm.timer, 60.0f));
        if (gm.f_Munites < 0.0f && gm.f_Seconds < 0.0f) {
            log::debug("Time is up");
            if (text_object) checked::set_behaviour_enabled(*this, text_object, "Blinktext", false);
            gm.b_IsGameOver = true;
            gm.gameover = true;
            gm.b_IsTimeEnable = false;
        }
        SceneObject* frame = time.get();
        if (gm.timer >= 15.0f) {
            gm.blink = false;
            if (frame) {
                tweens().pause(*frame);
                frame->transform().set_local_scale(Vec3(3.0f, 3.0f, 3.0f));
            }
            checked::stop_audio(*this, text_object);
            check = false;
            set_colour(kWhite);
        } else if (!check) {
            if (frame) {
                tweens().resume(*frame);
                TweenRequest r;
                r.to(Vec3(2.8f, 2.8f, 2.8f));
                r.duration = 1.0f;
                r.ease = Ease::OutElastic;
                r.loop = Loop::PingPong;
                tweens().scale(*frame, r);
            }
            gm.blink = true;
            scheduler().start_routine(*this, blinkEffect());
            check = true;
        }
    }
    // 3
    if (TextMesh* t = timer.get()) {
        std::string text = format_time(gm.f_Munites, gm.f_Seconds);
        if (float bonus = TimeBonus::shown(); bonus > 0.0f) {
            text += "  +" + std::to_string(static_cast<int>(bonus)) + " s";
        }
        t->text = text;
    }
}

Routine TimeHandler::blinkEffect() {
    GameManager& gm = GameManager::Instance();
    if (!gm.blink) co_return;
    checked::play_audio(*this, timer ? &timer->object() : nullptr);
    set_colour(kRed);
    co_await wait_seconds(2.0f);
    set_colour(kWhite);
    co_await wait_seconds(2.0f);
    scheduler().start_routine(*this, blinkEffect());
}

} // namespace th
