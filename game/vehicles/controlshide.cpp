#include "game/vehicles/controlshide.h"

#include "engine/core/registry.h"
#include "engine/core/renderer.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/ui/ui_graphic.h"

#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

Ref<controlshide> controlshide::instance;

namespace {
const Vec3 kZero{0.0f, 0.0f, 0.0f};
const Vec3 kOne{1.0f, 1.0f, 1.0f};
const Vec3 kTwo{2.0f, 2.0f, 2.0f};

} // namespace

void controlshide::describe(TypeInfo<controlshide>& t) {
    t.field("controls", &controlshide::controls); // 4 entries
    t.field("toopcontrols", &controlshide::toopcontrols);
    t.field("shipbtn", &controlshide::shipbtn);
    t.field("topobtn", &controlshide::topobtn);
    t.field("ship", &controlshide::ship);
    t.field("map", &controlshide::map);
    t.field("ani", &controlshide::ani);
    t.field("came", &controlshide::came);
    t.field("boatship", &controlshide::boatship);
    t.field("cam1", &controlshide::cam1);
    t.field("playerbar", &controlshide::playerbar);
    t.field("cam2", &controlshide::cam2);
    t.field("ships", &controlshide::ships);         // 1 entry
    t.field("fies", &controlshide::fies);           // 2 entries
    t.field("arr", &controlshide::arr);             // 6 entries
    t.field("playerarr", &controlshide::playerarr); // 1 entry
    t.field("Explosion", &controlshide::Explosion);
    t.field("tranparancy", &controlshide::tranparancy);   // alpha 0..1; default 0
    t.field("tranparancy1", &controlshide::tranparancy1); // alpha 0..1; default 1
    t.field("fadeImg", &controlshide::fadeImg);

    t.method("shipcontrols", &controlshide::shipcontrols);
    t.method("toopcontrol", &controlshide::toopcontrol);
    t.method("unhidecontrol", &controlshide::unhidecontrol);
    t.method("fire", &controlshide::fire);
    t.method("animation", &controlshide::animation);
    t.method("ending", &controlshide::ending);
    t.method("wait", &controlshide::wait);
    t.method("fad", &controlshide::fad);
    t.method("fadeOut", &controlshide::fadeOut);
    t.method("fadeIn", &controlshide::fadeIn);
}

void controlshide::awake() {
    fir = false;
    check = false;
    cutScene = false;
    instance = Ref<controlshide>(this);
}

void controlshide::on_destroy() {
    if (instance.get() == this) instance.reset();
}

void controlshide::shipcontrols() {
    int level = GameManager::Instance().i_CurrentLevel;
    checked::set_hud(*this, false);
    checked::set_kinematic(*this, &controlshide::ship, true);
    checked::set_active(*this, &controlshide::topobtn, false);
    if (level == 1) checked::set_active(*this, &controlshide::shipbtn, false);
    checked::set_active(*this, &controlshide::cam2, false);
    checked::set_map_icon_visible(*this, checked::entry(*this, &controlshide::arr, 0), true);
    checked::set_active(*this, &controlshide::map, false);
    for (int k = 0; k < 4; ++k)
        checked::set_scale(*this, &controlshide::controls, k, kZero);
    if (level == 7 || level == 10) checked::set_active(*this, &controlshide::playerbar, false);
}

void controlshide::toopcontrol() {
    int level = GameManager::Instance().i_CurrentLevel;
    checked::set_hud(*this, false);
    checked::set_kinematic(*this, &controlshide::ship, true);
    if (level == 1) checked::set_active(*this, &controlshide::topobtn, false);
    checked::set_active(*this, &controlshide::shipbtn, false);
    checked::set_active(*this, &controlshide::cam2, false);
    checked::set_map_icon_visible(*this, checked::entry(*this, &controlshide::arr, 0), false);
    checked::set_map_icon_visible(*this, checked::entry(*this, &controlshide::playerarr, 0), false);
    checked::set_active(*this, &controlshide::map, false);
    checked::set_active(*this, &controlshide::toopcontrols, false);
    if (level == 7 || level == 10) checked::set_active(*this, &controlshide::playerbar, false);
}

