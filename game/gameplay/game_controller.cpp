#include "game/gameplay/game_controller.h"

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/bool_prefs.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/sounds_manager.h"
#include "game/vehicles/controlshide.h"
#include "game/vehicles/shipconrols.h"

namespace th {

bool GameController::gameover = false;
bool GameController::levelcomplet = false;
GameController* GameController::instance = nullptr;

namespace {

const Vec3 kZero{0.0f, 0.0f, 0.0f};
const Vec3 kOne{1.0f, 1.0f, 1.0f};
const Vec3 kTwo{2.0f, 2.0f, 2.0f};
const Vec3 kPointEight{0.8f, 0.8f, 0.8f};

// What a row of the level table shows or hides
enum class Item { Position, Truck, Moneybox, Cam1, Shipbtn, Toopbtn, Sails, Map, Playerbar, PlayerIcon, MapIcon, Cars };
struct Entry {
    Item item;
    int index = -1;
};
enum class Placed { None, Position, Truck };

struct LevelRow {
    int cars = 0;
    std::vector<Entry> shown;
    std::vector<Entry> hidden;
    Placed placed = Placed::None;
    Vec3 at{0.0f};
    float yaw = 0.0f;
    bool camera_on_truck = false;
    int shoot = -1;           // -1: unchanged
    float max_health = -1.0f; // -1: unchanged
    bool intro = false;       // level 11: controlshide.shipcontrols() then animation()
};

const LevelRow& level_row(int level) {
    using I = Item;
    static const LevelRow rows[12] = {
        // 1
        {0,
         {{I::Position}, {I::PlayerIcon, 0}, {I::MapIcon, 0}},
         {{I::Cars, 0}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::None,
         {},
         0.0f,
         false,
         -1,
         -1.0f,
         false},
        // 2
        {0,
         {{I::Position}, {I::PlayerIcon, 0}, {I::MapIcon, 1}},
         {{I::Cars, 0}},
         Placed::Position,
         {338.4f, 5.67f, 225.0f},
         180.0f,
         false,
         5,
         -1.0f,
         false},
        // 3
        {1,
         {{I::Truck}, {I::Moneybox}, {I::PlayerIcon, 1}, {I::MapIcon, 2}},
         {{I::Cam1}, {I::Position}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {800.0f, 4.66f, -290.0f},
         -90.0f,
         true,
         -1,
         -1.0f,
         false},
        // 4
        {0,
         {{I::Position}, {I::PlayerIcon, 0}},
         {{I::Cars, 0}, {I::Sails}, {I::Map}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Position,
         {1633.83f, 5.67f, 932.0f},
         -82.5f,
         false,
         -1,
         -1.0f,
         false},
        // 5
        {1,
         {{I::Truck}, {I::Moneybox}, {I::PlayerIcon, 1}, {I::MapIcon, 3}},
         {{I::Position}, {I::Cam1}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {206.0f, 4.66f, 492.0f},
         230.0f,
         true,
         -1,
         -1.0f,
         false},
        // 6
        {1,
         {{I::Truck}, {I::Moneybox}, {I::PlayerIcon, 1}, {I::MapIcon, 4}},
         {{I::Position}, {I::Cars, 0}, {I::Cam1}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {102.2f, 4.66f, 100.7f},
         0.0f,
         true,
         -1,
         -1.0f,
         false},
        // 7
        {0,
         {{I::Position}, {I::Playerbar}, {I::PlayerIcon, 0}, {I::MapIcon, 5}, {I::MapIcon, 6}},
         {{I::Cars, 0}, {I::Cars, 1}},
         Placed::Position,
         {880.0f, 5.67f, 458.0f},
         90.0f,
         false,
         -1,
         20.0f,
         false},
        // 8
        {1,
         {{I::Truck}, {I::Moneybox}, {I::PlayerIcon, 1}, {I::MapIcon, 7}},
         {{I::Position}, {I::Cam1}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {640.0f, 4.66f, 466.0f},
         90.0f,
         true,
         -1,
         -1.0f,
         false},
        // 9
        {1,
         {{I::Truck}, {I::Moneybox}, {I::PlayerIcon, 1}, {I::MapIcon, 8}},
         {{I::Cam1}, {I::Cars, 1}, {I::Position}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {704.35f, 4.66f, 1366.9f},
         90.0f,
         true,
         -1,
         -1.0f,
         false},
        // 10
        {0,
         {{I::Position}, {I::Playerbar}, {I::PlayerIcon, 0}, {I::MapIcon, 9}, {I::MapIcon, 10}},
         {{I::Cars, 0}, {I::Cars, 1}},
         Placed::Position,
         {265.3f, 5.67f, 722.8f},
         -70.0f,
         false,
         10,
         15.0f,
         false},
        // 11
        {1,
         {},
         {{I::Map}, {I::Cam1}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {593.0f, 4.66f, 346.0f},
         20.0f,
         false,
         -1,
         -1.0f,
         true},
        // 12
        {1,
         {{I::Truck}, {I::Moneybox}, {I::PlayerIcon, 1}, {I::MapIcon, 11}},
         {{I::Position}, {I::Cam1}, {I::Shipbtn}, {I::Toopbtn}},
         Placed::Truck,
         {1131.8f, 4.66f, 1164.0f},
         260.0f,
         true,
         -1,
         -1.0f,
         false},
    };
    return rows[level - 1];
}

// Countdown of each level, seconds; 0: the level sets no time
float level_time(int level) {
    static const float times[12] = {180, 160, 140, 140, 130, 260, 300, 195, 270, 310, 175, 220};
    return level >= 1 && level <= 12 ? times[level - 1] : 0.0f;
}

std::string level_text(int level) {
    return "=" + std::to_string(level);
}

bool sound_on() {
    return prefs().get_int("Sound", 0) == 1;
}
bool vibration_on() {
    return prefs().get_int("Vibration", 0) == 1;
}

SoundsManager* sound_manager() {
    return SoundsManager::instance.get();
}

std::string load_store_page() {
    std::string address = "https://store.example.com/apps/details?id=";
    std::string package = device().package_identifier;
    if (Engine* e = Engine::current()) {
        const nlohmann::json& j = e->settings();
        if (auto it = j.find("store_page"); it != j.end() && it->is_string()) address = it->get<std::string>();
    }
    // The package identifier goes into the address URL-encoded
    std::string encoded;
    for (unsigned char c : package) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            encoded += buf;
        }
    }
    return address + encoded;
}

} // namespace

std::string GameController::store_page_address() {
    return load_store_page();
}

void GameController::describe(TypeInfo<GameController>& t) {
    t.field("water", &GameController::water);
    t.field("popups", &GameController::popups);
    t.field("popupsArray", &GameController::popupsArray); // run-time: the children of `popups`
    t.field("enemyShipDistroySound", &GameController::enemyShipDistroySound);
    t.field("cambtn", &GameController::cambtn);
    t.field("map", &GameController::map);
    t.field("plane", &GameController::plane);
    t.field("position", &GameController::position);
    t.field("cam", &GameController::cam);
    t.field("cam1", &GameController::cam1);
    t.field("controls", &GameController::controls); // 5 entries
    t.field("mapicon", &GameController::mapicon);   // 12 entries
    t.field("levels", &GameController::levels);
    t.field("panel", &GameController::panel);
    t.field("storybg", &GameController::storybg);
    t.field("truck", &GameController::truck);
    t.field("liftercontrol", &GameController::liftercontrol);
    t.field("shipbtn", &GameController::shipbtn);
    t.field("toopbtn", &GameController::toopbtn);
    t.field("topocontrol", &GameController::topocontrol);
    t.field("moneybox", &GameController::moneybox);
    t.field("sails", &GameController::sails);
    t.field("playerbar", &GameController::playerbar);
    t.field("cars", &GameController::cars);             // 5 entries
    t.field("playericon", &GameController::playericon); // 6 entries
    t.field("PlayerShip", &GameController::PlayerShip);
    t.field("PlayerBoat", &GameController::PlayerBoat);
    t.field("tex", &GameController::tex);
    t.field("tex1", &GameController::tex1);
    t.field("bar", &GameController::bar);
    t.field("ta", &GameController::ta);
    t.field("bar1", &GameController::bar1);
    t.field("indicate", &GameController::indicate);
    t.field("indicat1", &GameController::indicat1);

    t.method("GetLevels", &GameController::GetLevels);
    t.method("SetLevels", &GameController::SetLevels);
    t.method("OnStartLevel", &GameController::OnStartLevel);
    t.method("okbtn", &GameController::okbtn);
    t.method("checking", &GameController::checking);
    t.method("FreeLevelUp", &GameController::FreeLevelUp);
    t.method("popupsArrayCalling", &GameController::popupsArrayCalling);
    t.method("onPopup", &GameController::onPopup);
    t.method("offPopup", &GameController::offPopup);
    t.method("onSounds", &GameController::onSounds);
    t.method("offSounds", &GameController::offSounds);
    t.method("buttonclick", &GameController::buttonclick);
    t.method("PauseBtnUp", &GameController::PauseBtnUp);
    t.method("ResumeBtnUp", &GameController::ResumeBtnUp);
    t.method("EnableTimeScale", &GameController::EnableTimeScale);
    t.method("DisableTimeScale", &GameController::DisableTimeScale);
    t.method("times1", &GameController::times1);
    t.method("times11", &GameController::times11);
    t.method("resetcar", &GameController::resetcar);
    t.method("camercc", &GameController::camercc);
    t.method("indicat", &GameController::indicat);
    t.method("ShowLevelCompleteDialog", &GameController::ShowLevelCompleteDialog);
    t.method("ShowTimeOver", &GameController::ShowTimeOver);
    t.method("ShowGameOverDialog", &GameController::ShowGameOverDialog);
    t.method("ShowLevelOverDialog", &GameController::ShowLevelOverDialog);
    t.method("startAdDelay", &GameController::startAdDelay);
    t.method("ISAdDelay", &GameController::ISAdDelay);
    t.method("ads", &GameController::ads);
    t.method("ads1", &GameController::ads1);
    t.method("NextLevelBtnUp", &GameController::NextLevelBtnUp);
    t.method("NextBtnActive", &GameController::NextBtnActive);
    t.method("ReplayBtnUp", &GameController::ReplayBtnUp);
    t.method("MenuBtnUp", &GameController::MenuBtnUp);
    t.method("rateus", &GameController::rateus);
    t.method("ShowNewLevelInstructions", &GameController::ShowNewLevelInstructions);
    t.method("timeing", &GameController::timeing);
}

// -- Level setup ------------------------------------------------------------------------------------

void GameController::start() {
    GameManager& gm = GameManager::Instance();
    // 1
    instance = this;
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
    if (gm.i_CurrentLevel >= 1 && gm.i_CurrentLevel <= 12) arrange_level(gm.i_CurrentLevel);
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
    guiWidth = static_cast<int>(screen_size().x) / 2 - 200;
    // 9
    if (gm.i_GameMode == 1) OnStartLevel();
    // 10
    if (AdsFacade* ads = ads_facade()) ads->HideBanner();
    // 11
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                level_text(gm.i_CurrentLevel));
}

void GameController::arrange_level(int level) {
    GameManager& gm = GameManager::Instance();
    const LevelRow& row = level_row(level);
    gm.cars = row.cars;
    auto apply = [this](const Entry& e, bool on) {
        switch (e.item) {
        case Item::Position: checked::set_active(*this, &GameController::position, on); break;
        case Item::Truck: checked::set_active(*this, &GameController::truck, on); break;
        case Item::Moneybox: checked::set_active(*this, &GameController::moneybox, on); break;
        case Item::Cam1: checked::set_active(*this, &GameController::cam1, on); break;
        case Item::Shipbtn: checked::set_active(*this, &GameController::shipbtn, on); break;
        case Item::Toopbtn: checked::set_active(*this, &GameController::toopbtn, on); break;
        case Item::Sails: checked::set_active(*this, &GameController::sails, on); break;
        case Item::Map: checked::set_active(*this, &GameController::map, on); break;
        case Item::Playerbar: checked::set_active(*this, &GameController::playerbar, on); break;
        case Item::PlayerIcon: checked::set_active(*this, &GameController::playericon, e.index, on); break;
        case Item::MapIcon: checked::set_active(*this, &GameController::mapicon, e.index, on); break;
        case Item::Cars: checked::set_active(*this, &GameController::cars, e.index, on); break;
        }
    };
    for (const Entry& e : row.shown)
        apply(e, true);
    for (const Entry& e : row.hidden)
        apply(e, false);
    if (row.placed == Placed::Position) {
        checked::place(*this, checked::object(*this, &GameController::position), row.at, row.yaw);
    } else if (row.placed == Placed::Truck) {
        checked::place(*this, checked::object(*this, &GameController::truck), row.at, row.yaw);
    }
    if (row.shoot >= 0) gm.shoot = row.shoot;
    if (row.max_health >= 0.0f) {
        checked::set_field(*this, checked::object(*this, &GameController::position), "DamageHandler", "MaxHealth",
                           row.max_health);
    }
    if (row.camera_on_truck) {
        SceneObject* t = checked::object(*this, &GameController::truck);
        set_follow_camera(t, 10.0f, 3.0f);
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
    if (!start_) {
        if (float t = level_time(level); t > 0.0f) {
            gm.timer = t;
        } else if (level == 13) {
            gm.f_Seconds = 105.0f;
            gm.f_Munites = 1.0f;
        } else if (level == 14) {
            gm.f_Seconds = 0.0f;
            gm.f_Munites = 2.0f;
        } else if (level == 15) {
            gm.f_Seconds = 50.0f;
            gm.f_Munites = 1.0f;
        }
        gm.b_IsTimeEnable = true;
        gm.b_IsDialogOpened = false;
        andHandBrake = false;
        start_ = true;
    }
    if (level >= 1 && level <= 15) {
        log::debug("Level " + std::to_string(level) + " is shown");
        checked::set_active(*this, GameManager::level_root(level), true);
    }
}

void GameController::okbtn() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    if (level >= 1 && level <= 8) {
        if (SceneObject* p = checked::object(*this, &GameController::panel)) {
            TweenRequest r;
            r.x = -15.0f;
            r.duration = 0.0f;
            r.ease = Ease::InCubic;
            r.local = true;
            tweens().move(*p, r);
        }
        auto show = [this](ObjectRef GameController::*field) { checked::set_active(*this, field, true); };
        auto show_at = [this](std::vector<ObjectRef> GameController::*list, int k) {
            checked::set_active(*this, list, k, true);
        };
        auto follow_car = [this](int k) { set_minimap_target(checked::entry(*this, &GameController::cars, k)); };
        switch (level) {
        case 1:
            show(&GameController::map);
            show_at(&GameController::playericon, 0);
            show_at(&GameController::mapicon, 0);
            break;
        case 2: show_at(&GameController::playericon, 0); break;
        case 3:
            show(&GameController::map);
            show_at(&GameController::playericon, 1);
            show_at(&GameController::mapicon, 2);
            follow_car(0);
            break;
        case 4:
            show(&GameController::map);
            show_at(&GameController::playericon, 2);
            show_at(&GameController::mapicon, 3);
            follow_car(1);
            break;
        case 5:
            show(&GameController::map);
            show_at(&GameController::playericon, 3);
            show_at(&GameController::mapicon, 4);
            follow_car(2);
            break;
        case 6:
            show(&GameController::map);
            show_at(&GameController::playericon, 4);
            show_at(&GameController::mapicon, 5);
            follow_car(3);
            break;
        case 7:
            show(&GameController::map);
            show_at(&GameController::playericon, 0);
            show_at(&GameController::mapicon, 6);
            show(&GameController::truck);
            break;
        case 8:
            show(&GameController::map);
            show_at(&GameController::playericon, 5);
            show_at(&GameController::mapicon, 7);
            follow_car(4);
            break;
        default: break;
        }
    }
    if (gm.i_GameMode == 1) {
        start_ = false;
        checked::set_active(*this, &GameController::panel, false);
        OnStartLevel();
    }
}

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

void GameController::FreeLevelUp() {
    GameManager::Instance().i_GameMode = 2;
    world().load_scene(2);
}

// -- Popup set --------------------------------------------------------------------------------------

void GameController::popupsArrayCalling() {
    SceneObject* p = checked::object(*this, &GameController::popups);
    for (size_t k = 0; k < popupsArray.size(); ++k) {
        Transform* child = p ? p->transform().child(static_cast<int>(k)) : nullptr;
        popupsArray[k] = child ? ObjectRef(&child->object()) : ObjectRef();
        if (p && !child) {
            checked::report_missing(*this, "child " + std::to_string(k) + " of " +
                                               checked::field(*this, &GameController::popups).text());
        }
    }
}

void GameController::offPopup() {
    for (size_t k = 0; k < popupsArray.size(); ++k) {
        checked::set_active(*this, &GameController::popupsArray, static_cast<int>(k), false);
    }
    checked::set_active(*this, &GameController::popups, false);
}

void GameController::onPopup(int popupNumber) {
    checked::set_active(*this, &GameController::popups, true);
    checked::set_active(*this, &GameController::popupsArray, popupNumber, true);
}

std::vector<int> GameController::active_popup_indices() const {
    std::vector<int> out;
    for (size_t k = 0; k < popupsArray.size(); ++k) {
        if (popupsArray[k] && popupsArray[k]->active_self() && popups && popups->active_self()) {
            out.push_back(static_cast<int>(k));
        }
    }
    return out;
}

// -- Sounds -----------------------------------------------------------------------------------------

void GameController::onSounds() {
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1) {
        checked::set_listener_volume(1.0f);
        checked::set_listener_paused(false);
    } else if (sound == 0) {
        checked::set_listener_volume(0.0f);
        checked::set_listener_paused(true);
    }
}

void GameController::offSounds() {
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1 || sound == 0) checked::set_listener_volume(0.0f);
}

void GameController::onSpecificSound(AudioSource* a) {
    // A missing source was reported by the lookup that gave it
    if (!a) return;
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1) {
        a->ignore_listener_volume = true;
    } else if (sound == 0) {
        a->ignore_listener_volume = false;
    }
}

void GameController::buttonclick() {
    SoundsManager* sm = sound_manager();
    if (!sm || !sound_on()) return;
    onSpecificSound(checked::ref(*this, *sm, &SoundsManager::N_P_ButtonSound));
    sm->Play_Sound(SoundsLocation::ButtonSound);
}

// -- Pause and resume -------------------------------------------------------------------------------

ObjectRef GameController::*GameController::active_vehicle() {
    return GameManager::Instance().cars != 0 ? &GameController::truck : &GameController::position;
}

void GameController::hide_controls_for_pause() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    switch (gm.i) {
    case 1:
        if (level > 12) {
            checked::set_active(*this, &GameController::toopbtn, false);
        } else {
            checked::set_active(*this, &GameController::shipbtn, false);
            checked::set_active(*this, &GameController::toopbtn, false);
            checked::set_active(*this, &GameController::playerbar, false);
        }
        for (int k = 0; k < 4; ++k)
            checked::set_scale(*this, &GameController::controls, k, kZero);
        break;
    case 2:
        checked::set_active(*this, &GameController::shipbtn, false);
        if (level <= 12) {
            checked::set_active(*this, &GameController::toopbtn, false);
            checked::set_active(*this, &GameController::playerbar, false);
        }
        checked::set_active(*this, &GameController::topocontrol, false);
        break;
    case 3:
        for (int k : {0, 1, 4, 2, 3})
            checked::set_scale(*this, &GameController::controls, k, kZero);
        break;
    default: break;
    }
}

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
        steering->set_throttle(shipconrols::kNeutral);
    } else {
        log::debug(checked::who_text(*this) + ": no ship steering in the scene; throttle reset skipped");
    }
    // 4
    if (!gm.gameover && !gm.timeover) {
        checked::set_active(*this, &GameController::cam1, false);
        checked::set_slider(*this, checked::entry(*this, &GameController::controls, 3), shipconrols::kNeutral);
        checked::set_kinematic(*this, active_vehicle(), true);
        gm.pause = true;
        checked::set_scale(*this, &GameController::ta, kZero);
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

void GameController::ResumeBtnUp() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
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
    bool duel = level == 7 || level == 10;
    if (gm.i == 1) {
        if (gm.cars == 0) checked::set_active(*this, &GameController::cam1, true);
        if (level == 1) {
            checked::set_active(*this, &GameController::shipbtn, false);
            checked::set_active(*this, &GameController::toopbtn, false);
        }
        if (level == 2 || duel) {
            checked::set_active(*this, &GameController::toopbtn, true);
            // The level-2 mover exists only once the hand-over vessel sails: no cannon for it
            if (level == 2) {
                bool boas_exists = false;
                world().for_each_object([&](SceneObject& o) {
                    for (const auto& c : o.components()) {
                        if (!c->destroyed() && c->type_name() == "boas") boas_exists = true;
                    }
                });
                if (boas_exists) checked::set_active(*this, &GameController::toopbtn, false);
            }
            if (duel) checked::set_active(*this, &GameController::playerbar, true);
        }
        checked::set_scale(*this, &GameController::controls, 0, kOne);
        checked::set_scale(*this, &GameController::controls, 1, kOne);
        checked::set_scale(*this, &GameController::controls, 2, kTwo);
        checked::set_scale(*this, &GameController::controls, 3, kTwo);
    } else if (gm.i == 2) {
        if (level == 1) {
            checked::set_active(*this, &GameController::shipbtn, false);
            checked::set_active(*this, &GameController::toopbtn, false);
        }
        if (level == 2 || duel) {
            checked::set_active(*this, &GameController::shipbtn, true);
            checked::set_active(*this, &GameController::topocontrol, true);
            if (duel) checked::set_active(*this, &GameController::playerbar, true);
        }
    } else if (gm.i == 3) {
        checked::set_scale(*this, &GameController::controls, 0, kPointEight);
        checked::set_scale(*this, &GameController::controls, 1, kZero);
        checked::set_scale(*this, &GameController::controls, 2, kOne);
        checked::set_scale(*this, &GameController::controls, 3, kOne);
        checked::set_scale(*this, &GameController::controls, 4, kPointEight);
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

void GameController::resetcar() {
    SceneObject* p = checked::object(*this, &GameController::position);
    if (!p) return;
    Transform& t = p->transform();
    t.set_rotation(quat_identity());
    Vec3 at = t.position();
    t.set_position(Vec3(at.x, at.y + 2.0f, at.z - 2.0f));
}

void GameController::camercc() {
    checked::set_active(*this, &GameManager::go_Level4, true);
    if (SceneObject* p = checked::object(*this, &GameController::position)) {
        p->transform().set_local_position(Vec3(325.1f, -61.8f, 936.3f));
    }
    checked::set_kinematic_by_name(*this, "HelicopterOH58(Clone)", false);
}

void GameController::indicat() {
    checked::set_active(*this, &GameController::indicate, false);
}

// -- Outcomes ---------------------------------------------------------------------------------------

GameController* GameController::director() {
    SceneObject* gp = checked::find(*this, "GamePlay");
    return checked::component<GameController>(*this, gp);
}

void GameController::hide_controls_for_outcome() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    switch (gm.i) {
    case 1:
        if (level == 1) checked::set_active(*this, &GameController::shipbtn, false);
        checked::set_active(*this, &GameController::toopbtn, false);
        for (int k = 0; k < 4; ++k)
            checked::set_scale(*this, &GameController::controls, k, kZero);
        break;
    case 2:
        checked::set_active(*this, &GameController::shipbtn, false);
        if (level == 1) {
            checked::set_active(*this, &GameController::toopbtn, false);
        } else {
            checked::set_active(*this, &GameController::topocontrol, false);
        }
        break;
    case 3:
        for (int k : {0, 1, 4, 2, 3})
            checked::set_scale(*this, &GameController::controls, k, kZero);
        break;
    default: break;
    }
}

void GameController::update() {
    GameManager& gm = GameManager::Instance();
    // 1: a win claimed while stopped opens once the level is not paused. The dialog is asked for only until it
    // has been shown, so its reports and advert requests are not repeated every frame.
    if (!gm.pause && gm.gamewin && gm.check1 == 2 && !win) {
        if (GameController* d = director()) d->ShowLevelCompleteDialog();
    }
    // 2
    if (!(gm.timer < 1.0f) || !gm.b_IsTimeEnable) return;
    // 3: the countdown ran out. A level that already failed shows no time over, and time over is shown once
    // (a second showing in the same frame would report the failure twice).
    if (!gm.gameover) {
        if (!gm.pause) {
            if (GameController* d = director()) d->ShowTimeOver();
        }
        if (!gm.gamewin && !gm.pause && !gm.gameover) {
            gm.time = true;
            checked::set_button(*this, checked::find(*this, "PauseBtn"), false);
        } else if (gm.check1 == 2) {
            if (GameController* d = director()) d->ShowLevelCompleteDialog();
        } else if (!gm.pause) {
            gm.check1 = 1;
        }
    }
    gm.blink = false;
    gm.b_IsTimeEnable = false;
}

void GameController::ShowLevelCompleteDialog() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    SoundsManager* sm = sound_manager();
    // Reports and the advert request go out with the first call only
    bool first_call = !win;
    // 1
    clock().set_time_scale(0.0f);
    offSounds();
    if (sm) onSpecificSound(checked::ref(*this, *sm, &SoundsManager::LevelComplete_DS));
    // 2
    if (!win && !gm.b_IsGameOver) {
        checked::set_active(*this, &GameController::cam1, false);
        hide_controls_for_outcome();
        int camera = 0;
        if (level >= 1 && level <= 5) camera = level;
        if (level >= 6 && level <= 9) camera = 7;
        if (camera > 0) {
            checked::set_active(*this, GameManager::level_camera(camera), false);
        }
        if (level == 9) checked::set_active(*this, &GameManager::go_MainCamera, true);
        checked::set_active(*this, &GameManager::go_OverlayCamera, true);
        if (level == 12) {
            if (sm) {
                sm->Play_Sound(SoundsLocation::LevelComplete);
                if (vibration_on()) device().vibrate();
            }
            onPopup(3);
        } else {
            clock().set_time_scale(0.0f);
            onPopup(2);
            BoolPrefs::SetBool("LEVEL_" + std::to_string(level + 1) + "_LOCKED", false);
            log::debug("Level complete: " + std::to_string(level));
            if (sm) {
                sm->Play_Sound(SoundsLocation::LevelComplete);
                if (vibration_on()) device().vibrate();
            }
        }
        // Progress counts as soon as the dialog opens, so leaving it by Menu or Replay keeps it
        if (prefs().get_int("LevelsUnlocked", 0) == level - 1) prefs().set_int("LevelsUnlocked", level);
    }
    // 3
    win = true;
    if (!first_call) return;
    // 4
    AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Level Complete");
    // 5
    if (AdsFacade* ads = ads_facade()) {
        log::debug("inters ADs");
        AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Level Complete");
        ads->ShowInterstitial();
    }
}

void GameController::ShowTimeOver() {
    GameManager& gm = GameManager::Instance();
    SoundsManager* sm = sound_manager();
    // 1
    clock().set_time_scale(0.0f);
    offSounds();
    if (sm) onSpecificSound(checked::ref(*this, *sm, &SoundsManager::LevelFail_DS));
    // 2
    checked::set_active(*this, &GameController::cam1, false);
    checked::set_kinematic(*this, &GameController::position, true);
    checked::set_kinematic(*this, &GameController::truck, true);
    checked::set_scale(*this, &GameController::ta, kZero);
    checked::set_active(*this, &GameController::map, false);
    checked::set_active(*this, &GameController::playerbar, false);
    // 3
    hide_controls_for_outcome();
    checked::set_hud(*this, false);
    // 4
    if (sm) {
        if (sound_on()) sm->Play_Sound(SoundsLocation::LevelFail);
        if (vibration_on()) device().vibrate();
    }
    // 5
    onPopup(1);
    // 6
    if (AdsFacade* ads = ads_facade()) {
        log::debug("inters ADs");
        ads->ShowInterstitial();
    }
    // 7
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                level_text(gm.i_CurrentLevel));
}

