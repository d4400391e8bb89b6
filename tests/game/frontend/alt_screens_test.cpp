// The alternative screens on their real scenes: the sea map with its sailing ship, the card carousel, the
// sliding pages and the older menu. Each reads the lock flags only, and each leads into the gameplay scene.
#include <string>

#include "engine/kits/path/path_mover.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_button.h"

#include "game/frontend/levelselection.h"
#include "game/frontend/levelselection1.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/selection_scene.h"
#include "game/state/game_manager.h"

#include "tests/game/frontend/front_end_fixture.h"

namespace th::test {
namespace {

// The two helpers depend on an order: progress() writes the saved preferences and so must run
// while no engine is up, and arrive() then launches over them. A test that calls arrive() alone
// plays on an empty data folder, as a player with nothing stored.
class AltScreenTest : public FrontEndTest {
protected:
    // The flags of a player who has opened levels 2..`open_to` (the rest of 2..12 locked)
    void progress(int open_to) {
        stored({{"Privacy", 1}, {"ConsentSet", 1}});
        std::vector<std::pair<std::string, int>> flags;
        auto prefs = open_sqlite_store((data_dir_ / "prefs.sqlite").string());
        prefs->set_int("first_time_lock_items", 1);
        // Levels up to `open_to` get 0 and the others 1: progress(5) writes 0 for levels 1 to 5
        // and 1 for 6 to 12, and progress(12) leaves no level locked.
        for (int n = 1; n <= 12; ++n)
            prefs->set_int("LEVEL_" + std::to_string(n) + "_LOCKED", n > open_to ? 1 : 0);
    }
    // Opens the screen with `level` as the current level, as a player arrives from a finished level
    void arrive(const std::string& screen, int level) {
        // The launch resets the GameManager, so a level set before it would be lost. The scene is
        // opened last so that it finds the level in place, and one frame runs before the test
        // looks at the screen.
        launch();
        GameManager::Instance().i_CurrentLevel = level;
        open_scene(screen);
        frames(1);
    }
};

// -- Map ----------------------------------------------------------------------------------------------------

class MapTest : public AltScreenTest {
protected:
    std::string harbour(int level) { return "MapUI/Harbours/Harbour" + std::to_string(level); }
    // Taps, pulse and lock are read from three separate places, because a harbour can accept taps
    // while its lock is still shown.
    bool clickable(int level) { return at(harbour(level))->get_component<SpriteButton>()->enabled(); }
    bool pulsing(int level) { return at(harbour(level))->get_component<ButtonPulse>()->enabled(); }
    bool lock_shown(int level) { return shown(harbour(level) + "/Lock"); }
    PathMover* ship() { return at("Chart/Ship")->get_component<PathMover>(); }
};

TEST_F(MapTest, AFreshChartOpensLevelOneOnlyAndTheShipStaysInHarbour) {
    arrive("MapSelection", 1);
    for (int level = 1; level <= 12; ++level) {
        EXPECT_EQ(clickable(level), level == 1) << level;
        EXPECT_EQ(pulsing(level), level == 1) << level;
        if (level >= 2) {
            EXPECT_TRUE(lock_shown(level)) << level;
        }
    }
    EXPECT_FALSE(shown("Chart/RouteLine"));
    run_for(2.0f);
    EXPECT_FALSE(ship()->moving());
    // The story pictures count from 0: level 1 shows sprite 0, and level 5 shows sprite 4 in a
    // later test.
    EXPECT_EQ(at("MapUI/SidePanel/StoryBg")->get_component<Sprite>()->sprite_id, 0);
}

TEST_F(MapTest, ArrivingFromLevelFourTheShipSailsFromItsHarbourToTheFifth) {
    progress(5);
    arrive("MapSelection", 5);
    for (int level = 1; level <= 12; ++level) {
        // With five levels open the three ranges differ: harbours 1 to 6 take taps, 2 to 5 pulse
        // and 6 to 12 show a lock. Level 6 is therefore clickable and locked at once, and level 1
        // is clickable without pulsing.
        EXPECT_EQ(clickable(level), level <= 6) << level;
        EXPECT_EQ(pulsing(level), level >= 2 && level <= 5) << level;
        if (level >= 2) {
            EXPECT_EQ(lock_shown(level), level > 5) << level;
        }
    }
    ASSERT_TRUE(ship()->moving());
    // Waypoints count from 0, so index 4 is harbour 5, the level the player arrives with.
    EXPECT_EQ(ship()->start_index, 4);
    EXPECT_EQ(ship()->target_index(), 4);
    // It stops at the fifth harbour (waypoint 4) and stays there
    for (int k = 0; k < 600 && !ship()->paused(); ++k)
        frames(1);
    // The loop above gives up after 600 frames, ten seconds of game time, so this assertion tells
    // a ship that stopped from one that ran out of time.
    ASSERT_TRUE(ship()->paused());
    EXPECT_EQ(ship()->last_reached(), 4);
    Vec3 stopped = at("Chart/Ship")->transform().position();
    run_for(2.0f);
    EXPECT_LT(glm::length(at("Chart/Ship")->transform().position() - stopped), 1e-3f);
    EXPECT_TRUE(pulsing(5));
    EXPECT_TRUE(clickable(1));
}

TEST_F(MapTest, ALockedLevelHidesPlayAndAnOpenOneLeadsIntoItsLevel) {
    progress(5);
    arrive("MapSelection", 5);
    auto* screen = at("LevelSelection")->get_component<levelselection>();
    tap(harbour(5));
    EXPECT_TRUE(shown("MapUI/SidePanel/Play"));
    EXPECT_EQ(at("MapUI/SidePanel/StoryBg")->get_component<Sprite>()->sprite_id, 4);
    // Level 6 is clickable but still locked
    tap(harbour(6));
    EXPECT_FALSE(shown("MapUI/SidePanel/Play"));
    // A tap on a locked harbour hides Play but leaves the choice alone: the selection is still
    // level 5, not 6.
    EXPECT_EQ(screen->levelselect, 5);
    tap(harbour(3));
    tap("MapUI/SidePanel/Play");
    EXPECT_TRUE(shown("MapUI/Loading"));
    EXPECT_FALSE(shown("Chart/Ship"));
    ASSERT_TRUE(run_until_scene("Gameplay"));
    // The screen was opened with level 5, so the 3 comes from the harbour tapped just before Play.
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 3);
}

// Level 13 is one past the last of the twelve harbours, so no waypoint belongs to it. The mover
// has to be disabled and must still be idle a second later.
TEST_F(MapTest, AfterTheLastLevelNothingIsPlacedAndNoHarbourStopsTheShip) {
    progress(12);
    arrive("MapSelection", 13);
    EXPECT_FALSE(ship()->enabled());
    run_for(1.0f);
    EXPECT_FALSE(ship()->moving());
}

// -- Cards --------------------------------------------------------------------------------------------------

class CardTest : public AltScreenTest {
protected:
    levelselection1* screen() { return at("CardSelection")->get_component<levelselection1>(); }
    std::string card(int level) { return "CardUI/Cards/Card" + std::to_string(level); }
    // The cards on show, in level numbers
    std::vector<int> on_show() {
        std::vector<int> out;
        for (int level = 1; level <= 12; ++level) {
            if (shown(card(level))) out.push_back(level);
        }
        return out;
    }
    float x_of(int level) { return at(card(level))->transform().local_position().x; }
};

// The window holds three cards and its start counts from 0. Level 5 gives start 4 and cards 5, 6
// and 7. Level 11 would need a card 13, so the start is held at 12 - 3 = 9 and the current level
// stands in the middle.
TEST_F(CardTest, TheWindowOpensWithTheCurrentLevelOnTheLeft) {
    progress(5);
    arrive("CardSelection", 5);
    EXPECT_EQ(on_show(), (std::vector<int>{5, 6, 7}));
    EXPECT_FLOAT_EQ(x_of(5), -550.0f);
    EXPECT_FLOAT_EQ(x_of(6), 0.0f);
    EXPECT_FLOAT_EQ(x_of(7), 550.0f);
    EXPECT_FLOAT_EQ(at(card(6))->transform().local_position().y, -49.8f);
    EXPECT_TRUE(shown("CardUI/BackArrow"));
    EXPECT_TRUE(shown("CardUI/NextArrow"));
    EXPECT_EQ(screen()->window_start(), 4);
    for (int level = 2; level <= 12; ++level) {
        // The lock's own flag is read instead of shown(), because cards outside the window are
        // hidden and shown() would be false for their locks whatever their state.
        EXPECT_EQ(at(card(level) + "/Locked")->active_self(), level > 5) << level;
    }
    quit();

    arrive("CardSelection", 11);
    EXPECT_EQ(on_show(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(screen()->window_start(), 9);
    EXPECT_FALSE(shown("CardUI/NextArrow"));
}

// An arrow tap moves the window by one card: three taps take its start from 0 to 3 and three more
// bring it back to 0, where the back arrow is hidden again.
TEST_F(CardTest, ThreeStepsForwardAndThreeBackReturnToTheStart) {
    arrive("CardSelection", 1);
    for (int k = 0; k < 3; ++k)
        tap("CardUI/NextArrow");
    EXPECT_EQ(screen()->window_start(), 3);
    EXPECT_EQ(on_show(), (std::vector<int>{4, 5, 6}));
    for (int k = 0; k < 3; ++k)
        tap("CardUI/BackArrow");
    EXPECT_EQ(screen()->window_start(), 0);
    EXPECT_EQ(on_show(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(shown("CardUI/BackArrow"));
}

TEST_F(CardTest, ALockedCardDoesNothingAndAnOpenOneLoadsBehindAFillingBar) {
    progress(2);
    arrive("CardSelection", 1);
    tap(card(3));
    frames(5);
    EXPECT_FALSE(shown("CardUI/Loading"));
    EXPECT_FALSE(screen()->loading_started());
    tap(card(2));
    EXPECT_TRUE(shown("CardUI/Loading"));
    auto* bar = at("CardUI/Loading/Bar/Filling")->get_component<Image>();
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
    // The bar steps once a drawn frame whatever the load reports; the gameplay scene replaces the screen
    while (!screen()->loading_started())
        frames(1);
    for (int k = 0; k < 15; ++k)
        frames(1);
    // The bar belongs to the card scene, so its pointer may be read only while that scene is still
    // active; a fast load can have replaced it by now.
    if (scene_name() == "CardSelection") {
        EXPECT_GT(bar->fill_amount(), 0.9f);
    }
    ASSERT_TRUE(run_until_scene("Gameplay"));
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 2);
}

// -- Sliding pages ------------------------------------------------------------------------------------------

class SlidingTest : public AltScreenTest {
protected:
    SelectionScene* screen() { return at("SlidingSelection")->get_component<SelectionScene>(); }
    float strip_x() { return at("SlideUI/Stage/Item")->transform().local_position().x; }
    // The wait has to outlast the slide, since a second request made during a slide is dropped.
    void slide(const char* arrow) {
        tap(std::string("SlideButtons/") + arrow);
        run_for(2.1f);
    }
};

// The first 1.1 seconds let the strip finish its entry at x = 0. A locked page can still be
// reached with the arrows; its lock only stops Play.
TEST_F(SlidingTest, TheStripSlidesInAndPageOneIsPlayable) {
    arrive("SlidingSelection", 1);
    EXPECT_FALSE(shown("SlideButtons/BackPage"));
    run_for(1.1f);
    EXPECT_FLOAT_EQ(strip_x(), 0.0f);
    for (int n = 2; n <= 8; ++n)
        EXPECT_TRUE(shown("SlideUI/Stage/Item/Page" + std::to_string(n) + "/Lock")) << n;
    // Play on page 2 does nothing while level 2 is locked
    slide("NextPage");
    EXPECT_EQ(screen()->page(), 2);
    tap("SlideButtons/PlayBtn");
    frames(5);
    EXPECT_FALSE(shown("SlideButtons/Loading"));
    slide("BackPage");
    EXPECT_EQ(screen()->page(), 1);
    EXPECT_FALSE(shown("SlideButtons/BackPage")) << "back to page 1";
    tap("SlideButtons/PlayBtn");
    ASSERT_TRUE(run_until_scene("Gameplay"));
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 1);
}

TEST_F(SlidingTest, SlidingToTheLastPageLeavesOnlyBackAndPlay) {
    progress(8);
    arrive("SlidingSelection", 1);
    run_for(1.1f);
    for (int n = 2; n <= 8; ++n)
        EXPECT_FALSE(shown("SlideUI/Stage/Item/Page" + std::to_string(n) + "/Lock")) << n;
    for (int page = 2; page <= 8; ++page)
        slide("NextPage");
    EXPECT_EQ(screen()->page(), 8);
    // This comparison is exact, so the strip has to land on the constant itself and not merely
    // near it.
    EXPECT_EQ(strip_x(), SelectionScene::kLastPageX);
    EXPECT_FALSE(shown("SlideButtons/NextPage"));
    EXPECT_TRUE(shown("SlideButtons/BackPage"));
    EXPECT_TRUE(shown("SlideButtons/PlayBtn"));
    EXPECT_TRUE(shown("SlideButtons/MenuBtn"));
    // Back still works from the last page
    slide("BackPage");
    EXPECT_EQ(screen()->page(), 7);
    tap("SlideButtons/PlayBtn");
    ASSERT_TRUE(run_until_scene("Gameplay"));
    EXPECT_EQ(GameManager::Instance().i_CurrentLevel, 7);
}

// nextB() is called directly because a tap runs two frames, and here no frame may pass between the
// requests. One page is 8 units wide: a single slide ends at -8 on page 2, while two would end at
// -16 on page 3.
TEST_F(SlidingTest, TwoQuickNextsMakeOneSlide) {
    arrive("SlidingSelection", 1);
    run_for(1.1f);
    screen()->nextB();
    screen()->nextB();
    run_for(2.1f);
    EXPECT_EQ(screen()->page(), 2);
    EXPECT_FLOAT_EQ(strip_x(), -8.0f);
}

// -- The older menu -----------------------------------------------------------------------------------------

class OlderMenuTest : public AltScreenTest {
protected:
    MainMenu* menu() { return at("OldMenu")->get_component<MainMenu>(); }
};

TEST_F(OlderMenuTest, PlayIsRefusedDuringTheIntroAndThenLoadsTheSelection) {
    arrive("MainMenu1", 1);
    tap("OldMenuUI/Stage/ButtonGroup/BtnPlay");
    EXPECT_EQ(scene_name(), "MainMenu1");
    run_for(2.0f);
    EXPECT_NEAR(at("OldMenuUI/Stage/ButtonGroup/BtnPlay")->transform().local_position().y, -1.65f, 1e-4f);
    tap("OldMenuUI/Stage/ButtonGroup/BtnPlay");
    EXPECT_EQ(scene_name(), "Selection");
}

TEST_F(OlderMenuTest, TheVehicleStripStopsAtTheLastOfFour) {
    arrive("MainMenu1", 1);
    run_for(1.0f);
    float start = at("OldMenuUI/Stage/Garage/Experiment")->transform().position().x;
    // Four taps are one more than the three steps from the first vehicle to the last. The strip
    // ends 42 units to the left, 14 for each step, so the extra tap must move nothing.
    for (int k = 0; k < 4; ++k) {
        tap("OldMenuUI/Stage/Garage/RightArrow");
        run_for(0.3f);
    }
    EXPECT_EQ(menu()->truck_num, 4);
    EXPECT_NEAR(at("OldMenuUI/Stage/Garage/Experiment")->transform().position().x, start - 42.0f, 1e-3f);
    tap("OldMenuUI/Stage/Garage/Experiment/Vehicle4/Choose");
    EXPECT_EQ(GameManager::Instance().bus_Number, 4);
    EXPECT_EQ(scene_name(), "Selection");
}

TEST_F(OlderMenuTest, HoldingTheBackKeyKeepsTheQuitPanelComingAndNoBringsTheMenuBack) {
    arrive("MainMenu1", 1);
    run_for(1.0f);
    ASSERT_TRUE(menu()->accepting());
    // key() would release the key one frame later, so the event goes straight to the input and the
    // key stays down until the release below.
    engine().input().key_event("escape", true);
    run_for(1.0f);
    EXPECT_FALSE(menu()->accepting());
    engine().input().key_event("escape", false);
    run_for(3.5f);
    EXPECT_NEAR(at("OldMenuUI/Stage/QuitGroup/Quitpanel")->transform().local_position().y, -0.47f, 1e-4f);
    tap("OldMenuUI/Stage/QuitGroup/Quitpanel/No");
    // The answer No does not accept input again at once: the menu first has to come back, which is
    // done 0.6 seconds later.
    EXPECT_FALSE(menu()->accepting());
    run_for(0.6f);
    EXPECT_TRUE(menu()->accepting());
    // The corner button leads straight into the current level
    tap("OldMenuCorner/QuickStart");
    EXPECT_EQ(scene_name(), "Gameplay");
}

} // namespace
} // namespace th::test