void controlshide::unhidecontrol() {
    checked::set_active(*this, &controlshide::cam1, true);
    checked::set_active(*this, &controlshide::cam2, GameManager::Instance().cars == 0);
    checked::set_follow_camera(*this, checked::object(*this, &controlshide::cam1),
                               checked::object(*this, &controlshide::boatship), 10.0f, 3.0f);
    checked::set_hud(*this, true);
    checked::set_scale(*this, &controlshide::controls, 0, kOne);
    checked::set_scale(*this, &controlshide::controls, 1, kOne);
    checked::set_scale(*this, &controlshide::controls, 2, kTwo);
    checked::set_scale(*this, &controlshide::controls, 3, kTwo);
    checked::set_active(*this, &controlshide::map, true);
}

void controlshide::fire() {
    fir = true;
}

void controlshide::update() {
    if (fir && GameManager::Instance().i_CurrentLevel == 2 && !check) {
        check = true;
        checked::set_active(*this, &controlshide::fies, 1, true);
        scheduler().invoke(*this, "fad", 1.0f);
    }
}

void controlshide::fad() {
    checked::set_active(*this, &controlshide::ships, 0, false);
    scheduler().start_routine(*this, fadeOut());
}

Routine controlshide::fadeOut() {
    checked::set_active(*this, &controlshide::fadeImg, true);
    co_await wait_seconds(0.15f);
    tranparancy += 0.1f;
    checked::set_image_alpha(*this, checked::object(*this, &controlshide::fadeImg), tranparancy);
    if (tranparancy < 1.0f) {
        scheduler().start_routine(*this, fadeOut());
        co_return;
    }
    co_await wait_seconds(1.0f);
    checked::set_active(*this, &controlshide::came, false);
    checked::set_active(*this, &controlshide::ship, false);
    scheduler().start_routine(*this, fadeIn());
}

Routine controlshide::fadeIn() {
    cutScene = true;
    co_await wait_seconds(0.1f);
    checked::set_renderer(*this, checked::find(*this, "PauseBtn"), false);
    tranparancy1 -= 0.1f;
    checked::set_image_alpha(*this, checked::object(*this, &controlshide::fadeImg), tranparancy1);
    if (tranparancy1 > 0.0f) {
        scheduler().start_routine(*this, fadeIn());
        co_return;
    }
    GameManager& gm = GameManager::Instance();
    if (!gm.FadeProcess) {
        log::debug("bbb");
        gm.FadeProcess = true;
        tranparancy = 0.0f;
        tranparancy1 = 1.0f;
    }
    checked::set_active(*this, &controlshide::fadeImg, false);
    animation();
}

void controlshide::animation() {
    checked::set_active(*this, &controlshide::ani, true);
    scheduler().invoke(*this, "ending", 4.0f);
}

void controlshide::ending() {
    GameManager& gm = GameManager::Instance();
    checked::set_active(*this, &controlshide::ani, false);
    gm.cars = 1;
    gm.i = 1;
    unhidecontrol();
    SceneObject* vessel = checked::object(*this, &controlshide::boatship);
    checked::set_active(*this, vessel, true);
    checked::set_minimap_target(*this, checked::object(*this, &controlshide::map), vessel);
    if (gm.i_CurrentLevel == 2) {
        checked::set_active(*this, &controlshide::arr, 1, true);
        checked::set_active(*this, &controlshide::arr, 2, true);
        log::debug("animation is ending");
    } else if (gm.i_CurrentLevel == 11) {
        checked::set_active(*this, &controlshide::arr, 3, true);
        checked::set_active(*this, &controlshide::arr, 4, true);
        checked::set_active(*this, &controlshide::arr, 5, true);
    }
}

void controlshide::wait() {
    GameManager& gm = GameManager::Instance();
    // A failed level never turns into a win
    if (gm.gameover) return;
    SceneObject* gp = checked::find(*this, "GamePlay");
    Component* director = checked::component_by_type(*this, gp, "GameController");
    if (!director) return;
    if (!gm.gameover && !gm.time && !gm.pause) {
        call_method(*director, "ShowLevelCompleteDialog");
        return;
    }
    if (gm.check1 == 1) {
        call_method(*director, "ShowTimeOver");
        return;
    }
    gm.check1 = 2;
    call_method(*director, "ShowLevelCompleteDialog");
}

} // namespace th
