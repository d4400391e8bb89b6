/*
 * Builds its lists at start from the children of two containers, where a child's place gives its
 * level. Choosing a level goes through levelSetting, which writes the number into the shared
 * GameManager and sets LevelBtnClicked, the flag that NextBtnIntractable passes on to Next.
 * NextSceneBtn then starts the LoadingWait routine, which waits, offers the advert and steps one
 * scene forward in build order.
 */
#include "game/frontend/selection_controller.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/kits/path/path_mover.h"
#include "engine/runtime/engine.h"
#include "engine/time/scheduler.h"
#include "engine/ui/button.h"

#include "game/frontend/front_end.h"
#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void SelectionController::describe(TypeInfo<SelectionController>& t) {
    t.field("Loading", &SelectionController::Loading);
    t.field("Loading_Txt", &SelectionController::Loading_Txt);
    t.field("LoadingAd_Txt", &SelectionController::LoadingAd_Txt);
    t.field("LevelStoryContainer", &SelectionController::LevelStoryContainer); // one child per level, in order
    t.field("LevelStory", &SelectionController::LevelStory);                   // run-time
    t.field("LevelContainer", &SelectionController::LevelContainer); // one button child per level; lock icon first
    t.field("LevelButtons", &SelectionController::LevelButtons);     // run-time
    t.field("Next", &SelectionController::Next);                     // a ButtonPulse on it runs while clickable

    t.method("levelSetting", &SelectionController::levelSetting);
    t.method("NextSceneBtn", &SelectionController::NextSceneBtn);
    t.method("BackSceneBtn", &SelectionController::BackSceneBtn);
    t.method("showStory", &SelectionController::showStory);
}

void SelectionController::start() {
    if (front_end::sound_on()) {
        checked::set_listener_volume(1.0f);
        checked::set_listener_paused(false);
    }
    device().set_keep_awake(true);
    // Must run before LevelsUnlocking: it fills the list and turns its buttons off, so running it
    // later would undo the unlocking.
    LevelBtnArray();
    StoryArray();
    LevelsUnlocking();
    LevelBtnClicked = false;
    NextBtnIntractable();
    if (AdsFacade* ads = ads_facade()) ads->showBanner();
}

void SelectionController::update() {
    // A press, not a hold, so one press of the back key leaves one screen
    if (input().back_pressed()) BackSceneBtn();
}

void SelectionController::LevelBtnArray() {
    LevelButtons.clear();
    SceneObject* container = checked::object(*this, &SelectionController::LevelContainer);
    if (!container) return;
    const auto& children = container->transform().children();
    LevelButtons.resize(children.size());
    for (size_t k = 0; k < children.size(); ++k) {
        Button* b = checked::component<Button>(*this, &children[k]->object());
        // A child without a Button still takes a slot, an empty one, so that index k goes on
        // meaning level k + 1.
        LevelButtons[k] = Ref<Button>(b);
        if (b) b->interactable = false;
    }
    container->set_active(true);
}

// Keeps the order of the children, so index 0 is the story of level 1, and hides them all until a
// level is chosen.
void SelectionController::StoryArray() {
    LevelStory.clear();
    SceneObject* container = checked::object(*this, &SelectionController::LevelStoryContainer);
    if (!container) return;
    for (Transform* child : container->transform().children()) {
        LevelStory.emplace_back(&child->object());
        child->object().set_active(false);
    }
}

void SelectionController::LevelsUnlocking() {
    // The counter is the highest open index, not a count: 0 opens level 1 alone and 3 opens levels
    // 1 to 4. A counter past the end stops at the last button, and a negative one opens none.
    for (int i = 0; i <= prefs().get_int("LevelsUnlocked", 0) && i < static_cast<int>(LevelButtons.size()); ++i) {
        Button* b = LevelButtons[static_cast<size_t>(i)].get();
        if (!b) continue;
        b->interactable = true;
        Transform& t = b->object().transform();
        if (!t.children().empty()) t.children().front()->object().set_active(false);
    }
}

// Keeps the button and its pulse in step with the flag: off when start calls it, on after a
// choice. A Next without a ButtonPulse works too.
void SelectionController::NextBtnIntractable() {
    Button* next = checked::ref(*this, &SelectionController::Next);
    if (!next) return;
    next->interactable = LevelBtnClicked;
    if (auto* pulse = next->object().get_component<ButtonPulse>()) pulse->set_enabled(LevelBtnClicked);
}

// Levels count from 1 and stories from 0, so level 3 shows LevelStory[2]. Locked levels are held
// back by their buttons not being clickable, not by a test here.
void SelectionController::levelSetting(int levelNum) {
    GameManager::Instance().i_CurrentLevel = levelNum;
    showStory(levelNum - 1);
    LevelBtnClicked = true;
    NextBtnIntractable();
    OnBtnClick();
}

// Hides every story before showing one, so a second choice replaces the first.
void SelectionController::showStory(int i) {
    for (int k = 0; k < static_cast<int>(LevelStory.size()); ++k) {
        if (SceneObject* panel = LevelStory[static_cast<size_t>(k)].get()) panel->set_active(false);
    }
    checked::set_active(*this, &SelectionController::LevelStory, i, true);
}

void SelectionController::OnBtnClick() {
    front_end::cue(SoundsLocation::ButtonSound);
}

void SelectionController::NextSceneBtn() {
    OnBtnClick();
    // The name can be empty because the routine loads by build order. The waits add up to 0.9 +
    // 0.01 = 0.91 s before the load.
    start_routine(*this, LoadingWait("", 0.01f));
    AnalyticsUnity::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::LevelsSelected,
                                "Selected Level = " + std::to_string(GameManager::Instance().i_CurrentLevel));
}

void SelectionController::LoadingScreen(const std::string& SceneName, float TimeToLoad) {
    start_routine(*this, LoadingWait(SceneName, TimeToLoad));
}

// Each co_await hands control back, so the screen keeps updating during the waits. The loading
// screen goes up before the first wait and therefore covers both the pause and the advert request.
Routine SelectionController::LoadingWait(std::string /*SceneName*/, float TimeToLoad) {
    checked::set_active(*this, &SelectionController::Loading, true);
    SetLoadingText();
    co_await wait_seconds(0.9f);
    if (AdsFacade* ads = ads_facade()) ads->ShowInterstitial();
    co_await wait_seconds(TimeToLoad);
    front_end::load_next_in_build_order(world(), 1);
}

// Exactly one of the two texts is switched on. Reachability is read once, so a change during the
// wait does not swap them.
void SelectionController::SetLoadingText() {
    bool online = device().reachability() != Reachability::NotReachable;
    checked::set_active(*this, &SelectionController::Loading_Txt, !online);
    checked::set_active(*this, &SelectionController::LoadingAd_Txt, online);
}

void SelectionController::BackSceneBtn() {
    OnBtnClick();
    // Minus 1 is one step back in build order, the reverse of the step LoadingWait takes.
    front_end::load_next_in_build_order(world(), -1);
}

} // namespace th
