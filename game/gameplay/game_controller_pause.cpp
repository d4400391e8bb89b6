// Pausing and resuming, and the small operations the scene binds to buttons and animation events
#include "engine/core/renderer.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/ui/sprite_button.h"

#include "game/gameplay/game_controller.h"
#include "game/levels/level_table.h"
#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/driving_widgets.h"
#include "game/state/game_manager.h"
#include "game/vehicles/shipconrols.h"

namespace th {

namespace {
// The mover `boas` keeps a static instance, set when one is created (when its object is first active) and empty
// once that one is destroyed. So a `boas` on an object that has never been active does not count.
bool boas_instance_exists(const World& world) {
    bool found = false;
    world.for_each_object([&found](SceneObject& o) {
        for (const auto& c : o.components()) {
            // The component is matched by its type-name text, so no `boas` header is needed. The
            // kind test has to come before static_cast, which checks nothing itself.
            auto* b = c->is_behaviour() ? static_cast<Behaviour*>(c.get()) : nullptr;
            if (b && b->awoken() && !b->destroyed() && b->type_name() == "boas") found = true;
        }
    });
    return found;
}
} // namespace

// Returns the member and not the object, so callers pass it on like any member named in place. 0
// in cars gives `position`, any other value `truck`; a hand-over in GameWin puts cars back to 0,
// so resuming after it frees `position`.
ObjectRef GameController::*GameController::active_vehicle() {
    return GameManager::Instance().cars != 0 ? &GameController::truck : &GameController::position;
}

// Chooses by the stage in gm.i. What is hidden here has to be brought back by the ResumeBtnUp
// branch for the same stage, so change the two together. Stage 2 leaves `controls` alone, which is
// why that branch has no restore call. Above kCampaignLevels the player bar is not touched.
void GameController::hide_controls_for_pause() {
    GameManager& gm = GameManager::Instance();
    bool campaign = gm.i_CurrentLevel <= kCampaignLevels;
    switch (gm.i) {
    case 1:
        if (!campaign) {
            checked::set_active(*this, &GameController::toopbtn, false);
        } else {
            checked::set_active(*this, &GameController::shipbtn, false);
            checked::set_active(*this, &GameController::toopbtn, false);
            checked::set_active(*this, &GameController::playerbar, false);
        }
        widgets::hide(*this, &GameController::controls);
        break;
    case 2:
        checked::set_active(*this, &GameController::shipbtn, false);
        if (campaign) {
            checked::set_active(*this, &GameController::toopbtn, false);
            checked::set_active(*this, &GameController::playerbar, false);
        }
        checked::set_active(*this, &GameController::topocontrol, false);
        break;
    case 3: widgets::hide_third_stage(*this, &GameController::controls); break;
    default: break;
    }
}

// The freeze, the silence, the stopped clock, the banner and the report happen on every call; the
// popup and gm.pause need a level that has neither failed nor run out of time. With sound on,
// buttonclick marks its source to ignore the listener volume, so the click stays audible after
// offSounds.
void GameController::PauseBtnUp() {
    GameManager& gm = GameManager::Instance();
    // 1
    checked::set_kinematic(*this, &GameController::PlayerShip, true);
    checked::set_kinematic(*this, &GameController::PlayerBoat, true);
    // 2
    buttonclick();
    offSounds();
    clock().set_time_scale(0.0f);
    // 3: a scene without the ship steering has no throttle to reset
    if (shipconrols* steering = shipconrols::instance.get()) {
        steering->set_throttle(widgets::kThrottleNeutral);
    } else {
        log::debug(checked::who_text(*this) + ": no ship steering in the scene; throttle reset skipped");
    }
    // 4
    if (!gm.gameover && !gm.timeover) {
        checked::set_active(*this, &GameController::cam1, false);
        widgets::set_throttle_neutral(*this, &GameController::controls);
        checked::set_kinematic(*this, active_vehicle(), true);
        // back_key reads this flag to choose between pausing and resuming, and update() holds back
        // an expired countdown and a claimed win while it is set.
        gm.pause = true;
        checked::set_scale(*this, &GameController::ta, widgets::kScaleHidden);
        checked::set_active(*this, &GameController::map, false);
        hide_controls_for_pause();
        gm.b_IsDialogOpened = true;
        checked::set_hud(*this, false, false);
        onPopup(0);
    }
    // 5
    if (AdsFacade* ads = ads_facade()) ads->showBanner();
    // 6
    AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Pause");
}

// Works the visible controls out again from the level row and the stage, since nothing records
// what was shown before the pause. A new control hidden by pausing therefore needs its own rule
// here.
void GameController::ResumeBtnUp() {
    GameManager& gm = GameManager::Instance();
    const LevelRow& row = level_row(gm.i_CurrentLevel);
    // 1
    checked::set_kinematic(*this, &GameController::PlayerShip, false);
    checked::set_kinematic(*this, &GameController::PlayerBoat, false);
    // 2
    if (AdsFacade* ads = ads_facade()) ads->HideBanner();
    // 3
    buttonclick();
    onSounds();
    clock().set_time_scale(1.0f);
    gm.pause = false;
    checked::set_active(*this, &GameController::map, true);
    // 4
    checked::set_kinematic(*this, active_vehicle(), false);
    // 5
    bool duel = row.combat.duel.has_value();
    // Later tests override earlier ones. In stage 1 a row with both ship_only and cannon first
    // hides both buttons, then shows toopbtn again unless a `boas` is alive; in stage 2 the same
    // row ends with shipbtn shown and toopbtn hidden. The player bar returns just for a cannon row
    // with a duel.
    if (gm.i == 1) {
        if (gm.cars == 0) checked::set_active(*this, &GameController::cam1, true);
        if (row.ship_only) {
            checked::set_active(*this, &GameController::shipbtn, false);
            checked::set_active(*this, &GameController::toopbtn, false);
        }
        if (row.cannon) {
            checked::set_active(*this, &GameController::toopbtn, true);
            // The mover exists only once the hand-over vessel sails: no cannon for it
            if (row.combat.pirate && boas_instance_exists(world())) {
                checked::set_active(*this, &GameController::toopbtn, false);
            }
            if (duel) checked::set_active(*this, &GameController::playerbar, true);
        }
        widgets::restore(*this, &GameController::controls);
    } else if (gm.i == 2) {
        if (row.ship_only) {
            checked::set_active(*this, &GameController::shipbtn, false);
            checked::set_active(*this, &GameController::toopbtn, false);
        }
        if (row.cannon) {
            checked::set_active(*this, &GameController::shipbtn, true);
            checked::set_active(*this, &GameController::topocontrol, true);
            if (duel) checked::set_active(*this, &GameController::playerbar, true);
        }
    } else if (gm.i == 3) {
        widgets::restore_third_stage(*this, &GameController::controls);
    }
    // 6: renderers only, as the pause left the button enabled
    checked::set_hud(*this, true, false);
    // 7
    gm.b_IsDialogOpened = false;
    offPopup();
    // 8
    if (AdsFacade* ads = ads_facade()) ads->HideBanner();
    clock().set_time_scale(1.0f);
}

// Stops scaled time: the scale goes to 0 here and back to 1 in DisableTimeScale, the reverse of
// what the two names suggest.
void GameController::EnableTimeScale() {
    clock().set_time_scale(0.0f);
}

void GameController::times1() {
    clock().set_time_scale(0.0f);
}

void GameController::DisableTimeScale() {
    clock().set_time_scale(1.0f);
}

void GameController::times11() {
    clock().set_time_scale(1.0f);
    log::debug("okkk");
}

// Turns the object held in `position` upright and lifts it. The offset runs along world axes,
// whatever way the object was facing: from (10, 1, 50) it goes to (10, 3, 48).
void GameController::resetcar() {
    SceneObject* p = checked::object(*this, &GameController::position);
    if (!p) return;
    Transform& t = p->transform();
    t.set_rotation(quat_identity());
    Vec3 at = t.position();
    t.set_position(Vec3(at.x, at.y + 2.0f, at.z - 2.0f));
}

// Goes through the whole table without looking at the current level. Each row with a jump has its
// root shown, and if several had one, `position` would end at the jump of the last.
void GameController::camercc() {
    // The jump of the level whose row has one
    for (const LevelRow& row : level_rows()) {
        if (!row.jump) continue;
        checked::set_active(*this, GameManager::level_root(row.number), true);
        if (SceneObject* p = checked::object(*this, &GameController::position))
            p->transform().set_local_position(*row.jump);
    }
    checked::set_kinematic_by_name(*this, "HelicopterOH58(Clone)", false);
}

void GameController::indicat() {
    checked::set_active(*this, &GameController::indicate, false);
}

// During dialogs, cut scenes and adverts (time stopped, or the pause button hidden or disabled) the key does
// nothing
void GameController::back_key() {
    // Tested first because a paused level has time scale 0: the clock test below would otherwise
    // swallow the key, and it could not resume the level.
    if (GameManager::Instance().pause) {
        ResumeBtnUp();
        return;
    }
    SceneObject* pause = world().find("PauseBtn");
    if (!pause || clock().time_scale() <= 0.0f) return;
    auto* button = pause->get_component<SpriteButton>();
    auto* graphic = pause->get_component<Renderer>();
    if (button && button->clickable() && graphic && graphic->enabled()) PauseBtnUp();
}

} // namespace th
