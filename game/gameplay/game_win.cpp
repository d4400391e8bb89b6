#include "game/gameplay/game_win.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/scheduler.h"
#include "engine/ui/ui_graphic.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"

namespace th {

namespace {
const Vec3 kZero{0.0f, 0.0f, 0.0f};
const Vec3 kOne{1.0f, 1.0f, 1.0f};
const Vec3 kTwo{2.0f, 2.0f, 2.0f};
// Where a vehicle that is no longer played is parked, out of sight
const Vec3 kAway{428.0f, 4.66f, -1844.0f};

struct Row {
    const char* volume;
    int level;
    bool GameWin::*latch;
};
} // namespace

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

bool GameWin::latch(int n) const {
    switch (n) {
    case 0: return check;
    case 1: return check1;
    case 2: return check2;
    case 3: return check3;
    case 4: return check4;
    default: return false;
    }
}

// -- Finish dispatch --------------------------------------------------------------------------------

void GameWin::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    gm.b_IsDialogOpened = false;
    SceneObject& volume = other.object();
    if (volume.tag() != "MissionCollider") return;
    static const Row rows[] = {
        {"Finish Point", 1, &GameWin::check},  {"2complete", 2, &GameWin::check1},
        {"3complete", 3, &GameWin::check2},    {"Finish Point", 4, &GameWin::check3},
        {"5complete", 5, &GameWin::check},     {"6complete", 6, &GameWin::check1},
        {"Finish Point", 7, &GameWin::check2}, {"8complete", 8, &GameWin::check3},
        {"9complete", 9, &GameWin::check2},    {"Finish Point", 10, &GameWin::check1},
        {"11complete", 11, &GameWin::check},   {"12complete", 12, &GameWin::check3},
        {"13complete", 12, &GameWin::check},   {"Collider6", 6, &GameWin::check2},
        {"Finish Line", 7, &GameWin::check1},  {"Collider72", 7, &GameWin::check2},
        {"Collider4", 7, &GameWin::check},     {"Collider1", 8, &GameWin::check1},
        {"Finish Line", 8, &GameWin::check2},  {"Collider4", 8, &GameWin::check3},
        {"Collider8", 8, &GameWin::check4},
    };
    int level = gm.i_CurrentLevel;
    for (int n = 0; n < static_cast<int>(std::size(rows)); ++n) {
        const Row& r = rows[n];
        if (r.level != level || volume.name() != r.volume || this->*r.latch) continue;
        this->*r.latch = true;
        run_row(n + 1, volume);
        return;
    }
}

