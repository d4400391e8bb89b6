/*
 * Two jobs share these references. `shipcontrols` and `toopcontrol` put away one vehicle's
 * controls, and `unhidecontrol` brings the driving view back. The other job is a hand-over on
 * pirate levels: `fire` raises a flag, `update` acts on it once, `fad` starts the fade, and
 * `animation` leads to `ending`, which makes `boatship` the active vehicle. Delayed calls and the
 * callbacks in `fade_fields` link the steps, so their order is not visible in any single method.
 */
#include "game/vehicles/controlshide.h"

#include "engine/core/registry.h"
#include "engine/core/renderer.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"

#include "game/levels/level_table.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/driving_widgets.h"
#include "game/state/fade_sequence.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"

namespace th {

Ref<controlshide> controlshide::instance;

namespace {} // namespace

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

    // `fad` and `ending` are also invoked by name below, so these strings must stay in step with
    // those calls.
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
    // Fresh flags let a new instance run the hand-over once, and the newest instance takes over
    // the static reference.
    fir = false;
    check = false;
    cutScene = false;
    instance = Ref<controlshide>(this);
}

void controlshide::on_destroy() {
    // A newer instance may already hold the reference, so only the current holder clears it.
    if (instance.get() == this) instance.reset();
}

// Of what changes here, `unhidecontrol` brings back the HUD, `controls` and the map; the kinematic
// state and the two buttons stay as set.
void controlshide::shipcontrols() {
    const LevelRow& row = level_row(GameManager::Instance().i_CurrentLevel);
    checked::set_hud(*this, false);
    checked::set_kinematic(*this, &controlshide::ship, true);
    checked::set_active(*this, &controlshide::topobtn, false);
    if (row.ship_only) checked::set_active(*this, &controlshide::shipbtn, false);
    checked::set_active(*this, &controlshide::cam2, false);
    checked::set_map_icon_visible(*this, checked::entry(*this, &controlshide::arr, 0), true);
    checked::set_active(*this, &controlshide::map, false);
    // Paired with `widgets::restore` on the same list in `unhidecontrol`.
    widgets::hide(*this, &controlshide::controls);
    if (row.combat.duel) checked::set_active(*this, &controlshide::playerbar, false);
}

// The counterpart of `shipcontrols`: here `shipbtn` always goes and `topobtn` only on ship-only
// levels, both map icons are turned off, and `toopcontrols` is hidden in place of the `controls`
// list.
void controlshide::toopcontrol() {
    const LevelRow& row = level_row(GameManager::Instance().i_CurrentLevel);
    checked::set_hud(*this, false);
    checked::set_kinematic(*this, &controlshide::ship, true);
    if (row.ship_only) checked::set_active(*this, &controlshide::topobtn, false);
    checked::set_active(*this, &controlshide::shipbtn, false);
    checked::set_active(*this, &controlshide::cam2, false);
    checked::set_map_icon_visible(*this, checked::entry(*this, &controlshide::arr, 0), false);
    checked::set_map_icon_visible(*this, checked::entry(*this, &controlshide::playerarr, 0), false);
    checked::set_active(*this, &controlshide::map, false);
    checked::set_active(*this, &controlshide::toopcontrols, false);
    if (row.combat.duel) checked::set_active(*this, &controlshide::playerbar, false);
}

void controlshide::unhidecontrol() {
    checked::set_active(*this, &controlshide::cam1, true);
    // Depends on `cars` being up to date: `ending` sets it to 1 before calling this, so `cam2` is
    // switched off after the hand-over.
    checked::set_active(*this, &controlshide::cam2, GameManager::Instance().cars == 0);
    checked::set_follow_camera(*this, checked::object(*this, &controlshide::cam1),
                               checked::object(*this, &controlshide::boatship), kVehicleCameraDistance,
                               kVehicleCameraHeight);
    checked::set_hud(*this, true);
    widgets::restore(*this, &controlshide::controls);
    checked::set_active(*this, &controlshide::map, true);
}

// Only records the shot. The flag is not lowered again until `awake`, so further shots change
// nothing.
void controlshide::fire() {
    fir = true;
}

void controlshide::update() {
    // Only the level where one cannon hit wins hands the vessel over
    if (fir && !check && level_row(GameManager::Instance().i_CurrentLevel).combat.pirate) {
        // Latches the start: `fir` stays raised, and without this the sequence would be scheduled
        // again every frame.
        check = true;
        checked::set_active(*this, &controlshide::fies, 1, true);
        // Leaves the second `fies` entry on view for a second before `fad` hides the first `ships`
        // entry and starts the fade.
        scheduler().invoke(*this, "fad", 1.0f);
    }
}

void controlshide::fad() {
    checked::set_active(*this, &controlshide::ships, 0, false);
    scheduler().start_routine(*this, fadeOut());
}

// Both fade routines pass this same description, so a change here reaches both halves. It holds
// pointers to members, which the helpers apply to the object passed beside it; `bright` is null
// because this sequence has no step of its own there.
Fade<controlshide> controlshide::fade_fields() {
    return {.image = &controlshide::fadeImg,
            .out_alpha = &controlshide::tranparancy,
            .in_alpha = &controlshide::tranparancy1,
            .fade_out = &controlshide::fadeOut,
            .fade_in = &controlshide::fadeIn,
            .dark = &controlshide::dark_screen,
            .after_in_wait = &controlshide::hide_pause_button,
            .bright = nullptr,
            .closing = &controlshide::animation,
            .finished_line = "bbb"};
}

Routine controlshide::fadeOut() {
    return fade_out_step(*this, fade_fields());
}

Routine controlshide::fadeIn() {
    // This function returns a routine without being a coroutine itself, so the flag goes up at the
    // call, before `fade_in_step` is entered.
    cutScene = true;
    return fade_in_step(*this, fade_fields());
}

// Supplied as the `dark` step of the fade, which is where the old camera and ship are taken away.
void controlshide::dark_screen() {
    checked::set_active(*this, &controlshide::came, false);
    checked::set_active(*this, &controlshide::ship, false);
}

void controlshide::hide_pause_button() {
    // Acts on the button's renderer, not on its active state as the other hiding steps do.
    checked::set_renderer(*this, checked::find(*this, "PauseBtn"), false);
}

void controlshide::animation() {
    checked::set_active(*this, &controlshide::ani, true);
    // Gives the `ani` object four seconds on view before `ending` hides it and hands over control.
    scheduler().invoke(*this, "ending", 4.0f);
}

void controlshide::ending() {
    GameManager& gm = GameManager::Instance();
    checked::set_active(*this, &controlshide::ani, false);
    // Must come before `unhidecontrol`, which reads `cars` to decide on `cam2`.
    gm.cars = 1;
    gm.i = 1;
    unhidecontrol();
    SceneObject* vessel = checked::object(*this, &controlshide::boatship);
    checked::set_active(*this, vessel, true);
    // The minimap is pointed at the new vessel after `unhidecontrol` has switched the map on and
    // the vessel itself has been activated.
    checked::set_minimap_target(*this, checked::object(*this, &controlshide::map), vessel);
    const LevelRow& row = level_row(gm.i_CurrentLevel);
    // The level's row lists indices into `arr`; a level that lists none shows no further markers.
    for (int k : row.cut_scene_markers)
        checked::set_active(*this, &controlshide::arr, k, true);
    if (row.combat.pirate) log::debug("animation is ending");
}

void controlshide::wait() {
    outcome_step(*this);
}

} // namespace th
