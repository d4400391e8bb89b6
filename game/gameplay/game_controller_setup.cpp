// The director's level setup: the start sequence, the level's arrangement, the named objects, the countdown
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

#include "game/gameplay/game_controller.h"
#include "game/levels/level_table.h"
#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/sounds_manager.h"
#include "game/vehicles/controlshide.h"

namespace th {

// The order matters. The popup array is sized, filled and then hidden; the level's arrangement
// comes after the defaults it overrides; GetLevels fills the slots that SetLevels switches off;
// and OnStartLevel comes after SetLevels, which would otherwise hide the level root it has just
// shown.
void GameController::start() {
    GameManager& gm = GameManager::Instance();
    // 1
    instance = this;
    // An outcome dialog leaves the time scale at 0, so a level started after one would stand still
    // without this.
    clock().set_time_scale(1.0f);
    onSounds();
    device().set_keep_awake(true);
    // 2
    popupsArray.clear();
    // A missing container is reported once, by the filling step
    if (SceneObject* p = popups.get()) popupsArray.resize(static_cast<size_t>(p->transform().child_count()));
    popupsArrayCalling();
    offPopup();
    // 3
    if (SoundsManager* sm = sound_manager()) sm->Play_Sound(SoundsLocation::GamePlayMusic);
    // 4
    gm.playerhealth = 1.0f;
    gm.shootcheck = false;
    // Stands for rows with a negative shoot; arrange_level overwrites it otherwise.
    gm.shoot = 15;
    gm.enemy = 0;
    gm.down = false;
    gm.blink = false;
    gm.firsttimetag = true;
    gm.up = false;
    gm.down = false;
    gm.falling = false;
    gm.barfilling = 1.0f;
    gm.rings_collected = 0;
    gm.popcheck = 0;
    gm.cars = 0;
    gm.count = 1;
    gm.check1 = 0;
    adscheck = false;
    gm.enemy = 0;
    gm.i = 1;
    gm.indicate = 1;
    // 5
    if (gm.i_CurrentLevel >= 1 && gm.i_CurrentLevel <= kCampaignLevels) arrange_level(level_row(gm.i_CurrentLevel));
    // 6
    gm.b_IsDialogOpened = false;
    gm.b_GearBoxFlag1 = false;
    gm.b_GearBoxFlag2 = false;
    gm.b_HeadLightStatus = false;
    gm.i_AcceleratorValue = 0;
    gm.b_IsGameOver = false;
    // 7
    GetLevels();
    SetLevels();
    // 8
    start_ = false;
    clock().set_fixed_delta_time(0.03f);
    // Half the width in whole pixels, less 200: a width of 1280 gives 440, and one under 400 gives
    // a negative result.
    guiWidth = static_cast<int>(screen_size().x) / 2 - 200;
    // 9
    if (gm.i_GameMode == 1) OnStartLevel();
    // 10
    if (AdsFacade* ads = ads_facade()) ads->HideBanner();
    // 11
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                level_text(gm.i_CurrentLevel));
}

// Turns table data into a member. The index is used just for the three arrays (playericon,
// mapicon, cars). A new kind needs a case here, or its items are silently passed over.
void GameController::set_item_active(const DirectorItem& item, bool on) {
    switch (item.kind) {
    case DirectorItem::position: checked::set_active(*this, &GameController::position, on); break;
    case DirectorItem::truck: checked::set_active(*this, &GameController::truck, on); break;
    case DirectorItem::moneybox: checked::set_active(*this, &GameController::moneybox, on); break;
    case DirectorItem::cam1: checked::set_active(*this, &GameController::cam1, on); break;
    case DirectorItem::shipbtn: checked::set_active(*this, &GameController::shipbtn, on); break;
    case DirectorItem::toopbtn: checked::set_active(*this, &GameController::toopbtn, on); break;
    case DirectorItem::sails: checked::set_active(*this, &GameController::sails, on); break;
    case DirectorItem::map: checked::set_active(*this, &GameController::map, on); break;
    case DirectorItem::playerbar: checked::set_active(*this, &GameController::playerbar, on); break;
    case DirectorItem::playericon: checked::set_active(*this, &GameController::playericon, item.index, on); break;
    case DirectorItem::mapicon: checked::set_active(*this, &GameController::mapicon, item.index, on); break;
    case DirectorItem::cars: checked::set_active(*this, &GameController::cars, item.index, on); break;
    }
}