void GameController::ShowGameOverDialog() {
    SoundsManager* sm = sound_manager();
    // 1
    clock().set_time_scale(0.0f);
    offSounds();
    if (sm) onSpecificSound(checked::ref(*this, *sm, &SoundsManager::LevelFail_DS));
    // 2
    checked::set_active(*this, &GameController::map, false);
    checked::set_active(*this, &GameController::indicate, false);
    checked::set_active(*this, &GameController::cam1, false);
    checked::set_scale(*this, &GameController::ta, kZero);
    checked::set_kinematic(*this, &GameController::position, true);
    checked::set_kinematic(*this, &GameController::truck, true);
    checked::set_active(*this, &GameController::playerbar, false);
    // 3
    hide_controls_for_outcome();
    checked::set_hud(*this, false);
    // 4
    onPopup(4);
    // 5
    if (sm) {
        sm->Play_Sound(SoundsLocation::LevelFail);
        if (vibration_on()) device().vibrate();
    }
    // 6
    scheduler().start_routine(*this, "ISAdDelay");
}

void GameController::ShowLevelOverDialog() {
    GameManager& gm = GameManager::Instance();
    SoundsManager* sm = sound_manager();
    clock().set_time_scale(0.0f);
    offSounds();
    if (sm) onSpecificSound(checked::ref(*this, *sm, &SoundsManager::LevelFail_DS));
    checked::set_active(*this, &GameController::map, false);
    checked::set_active(*this, &GameController::cam1, false);
    checked::set_scale(*this, &GameController::ta, kZero);
    checked::set_kinematic(*this, &GameController::position, true);
    checked::set_kinematic(*this, &GameController::truck, true);
    checked::set_active(*this, &GameController::playerbar, false);
    hide_controls_for_outcome();
    log::debug("1");
    checked::set_hud(*this, false);
    if (sm) {
        sm->Play_Sound(SoundsLocation::LevelFail);
        if (vibration_on()) device().vibrate();
    }
    onPopup(4);
    scheduler().start_routine(*this, "ISAdDelay");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed,
                                level_text(gm.i_CurrentLevel));
}

