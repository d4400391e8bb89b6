#include "game/missions/echeckingdistanc.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/ui/ui_graphic.h"

#include "game/levels/level_table.h"
#include "game/missions/outcome_step.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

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
        if (!warned_no_player_) {
            warned_no_player_ = true;
            checked::report_missing(*this, "player");
        }
        return;
    }
    zDist = glm::distance(p->transform().position(), transform().position());
    float radius = arrival_radius(GameManager::Instance().i_CurrentLevel);
    if (check || radius <= 0.0f || zDist > radius) return;

    check = true;
    checked::set_kinematic(*this, p, true);
    checked::set_kinematic(*this, checked::entry(*this, &echeckingdistanc::ship, 0), true);
    GameManager& gm = GameManager::Instance();
    gm.gamewin = true;
    gm.timer += 5.0f;
    scheduler().start_routine(*this, fadeOut());
}

void echeckingdistanc::set_alpha(float alpha) {
    SceneObject* o = checked::object(*this, &echeckingdistanc::fadeImg);
    if (auto* g = checked::component<UiGraphic>(*this, o)) g->color.a = alpha;
}

Routine echeckingdistanc::fadeOut() {
    checked::set_listener_paused(false);
    checked::set_active(*this, &echeckingdistanc::fadeImg, true);
    co_await wait_seconds(0.15f);
    tranparancy += 0.1f;
    set_alpha(tranparancy);
    if (tranparancy < 1.0f) {
        scheduler().start_routine(*this, fadeOut());
        co_return;
    }
    co_await wait_seconds(1.0f);
    if (Component* ch = checked::component_by_type(*this, checked::find(*this, "GamePlay"), "controlshide")) {
        call_method(*ch, "shipcontrols");
    }
    scheduler().start_routine(*this, fadeIn());
}

Routine echeckingdistanc::fadeIn() {
    co_await wait_seconds(0.1f);
    tranparancy1 -= 0.1f;
    set_alpha(tranparancy1);
    if (tranparancy1 > 0.0f) {
        scheduler().start_routine(*this, fadeIn());
        co_return;
    }
    GameManager& gm = GameManager::Instance();
    if (!gm.FadeProcess) {
        log::debug("arrival fade finished");
        gm.FadeProcess = true;
        tranparancy = 0.0f;
        tranparancy1 = 1.0f;
    }
    checked::set_active(*this, &echeckingdistanc::fadeImg, false);
    scheduler().invoke(*this, "wait", 0.5f);
}

void echeckingdistanc::wait() {
    run_outcome_step(*this);
}

} // namespace th
