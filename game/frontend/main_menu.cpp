/*
 * Drives the title screen with tweens on objects it looks up by name. start resets the choices and
 * runs intro, and 0.5 s later wait sets check, which PlayBtnUp needs before it loads scene 1. Exit
 * clears check and trades the title and buttons for the quit panel; quit_No reverses that with
 * intro and another wait. The arrows slide the bus strip, while car1 to car4 go through choose and
 * load scene 1 without asking check.
 */
#include "game/frontend/main_menu.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

#include "game/frontend/front_end.h"
#include "game/services/app_settings.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void MainMenu::describe(TypeInfo<MainMenu>& t) {
    t.field("levelpanel", &MainMenu::levelpanel);
    t.field("menuPanel", &MainMenu::menuPanel);
    t.field("busOrder", &MainMenu::busOrder);
    t.field("bgs", &MainMenu::bgs);
    t.field("quit_Panel", &MainMenu::quit_Panel);
    t.field("truck_num", &MainMenu::truck_num);
    t.field("current_Screen", &MainMenu::current_Screen);

    t.method("PlayBtnUp", &MainMenu::PlayBtnUp);
    t.method("RateBtnUp", &MainMenu::RateBtnUp);
    t.method("FunBtnUp", &MainMenu::FunBtnUp);
    t.method("backBUtton", &MainMenu::backBUtton);
    t.method("car1", &MainMenu::car1);
    t.method("car2", &MainMenu::car2);
    t.method("car3", &MainMenu::car3);
    t.method("car4", &MainMenu::car4);
    t.method("rightArrow", &MainMenu::rightArrow);
    t.method("leftArrow", &MainMenu::leftArrow);
    t.method("quit_Yes", &MainMenu::quit_Yes);
    t.method("quit_No", &MainMenu::quit_No);
    t.method("Exit", &MainMenu::Exit);
    t.method("wait", &MainMenu::wait);
}

namespace {

// An object that is not found is passed over, so the other tweens of the same step still run.
void move_local_y(const Component& who, const char* name, float y, float seconds, Ease ease) {
    if (SceneObject* o = checked::find(who, name))
        tweens().move(*o, {.y = y, .duration = seconds, .ease = ease, .local = true});
}

} // namespace

// The title's move and spin are separate tweens: from start it arrives after 0.5 s and spins until
// 1.0 s, from quit_No it bounces in over 1.0 s and spins until 1.5 s. 1080 degrees are three full
// turns.
void MainMenu::intro(float title_seconds, bool bounce) {
    move_local_y(*this, "Title", 0.0f, title_seconds, bounce ? Ease::OutBounce : Ease::InOutCubic);
    if (SceneObject* title = checked::find(*this, "Title")) {
        tweens().rotate(
            *title,
            {.x = 1080.0f, .z = 1080.0f, .duration = bounce ? 1.5f : 1.0f, .ease = Ease::InOutCubic, .local = true});
    }
    move_local_y(*this, "BtnPlay", -1.65f, 2.0f, Ease::InOutCubic);
    move_local_y(*this, "BtnRate", -2.4f, 3.0f, Ease::InOutCubic);
}

void MainMenu::start() {
    check = false;
    // Overwrites the registered field values, so the menu opens on bus 1 whatever the scene
    // stored.
    truck_num = 1;
    current_Screen = 1;
    GameManager::Instance().current_Color = 1;
    AudioListener::set_pause(false);
    device().set_vsync_count(0);
    device().set_target_frame_rate(30);
    intro(0.5f, false);
    // The play button answers from 0.5 s on, although its own tween takes 2 s.
    invoke(*this, "wait", 0.5f);
}

void MainMenu::update() {
    front_end::keep_landscape_left();
    // Held, not pressed: while the key is down the quit tweens start again every frame
    if (input().back_held()) Exit();
}

void MainMenu::wait() {
    check = true;
}

void MainMenu::Exit() {
    // From here PlayBtnUp does nothing until wait sets check again.
    check = false;
    move_local_y(*this, "Title", 8.0f, 0.5f, Ease::InOutCubic);
    move_local_y(*this, "BtnRate", -8.0f, 1.0f, Ease::InOutCubic);
    move_local_y(*this, "BtnPlay", -8.0f, 2.0f, Ease::InOutCubic);
    move_local_y(*this, "Quitpanel", -0.47f, 3.0f, Ease::InOutCubic);
}

void MainMenu::quit_Yes() {
    device().quit();
}

void MainMenu::quit_No() {
    move_local_y(*this, "Quitpanel", 10.0f, 0.5f, Ease::InOutCubic);
    intro(1.0f, true);
    invoke(*this, "wait", 0.5f);
}

void MainMenu::PlayBtnUp() {
    if (check) world().load_scene(1);
}

void MainMenu::RateBtnUp() {}

void MainMenu::FunBtnUp() {
    device().open_url(app_settings::developer_page_address());
}

void MainMenu::backBUtton() {
    current_Screen -= 1;
    // The delays let the rate button leave at 0.25 s, ahead of the play button at 0.5 s.
    if (SceneObject* play = checked::find(*this, "BtnPlay"))
        tweens().move(*play, {.x = -10.0f, .duration = 0.5f, .delay = 0.5f, .ease = Ease::InOutCubic});
    if (SceneObject* rate = checked::find(*this, "BtnRate"))
        tweens().move(*rate, {.x = -10.0f, .duration = 0.5f, .delay = 0.25f, .ease = Ease::InOutCubic});
}

void MainMenu::rightArrow() {
    truck_num += 1;
    // At bus 4 the count goes to 5, is put back to 4 and the strip stays. Otherwise the target is
    // 14 units from where the strip stands at the press.
    if (truck_num > 4) {
        truck_num = 4;
        return;
    }
    if (SceneObject* strip = checked::find(*this, "Experiment")) {
        float x = strip->transform().position().x - 14.0f;
        tweens().move(*strip, {.x = x, .duration = 0.2f, .ease = Ease::OutElastic});
    }
}

void MainMenu::leftArrow() {
    truck_num -= 1;
    // The same stop at the low end: 1 falls to 0, is put back to 1 and nothing moves.
    if (truck_num <= 0) {
        truck_num = 1;
        return;
    }
    if (SceneObject* strip = checked::find(*this, "Experiment")) {
        float x = strip->transform().position().x + 14.0f;
        tweens().move(*strip, {.x = x, .duration = 0.2f, .ease = Ease::OutElastic});
    }
}

void MainMenu::choose(int bus) {
    // The bus comes from the button pressed, not from truck_num, and is stored before the scene
    // change.
    GameManager::Instance().bus_Number = bus;
    world().load_scene(1);
}

void MainMenu::car1() {
    choose(1);
}
void MainMenu::car2() {
    choose(2);
}
void MainMenu::car3() {
    choose(3);
}
void MainMenu::car4() {
    choose(4);
}

} // namespace th