// Expects a campaign row, as start() checks. Items are shown first and hidden second, so one
// listed in both ends hidden. A negative shoot or max_health means the row has no value of its
// own, while 0 is applied: shoot -1 keeps the 15 from start(), shoot 0 leaves 0.
void GameController::arrange_level(const LevelRow& row) {
    GameManager& gm = GameManager::Instance();
    gm.cars = row.cars;
    for (const DirectorItem& e : row.shown)
        set_item_active(e, true);
    for (const DirectorItem& e : row.hidden)
        set_item_active(e, false);
    if (row.placed != Placed::none) {
        auto vehicle = row.placed == Placed::truck ? &GameController::truck : &GameController::position;
        checked::place(*this, checked::object(*this, vehicle), row.start.at, row.start.yaw);
    }
    if (row.shoot >= 0) gm.shoot = row.shoot;
    if (row.max_health >= 0.0f) {
        checked::set_field(*this, checked::object(*this, &GameController::position), "DamageHandler", "MaxHealth",
                           row.max_health);
    }
    if (row.camera_on_truck) {
        SceneObject* t = checked::object(*this, &GameController::truck);
        set_follow_camera(t, kVehicleCameraDistance, kVehicleCameraHeight);
        set_minimap_target(t);
    }
    if (row.intro) {
        if (SceneObject* gp = checked::find(*this, "GamePlay")) {
            if (auto* ch = checked::component<controlshide>(*this, gp)) {
                ch->shipcontrols();
                ch->animation();
            }
        }
    }
}

// Looks scene objects up by name and stores them in GameManager, replacing what an earlier start
// left there. The names are tied to the scene, so an object renamed there has to be renamed here
// too.
void GameController::GetLevels() {
    GameManager& gm = GameManager::Instance();
    auto grab = [this, &gm](ObjectRef GameManager::*slot, const std::string& name) {
        gm.*slot = ObjectRef(checked::find(*this, name));
    };
    grab(&GameManager::charCamera, "M_Camera");
    for (int n = 1; n <= 15; ++n)
        grab(GameManager::level_root(n), "Level" + std::to_string(n));
    grab(&GameManager::go_SpeedText, "BusSpeed");
    grab(&GameManager::go_Mission, "CurrentMission");
    grab(&GameManager::go_MissionImage, "BgMission");
    grab(&GameManager::go_MainCamera, "VehMainCamera");
    for (int n = 1; n <= 7; ++n)
        grab(GameManager::level_camera(n), "CameraLevel" + std::to_string(n));
    grab(&GameManager::go_OverlayCamera, "overlayCamera");
    grab(&GameManager::go_Timer, "TimerBg");
}

// Leaves the level roots and level cameras off, so that OnStartLevel can show the current root
// alone.
void GameController::SetLevels() {
    for (int n = 1; n <= 15; ++n) {
        checked::set_active(*this, GameManager::level_root(n), false);
    }
    for (int n = 1; n <= 7; ++n) {
        checked::set_active(*this, GameManager::level_camera(n), false);
    }
}

void GameController::OnStartLevel() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    const LevelRow& row = level_row(level);
    // start_ keeps a repeated call from refilling a running countdown; okbtn and checking clear it
    // first because they want a fresh one. With a countdown of 120 and 100 left, a bare call
    // leaves 100, while okbtn in mode 1 gives 120 again.
    if (!start_) {
        if (row.countdown > 0.0f) {
            gm.timer = row.countdown;
        } else if (row.display) {
            gm.f_Seconds = row.display->seconds;
            gm.f_Munites = row.display->minutes;
        }
        // From here update() takes a timer below 1 as time over.
        gm.b_IsTimeEnable = true;
        gm.b_IsDialogOpened = false;
        andHandBrake = false;
        start_ = true;
    }
    if (level >= 1 && level <= kTableLevels) {
        log::debug("Level " + std::to_string(level) + " is shown");
        checked::set_active(*this, GameManager::level_root(level), true);
    }
}

// When the row has a briefing, the panel is moved with duration 0, whatever the mode; only mode 1
// also switches it off and starts the countdown afresh. minimap_car counts from 0, and a negative
// value keeps the map's present target.
void GameController::okbtn() {
    GameManager& gm = GameManager::Instance();
    if (const std::optional<Briefing>& briefing = level_row(gm.i_CurrentLevel).briefing) {
        if (SceneObject* p = checked::object(*this, &GameController::panel)) {
            TweenRequest r;
            r.x = -15.0f;
            r.duration = 0.0f;
            r.ease = Ease::InCubic;
            r.local = true;
            tweens().move(*p, r);
        }
        for (const DirectorItem& e : briefing->shown)
            set_item_active(e, true);
        if (briefing->minimap_car >= 0) {
            set_minimap_target(checked::entry(*this, &GameController::cars, briefing->minimap_car));
        }
    }
    if (gm.i_GameMode == 1) {
        start_ = false;
        checked::set_active(*this, &GameController::panel, false);
        OnStartLevel();
    }
}

// Outside mode 1 just the timer display is switched off. In mode 1 the body of `position` is
// released and the countdown is started again from full.
void GameController::checking() {
    GameManager& gm = GameManager::Instance();
    if (gm.i_GameMode != 1) {
        checked::set_active(*this, &GameManager::go_Timer, false);
        return;
    }
    start_ = false;
    checked::set_kinematic(*this, &GameController::position, false);
    OnStartLevel();
}

// The mode is set before the load because start() reads it and arms the countdown only for mode 1.
void GameController::FreeLevelUp() {
    GameManager::Instance().i_GameMode = 2;
    world().load_scene(2);
}

// Adds to a countdown still running, 5 becoming 15. It does not set b_IsTimeEnable, so one that
// update() has already ended is not started again.
void GameController::timeing() {
    GameManager::Instance().timer += 10.0f;
}

} // namespace th