void GameController::startAdDelay() {
    scheduler().start_routine(*this, "ISAdDelay");
}

Routine GameController::ISAdDelay() {
    co_await wait_seconds(0.2f);
    if (AdsFacade* ads = ads_facade()) {
        AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Level_Failed");
        ads->ShowInterstitial();
    }
    co_await wait_seconds(0.2f);
}

void GameController::ads() {
    if (adscheck) return;
    adscheck = true;
    clock().set_time_scale(0.0f);
    log::debug("ok");
}

void GameController::ads1() {
    if (adscheck) return;
    adscheck = true;
    clock().set_time_scale(0.0f);
}

// -- Leaving the level ------------------------------------------------------------------------------

void GameController::NextLevelBtnUp() {
    buttonclick();
    if (SceneObject* dialog = checked::find(*this, "LevelCompleteDialog")) {
        TweenRequest r;
        r.x = 0.0f;
        r.duration = 0.2f;
        r.ease = Ease::InCubic;
        r.local = true;
        r.complete_target = ObjectRef(&object());
        r.on_complete = "NextBtnActive";
        tweens().move(*dialog, r);
    }
    clock().set_time_scale(1.0f);
}

void GameController::NextBtnActive() {
    GameManager& gm = GameManager::Instance();
    buttonclick();
    onSounds();
    gameover = false;
    gm.i = 1;
    gm.a = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.b_IsTimeEnable = false;
    clock().set_time_scale(1.0f);
    int level = gm.i_CurrentLevel;
    int unlocked = prefs().get_int("LevelsUnlocked", 0);
    if (level == unlocked + 1) prefs().set_int("LevelsUnlocked", level);
    gm.i_CurrentLevel = level + 1;
    world().load_scene(1);
}