void GameWin::run_row(int row, SceneObject& volume) {
    GameManager& gm = GameManager::Instance();
    switch (row) {
    case 1:
    case 4:
        finish_point(volume);
        gm.gamewin = true;
        scheduler().invoke(*this, "wait", 2.0f);
        TimeBonus::grant(7.0f);
        break;
    case 7:
    case 10:
        finish_point(volume);
        gm.gamewin = true;
        scheduler().invoke(*this, "wait", 2.0f);
        TimeBonus::grant(5.0f);
        break;
    case 2:
    case 8:
    case 11:
        freeze();
        hide();
        gm.gamewin = true;
        fade_sequence();
        TimeBonus::grant(5.0f);
        break;
    case 3:
        freeze();
        hide();
        checked::set_active(*this, &GameWin::stops, 2, false);
        gm.gamewin = true;
        wait();
        TimeBonus::grant(3.0f);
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
        TimeBonus::grant(10.0f);
        break;
    case 6:
    case 9:
    case 12: {
        freeze();
        int icon = row == 6 ? 1 : row == 9 ? 5 : 7;
        checked::remove_map_icon(*this, checked::entry(*this, &GameWin::chart, 0));
        checked::remove_map_icon(*this, checked::entry(*this, &GameWin::chart, icon));
        hide();
        fade_sequence();
        break;
    }
    case 13:
        hide();
        freeze();
        gm.gamewin = true;
        wait();
        TimeBonus::grant(3.0f);
        break;
    case 14:
    case 20:
    case 21:
        freeze_truck();
        tranparancy = 0.0f;
        tranparancy1 = 1.0f;
        fade_sequence();
        break;
    case 15:
    case 19:
        finish_line();
        scheduler().invoke(*this, "wait2", 1.0f);
        scheduler().invoke(*this, "wait", 6.0f);
        TimeBonus::grant(6.0f);
        break;
    case 16:
        freeze_truck();
        checked::set_active(*this, &GameManager::go_Level7, false);
        for (int k = 0; k < 4; ++k)
            checked::set_scale(*this, &GameWin::controls, k, kZero);
        if (SceneObject* pause = checked::find(*this, "PauseBtn")) {
            checked::set_renderer(*this, pause, false);
            checked::set_button(*this, pause, false);
        }
        scheduler().invoke(*this, "wait", 0.5f);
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

void GameWin::freeze_truck() {
    checked::set_kinematic_by_name(*this, "Model_Truck", true);
}

void GameWin::finish_point(SceneObject& volume) {
    hide();
    checked::set_behaviour_enabled(*this, &volume, "rings_collect", false);
    int indicate = GameManager::Instance().indicate;
    if (indicate == 1) checked::set_active(*this, &GameWin::camers, 0, true);
    if (indicate == 2) checked::set_active(*this, &GameWin::camers, 1, true);
}

void GameWin::finish_line() {
    hide();
    if (SceneObject* fanfare = checked::entry(*this, &GameWin::stops, 0)) {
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
    if (Rigidbody* b = checked::body(*this, &object())) b->set_angular_velocity(Vec3(0.0f, 0.0f, 2.0f));
}

// -- Operations -------------------------------------------------------------------------------------

void GameWin::hide() {
    for (int k = 0; k < 4; ++k)
        checked::set_scale(*this, &GameWin::controls, k, kZero);
    checked::set_active(*this, &GameWin::camers, 1, false);
    checked::stop_audio(*this, checked::object(*this, &GameWin::timer));
    checked::set_active(*this, &GameWin::map, false);
    checked::set_hud(*this, false);
}

void GameWin::unhide1() {
    if (GameManager::Instance().cars == 0) checked::set_active(*this, &GameWin::camers, 1, true);
    checked::set_scale(*this, &GameWin::controls, 0, kOne);
    checked::set_scale(*this, &GameWin::controls, 1, kOne);
    checked::set_scale(*this, &GameWin::controls, 2, kTwo);
    checked::set_scale(*this, &GameWin::controls, 3, kTwo);
    checked::play_audio(*this, checked::object(*this, &GameWin::timer));
    checked::set_active(*this, &GameWin::map, true);
    checked::set_hud(*this, true);
}

void GameWin::hide1() {
    GameManager& gm = GameManager::Instance();
    gm.i = 2;
    for (int k = 0; k < 4; ++k)
        checked::set_scale(*this, &GameWin::controls, k, kZero);
    switch (gm.count) {
    case 1: checked::place(*this, &object(), Vec3(250.0f, 0.513f, 321.57f), 90.0f); break;
    case 2: checked::place(*this, &object(), Vec3(237.24f, 2.42f, 209.12f), 180.0f); break;
    case 3: checked::place(*this, &object(), Vec3(250.0f, 0.513f, 323.25f), 90.0f); break;
    default: break;
    }
    checked::set_active(*this, &GameWin::map, false);
    checked::set_active(*this, &GameWin::liftcontrol, true);
}

void GameWin::wait() {
    GameManager& gm = GameManager::Instance();
    // A failed level never turns into a win
    if (gm.gameover) return;
    SceneObject* gp = checked::find(*this, "GamePlay");
    Component* director = checked::component_by_type(*this, gp, "GameController");
    if (!director) return;
    if (gm.gameover || gm.time || gm.pause) {
        if (gm.check1 == 1) {
            call_method(*director, "ShowTimeOver");
            return;
        }
        gm.check1 = 2;
    }
    call_method(*director, "ShowLevelCompleteDialog");
}

void GameWin::wait2() {
    freeze();
}

// -- Fade sequence ----------------------------------------------------------------------------------

void GameWin::fade_sequence() {
    scheduler().start_routine(*this, fadeOut());
}

void GameWin::set_alpha(float alpha) {
    SceneObject* o = checked::object(*this, &GameWin::fadeImg);
    checked::set_image_alpha(*this, o, alpha);
}

Routine GameWin::fadeOut() {
    checked::set_listener_paused(true);
    checked::set_active(*this, &GameWin::fadeImg, true);
    co_await wait_seconds(0.15f);
    tranparancy += 0.1f;
    set_alpha(tranparancy);
    if (tranparancy < 1.0f) {
        scheduler().start_routine(*this, fadeOut());
        co_return;
    }
    co_await wait_seconds(1.0f);
    dark_screen();
    scheduler().start_routine(*this, fadeIn());
}

Routine GameWin::fadeIn() {
    co_await wait_seconds(0.1f);
    tranparancy1 -= 0.1f;
    set_alpha(tranparancy1);
    if (tranparancy1 > 0.0f) {
        scheduler().start_routine(*this, fadeIn());
        co_return;
    }
    GameManager& gm = GameManager::Instance();
    if (!gm.FadeProcess) {
        log::debug("fade finished");
        gm.FadeProcess = true;
        tranparancy = 0.0f;
        tranparancy1 = 1.0f;
    }
    bright_screen();
    checked::set_active(*this, &GameWin::fadeImg, false);
    animation();
}

void GameWin::move_away() {
    object().transform().set_local_position(kAway);
}

void GameWin::set_throttle_neutral() {
    checked::set_slider(*this, checked::entry(*this, &GameWin::controls, 3), 0.35f);
}

void GameWin::take_over(const Vec3& at, float yaw) {
    SceneObject* vehicle = checked::entry(*this, &GameWin::stops, 9);
    checked::set_follow_camera(*this, checked::entry(*this, &GameWin::camers, 0), vehicle);
    checked::place(*this, vehicle, at, yaw);
}

void GameWin::dark_screen() {
    GameManager& gm = GameManager::Instance();
    auto hide_stop = [this](int k) { checked::set_active(*this, &GameWin::stops, k, false); };
    auto show_stop = [this](int k) { checked::set_active(*this, &GameWin::stops, k, true); };
    switch (gm.i_CurrentLevel) {
    case 2: hide_stop(0); break;
    case 5: hide_stop(3); break;
    case 6:
        set_throttle_neutral();
        hide_stop(6);
        hide_stop(7);
        move_away();
        show_stop(9);
        gm.cars = 0;
        gm.i = 1;
        take_over(Vec3(176.2f, 5.67f, 638.8f), 0.0f);
        break;
    case 8: hide_stop(10); break;
    case 9:
        hide_stop(11);
        hide_stop(12);
        gm.i = 1;
        set_throttle_neutral();
        move_away();
        show_stop(9);
        gm.cars = 0;
        take_over(Vec3(1352.1f, 5.67f, 458.4f), -180.0f);
        break;
    case 11: hide_stop(13); break;
    case 12:
        hide_stop(14);
        hide_stop(15);
        gm.i = 1;
        set_throttle_neutral();
        move_away();
        show_stop(9);
        gm.cars = 0;
        take_over(Vec3(418.4f, 5.67f, 590.0f), -120.0f);
        break;
    default: break;
    }
}

void GameWin::bright_screen() {
    switch (GameManager::Instance().i_CurrentLevel) {
    case 5:
        move_away();
        checked::set_active(*this, &GameWin::stops, 5, true);
        break;
    case 6:
        checked::set_active(*this, &GameWin::stops, 6, false);
        checked::set_active(*this, &GameWin::stops, 7, false);
        move_away();
        checked::set_active(*this, &GameWin::stops, 9, true);
        take_over(Vec3(176.2f, 5.67f, 638.8f), 0.0f);
        checked::set_active(*this, &GameWin::stops, 8, false);
        break;
    case 9:
    case 12: checked::set_active(*this, &GameWin::stops, 8, false); break;
    default: break;
    }
}

void GameWin::animation() {
    // The listener comes back in every closing step, so the level-complete cue that follows is heard
    checked::set_listener_paused(false);
    int level = GameManager::Instance().i_CurrentLevel;
    auto hand_over = [this](int chart_icon) {
        checked::set_minimap_target(*this, checked::object(*this, &GameWin::map),
                                    checked::entry(*this, &GameWin::stops, 9));
        unhide1();
        checked::set_active(*this, &GameWin::chart, 2, true);
        checked::set_active(*this, &GameWin::chart, chart_icon, true);
    };
    switch (level) {
    case 2:
    case 8:
    case 11:
        checked::set_active(*this, &GameWin::stops, 1, true);
        move_away();
        scheduler().invoke(*this, "wait", 1.5f);
        break;
    case 5:
        checked::set_active(*this, &GameWin::stops, 4, true);
        scheduler().invoke(*this, "wait", 5.0f);
        break;
    case 6: hand_over(3); break;
    case 9: hand_over(4); break;
    case 12:
        hand_over(3);
        checked::set_active(*this, &GameWin::stops, 16, true);
        checked::set_active(*this, &GameWin::chart, 2, true);
        checked::set_active(*this, &GameWin::chart, 6, true);
        if (SceneObject* vessel = checked::entry(*this, &GameWin::stops, 9)) {
            if (auto* gw = checked::component<GameWin>(*this, vessel)) gw->set_enabled(true);
        }
        break;
    default: break;
    }
}

} // namespace th
