// The director's registration, shared state and small helpers; the operations are in the files beside this one
#include "game/gameplay/game_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/runtime/engine.h"

#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/sounds_manager.h"

namespace th {

// Static flags outlive a scene load, so NextBtnActive and ReplayBtnUp have to clear gameover
// themselves; ReplayBtnUp clears levelcomplet too.
bool GameController::gameover = false;
bool GameController::levelcomplet = false;
// Null until a director has started and again after it is destroyed, so code that reads it outside
// the gameplay scene must expect null.
GameController* GameController::instance = nullptr;

// Registers the director's fields and methods under string names. The strings are separate from
// the C++ identifiers, so renaming a member here does not rename its entry, and anything that
// refers to the entry by string must change with it. The public member adscheck is not registered,
// as it is only a run-time latch.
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
    // The position in this list carries meaning: entry 3 is the throttle slider and entry 4 the
    // third-stage brake, so entries must not be reordered.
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

    // The overrides start, update and on_destroy are not in this list, nor is onSpecificSound,
    // which takes an AudioSource pointer.
    t.method("GetLevels", &GameController::GetLevels);
    t.method("SetLevels", &GameController::SetLevels);
    t.method("OnStartLevel", &GameController::OnStartLevel);
    t.method("okbtn", &GameController::okbtn);
    t.method("checking", &GameController::checking);
    t.method("FreeLevelUp", &GameController::FreeLevelUp);
    t.method("popupsArrayCalling", &GameController::popupsArrayCalling);
    // The one registered method with a parameter: the popup's index, 0 for pause up to 4 for
    // failed.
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
    // NextLevelBtnUp gives this name as a string for the end of its slide; if the two differ, the
    // completion no longer names a registered method.
    t.method("NextBtnActive", &GameController::NextBtnActive);
    t.method("ReplayBtnUp", &GameController::ReplayBtnUp);
    t.method("MenuBtnUp", &GameController::MenuBtnUp);
    t.method("rateus", &GameController::rateus);
    t.method("ShowNewLevelInstructions", &GameController::ShowNewLevelInstructions);
    t.method("timeing", &GameController::timeing);
}

// Clears the pointer only if it still refers to this director. If a newer one has already put
// itself there, the older one's destruction must not wipe it out.
void GameController::on_destroy() {
    if (instance == this) instance = nullptr;
}

std::string GameController::level_text(int level) {
    return "=" + std::to_string(level);
}

// The preference defaults to 0, so sound counts as off until 1 has been stored. Any other value,
// such as 2, also reads as off.
bool GameController::sound_on() {
    return prefs().get_int("Sound", 0) == 1;
}

// Follows the same rule as sound_on: a preference that was never stored means no vibration.
bool GameController::vibration_on() {
    return prefs().get_int("Vibration", 0) == 1;
}

// Looks the manager up on every call, so callers test the result each time, as MenuBtnUp does, and
// keep no pointer across scenes.
SoundsManager* GameController::sound_manager() {
    return SoundsManager::instance.get();
}

// Points the camera held in cam at the target. The field is resolved at each call, so a camera
// assigned later is picked up.
void GameController::set_follow_camera(SceneObject* target, float distance, float height) {
    checked::set_follow_camera(*this, checked::object(*this, &GameController::cam), target, distance, height);
}

// The same pattern for the minimap, whose component sits on the object held in map.
void GameController::set_minimap_target(SceneObject* target) {
    checked::set_minimap_target(*this, checked::object(*this, &GameController::map), target);
}

} // namespace th