void GameController::ReplayBtnUp() {
    GameManager& gm = GameManager::Instance();
    buttonclick();
    onSounds();
    gm.i = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.a = 1;
    gm.b_IsTimeEnable = false;
    gm.check1 = 0;
    gameover = false;
    levelcomplet = false;
    clock().set_time_scale(1.0f);
    world().load_scene(2);
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted,
                                level_text(gm.i_CurrentLevel));
    log::debug("Player is Replaying the level number=" + std::to_string(gm.i_CurrentLevel));
}

void GameController::MenuBtnUp() {
    GameManager& gm = GameManager::Instance();
    if (SoundsManager* sm = sound_manager()) {
        buttonclick();
        onSounds();
        sm->Play_Sound(SoundsLocation::Resume);
        sm->Play_Sound(SoundsLocation::MainMenu);
    }
    gm.i = 1;
    gm.gameover = false;
    gm.gamewin = false;
    gm.pause = false;
    gm.time = false;
    gm.b_IsDialogOpened = false;
    gm.a = 1;
    clock().set_time_scale(1.0f);
    gm.b_IsTimeEnable = false;
    world().load_scene(0);
}

void GameController::rateus() {
    device().open_url(store_page_address());
}

void GameController::ShowNewLevelInstructions() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    if (level >= 1 && level <= 9) {
        checked::set_active(*this, GameManager::level_root(level), false);
        checked::set_active(*this, GameManager::level_root(level + 1), true);
    } else if (level == 10) {
        checked::set_active(*this, &GameManager::go_Level10, false);
    }
    gm.i_CurrentLevel = level + 1;
}

void GameController::timeing() {
    GameManager::Instance().timer += 10.0f;
}

void GameController::on_destroy() {
    if (instance == this) instance = nullptr;
}

// -- Kit helpers ------------------------------------------------------------------------------------

void GameController::set_follow_camera(SceneObject* target, float distance, float height) {
    checked::set_follow_camera(*this, checked::object(*this, &GameController::cam), target, distance, height);
}

void GameController::set_minimap_target(SceneObject* target) {
    checked::set_minimap_target(*this, checked::object(*this, &GameController::map), target);
}

} // namespace th
