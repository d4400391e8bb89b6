// The level-selection screen on the real scene: which buttons the unlock counter opens, choosing levels and
// their stories, the loading screen with its two texts, the advert at the loading wait and the way back.
#include "engine/kits/path/path_mover.h"
#include "engine/ui/button.h"

#include "game/frontend/selection_controller.h"
#include "game/state/game_manager.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

class SelectionTest : public FrontEndTest {
protected:
    void open(int levels_unlocked, bool offline = false) {
        stored({{"Privacy", 1}, {"ConsentSet", 1}, {"LevelsUnlocked", levels_unlocked}});
        // Through the menu, as a player comes: it starts the ads facade, which loads an interstitial
        launch("", offline);
        run_for(1.0f);
        tap("MenuUI/MenuButtons/PlayBtn");
        ASSERT_EQ(scene_name(), "Selection");
        frames(2);
        controller = at("SelectionController")->get_component<SelectionController>();
        ASSERT_NE(controller, nullptr);
    }
    std::string button(int level) { return "SelectionUI/LevelContainer/Level" + std::to_string(level); }
    bool clickable(int level) { return at(button(level))->get_component<Button>()->clickable(); }
    bool lock_shown(int level) { return shown(button(level) + "/Lock"); }
    bool story_shown(int level) {
        return shown("SelectionUI/StoryArea/LevelStoryContainer/Story" + std::to_string(level));
    }
    bool next_clickable() { return at("SelectionUI/NextBtn")->get_component<Button>()->clickable(); }

    SelectionController* controller = nullptr;
};

TEST_F(SelectionTest, TheUnlockCounterOpensTheButtonsUpToIt) {
    struct Case {
        int levels_unlocked;
        int open; // buttons 1..open are clickable, without their lock icon
    };
    for (Case c : {Case{0, 1}, Case{3, 4}, Case{11, 12}, Case{40, 12}}) {
        SCOPED_TRACE("LevelsUnlocked " + std::to_string(c.levels_unlocked));
        open(c.levels_unlocked);
        EXPECT_EQ(controller->LevelButtons.size(), 12u);
        for (int level = 1; level <= 12; ++level) {
            EXPECT_EQ(clickable(level), level <= c.open) << level;
            EXPECT_EQ(lock_shown(level), level > c.open) << level;
        }
        quit();
    }
}

TEST_F(SelectionTest, AVisitStartsWithNothingChosenAndNextDisabled) {
    open(3);
    GameManager::Instance().i_CurrentLevel = 4;
    EXPECT_FALSE(next_clickable());
    for (int level = 1; level <= 12; ++level)
        EXPECT_FALSE(story_shown(level));
    tap("SelectionUI/NextBtn");
    frames(90);
    EXPECT_EQ(scene_name(), "Selection");
    EXPECT_FALSE(shown("SelectionUI/Loading"));
    // A locked button takes the tap and does nothing
    tap(button(6));
    EXPECT_FALSE(next_clickable());
    EXPECT_FALSE(story_shown(6));
}

TEST_F(SelectionTest, ChoosingLevelThreeThenLevelOneLeavesOnlyTheFirstStory) {
    open(3);
    tap(button(3));
    EXPECT_TRUE(story_shown(3));
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 3);
    tap(button(1));
    for (int level = 1; level <= 12; ++level)
        EXPECT_EQ(story_shown(level), level == 1) << level;
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 1);
    EXPECT_TRUE(next_clickable());
    EXPECT_TRUE(at("SelectionUI/NextBtn")->get_component<ButtonPulse>()->enabled()) << "Next pulses once usable";
}

TEST_F(SelectionTest, NextShowsTheLoadingTextForTheConnectionAndLoadsTheLevel) {
    struct Case {
        bool offline;
        const char* text_shown;
        const char* text_hidden;
    };
    for (Case c : {Case{false, "LoadingAd_Txt", "Loading_Txt"}, Case{true, "Loading_Txt", "LoadingAd_Txt"}}) {
        SCOPED_TRACE(c.offline ? "offline" : "online");
        open(6, c.offline);
        tap(button(7));
        analytics_->events.clear();
        tap("SelectionUI/NextBtn");
        EXPECT_TRUE(shown("SelectionUI/Loading"));
        EXPECT_TRUE(shown(std::string("SelectionUI/Loading/") + c.text_shown));
        EXPECT_FALSE(shown(std::string("SelectionUI/Loading/") + c.text_hidden));
        EXPECT_EQ(analytics_->count("LevelsSelection LevelsSelected=Selected Level = 7"), 1);
        // 0.9 s of loading screen, then the advert; an advert on screen holds the level back until it closes
        run_for(0.85f);
        EXPECT_EQ(scene_name(), "Selection");
        EXPECT_TRUE(ads().showing_interstitial().empty());
        run_for(0.1f);
        if (c.offline) {
            // Nothing loads offline, so no advert and the level follows at once
            EXPECT_TRUE(ads().showing_interstitial().empty());
        } else {
            ASSERT_FALSE(ads().showing_interstitial().empty());
            run_for(2.0f);
            EXPECT_EQ(scene_name(), "Selection");
            tap(ads().close_button_object());
        }
        ASSERT_TRUE(run_until_scene("Gameplay", 0.2f));
        EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 7);
        quit();
    }
}

TEST_F(SelectionTest, BackKeyAndBackButtonReturnToTheMenu) {
    open(0);
    key("escape");
    EXPECT_EQ(scene_name(), "MainMenu");
    frames(3);
    EXPECT_FALSE(shown("MenuDialogs/ExitPanel")) << "one press leaves one screen";
    quit();
    open(0);
    tap("SelectionUI/BackBtn");
    EXPECT_EQ(scene_name(), "MainMenu");
}

TEST_F(SelectionTest, TheBannerShowsOnTheSelectionScreen) {
    open(0);
    EXPECT_TRUE(ads().banner_visible());
}

} // namespace
} // namespace th::test
