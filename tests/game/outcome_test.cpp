/*
 * Checks how a level ends and how the player leaves it: win, time over, failure, then next, replay
 * and menu. The tests start a level with a full set of scene objects, set the shared game state by
 * hand, call a director method or run frames, and read popups, stored progress, analytics and
 * device calls. Popup 0 is the pause dialog, 1 time over, 2 a win, 3 the final win and 4 a
 * failure. The outcome dialogs freeze the time scale, so tests of scaled delays must set it
 * running again.
 */
#include "game/state/bool_prefs.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class OutcomeTest : public GameTest {
protected:
    // A started level with a sound manager and the switches on
    Director start_level(int level) {
        // The switches are stored before the director is built, so that the level starts with
        // them. A test that needs another value changes it after this call.
        store().set_int("FirstTime", 1);
        store().set_int("Music", 1);
        store().set_int("Sound", 1);
        store().set_int("Vibration", 1);
        rig = build_sound_rig(world());
        Director d = build_director(world(), level);
        frames(1);
        // The first frame may itself report events or call the device, so both records are emptied
        // after it. Tests can then count from zero.
        dev().clear_calls();
        analytics_->events.clear();
        return d;
    }
    int events(const std::string& text) const { return analytics_->count(text); }
    SoundRig rig;
};

TEST_F(OutcomeTest, LevelCompleteOpensPopupTwoUnlocksTheNextLevelAndCueSounds) {
    Director d = start_level(3);
    // One below the current level, which marks level 3 as not yet counted. The dialog then raises
    // the counter to 3 and writes 0, meaning unlocked, for level 4.
    store().set_int("LevelsUnlocked", 2);
    d.level_cameras[3]->set_active(true);
    d.director->ShowLevelCompleteDialog();
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{2});
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    EXPECT_EQ(store().get_int("LEVEL_4_LOCKED", -1), 0);
    EXPECT_EQ(store().get_int("LevelsUnlocked", -1), 3) << "progress counts when the dialog opens";
    EXPECT_TRUE(rig.complete->is_playing());
    EXPECT_TRUE(rig.complete->ignore_listener_volume) << "the jingle stays audible while the listener is muted";
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(dev().count("vibrate"), 1);
    EXPECT_FALSE(d.ship_view->active_self());
    EXPECT_FALSE(d.level_cameras[3]->active_self());
    EXPECT_TRUE(d.overlay->active_self());
    EXPECT_TRUE(d.director->win_shown());
    EXPECT_EQ(events("GamePlay Interstitial=Level Complete"), 1) << "without an ads facade, one report";
}

TEST_F(OutcomeTest, LevelCompleteWithAnAdsFacadeReportsTwiceAndAsksForOneInterstitial) {
    FakeAds ads;
    set_ads_facade(&ads);
    Director d = start_level(5);
    d.director->ShowLevelCompleteDialog();
    EXPECT_EQ(events("GamePlay Interstitial=Level Complete"), 2);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_TRUE(logs_.contains("inters ADs"));
    // A second call shows nothing new and asks for nothing
    d.director->ShowLevelCompleteDialog();
    EXPECT_EQ(events("GamePlay Interstitial=Level Complete"), 2);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(dev().count("vibrate"), 1);
}

TEST_F(OutcomeTest, CounterMovesOnlyForTheFirstUncountedLevel) {
    struct Case {
        int level;
        int counter_before;
        int counter_after_dialog;
    };
    // The counter moves only when it is exactly one below the level: level 2 with 1 becomes 2, but
    // level 3 with 1 would skip a level and stays, and level 4 with 7 is a replay and stays.
    for (Case c : {Case{2, 1, 2}, Case{3, 1, 1}, Case{1, 0, 1}, Case{4, 7, 7}, Case{12, 11, 12}}) {
        SCOPED_TRACE(c.level);
        // Starts again with a clean store and world, since a counter or lock flag left by the
        // previous case would affect the next one.
        TearDown();
        SetUp();
        Director d = start_level(c.level);
        store().set_int("LevelsUnlocked", c.counter_before);
        d.director->ShowLevelCompleteDialog();
        EXPECT_EQ(store().get_int("LevelsUnlocked", -1), c.counter_after_dialog);
    }
}

TEST_F(OutcomeTest, FinalLevelOpensPopupThreeAndWritesNoLockFlag) {
    Director d = start_level(12);
    d.director->ShowLevelCompleteDialog();
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{3});
    // Level 12 is the last, so there is no next level whose flag could be cleared.
    EXPECT_FALSE(store().has_key("LEVEL_13_LOCKED"));
    EXPECT_TRUE(rig.complete->is_playing());
}

TEST_F(OutcomeTest, LevelNineHidesTheSharedCutSceneCameraAndBringsBackTheDrivingCamera) {
    Director d = start_level(9);
    // Level 9 uses the camera at index 7 and not one at its own number, so hiding by level number
    // alone would leave this one on.
    d.level_cameras[7]->set_active(true);
    d.follow_camera->set_active(false);
    d.director->ShowLevelCompleteDialog();
    EXPECT_FALSE(d.level_cameras[7]->active_self());
    EXPECT_TRUE(d.follow_camera->active_self());
}

TEST_F(OutcomeTest, NoLevelCompleteAfterTheCountdownWentBelowZero) {
    Director d = start_level(1);
    gm().b_IsGameOver = true;
    d.director->ShowLevelCompleteDialog();
    EXPECT_TRUE(d.director->active_popup_indices().empty());
    // The flag may exist with its locked value, so only the unlocked value 0 is ruled out.
    EXPECT_FALSE(store().has_key("LEVEL_2_LOCKED") && store().get_int("LEVEL_2_LOCKED", -1) == 0);
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
}

TEST_F(OutcomeTest, AClaimedWinOpensOnceWhenUnpaused) {
    Director d = start_level(4);
    gm().gamewin = true;
    // The value 2 marks the outcome as claimed by the win, while a run-out claims it with 1.
    // Together with gamewin it lets the frame update open the dialog without a direct call.
    gm().check1 = 2;
    gm().pause = true;
    frames(3);
    EXPECT_TRUE(d.director->active_popup_indices().empty()) << "not while paused";
    gm().pause = false;
    // Several frames are run with the claim still set, to show that the dialog opens and is
    // reported once only.
    frames(5);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{2});
    EXPECT_EQ(events("GamePlay Interstitial=Level Complete"), 1) << "one report per dialog, not one per frame";
}

TEST_F(OutcomeTest, TimeOverIsShownOnceWhenTheCountdownRunsOut) {
    Director d = start_level(6);
    // The time over comes when the countdown passes one second and not zero. Six frames take 0.1
    // s, so 1.05 falls to about 0.95.
    gm().timer = 1.05f;
    frames(6);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{1});
    EXPECT_EQ(events("GamePlay LevelFailed==6"), 1);
    EXPECT_EQ(dev().count("vibrate"), 1);
    EXPECT_TRUE(gm().time);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_FALSE(gm().blink);
    EXPECT_FALSE(d.pause_button_enabled());
    EXPECT_FALSE(d.hud_shown());
    EXPECT_TRUE(d.vessel_body()->is_kinematic());
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_TRUE(rig.fail->is_playing());
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    // The state stays as it was, so a time over without a guard would be reported again in these
    // frames.
    frames(3);
    EXPECT_EQ(events("GamePlay LevelFailed==6"), 1);
}

TEST_F(OutcomeTest, TimeOverWithAPendingWinClaimsTheOutcome) {
    Director d = start_level(1);
    // The win is pending but not claimed, as check1 is still 0. The run-out gets there first and
    // takes the claim with 1, and in this case it leaves the time flag false.
    gm().gamewin = true;
    gm().timer = 0.5f;
    frames(1);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{1});
    EXPECT_EQ(gm().check1, 1);
    EXPECT_FALSE(gm().time);
    EXPECT_EQ(events("GamePlay LevelFailed==1"), 1);
}

TEST_F(OutcomeTest, NoTimeOverAfterTheLevelFailed) {
    Director d = start_level(2);
    // A failure already decided blocks the dialog and its report, yet the countdown must still be
    // disarmed.
    gm().gameover = true;
    gm().timer = 0.5f;
    frames(2);
    EXPECT_TRUE(d.director->active_popup_indices().empty());
    EXPECT_EQ(events("GamePlay LevelFailed==2"), 0);
    EXPECT_FALSE(gm().time);
    EXPECT_FALSE(gm().b_IsTimeEnable) << "the countdown still stops";
}

TEST_F(OutcomeTest, ARunOutUnderPauseWithAClaimedWinOpensNothingUntilTheResumeThenBothDialogs) {
    Director d = start_level(3);
    gm().gamewin = true;
    gm().check1 = 2;
    gm().pause = true;
    gm().timer = 0.5f;
    // The countdown is already below one second, so only the pause holds back the time over, and
    // only the pause holds back the claimed win.
    frames(3);
    // Paused: neither the time over nor the claimed win, and the countdown stays armed
    EXPECT_TRUE(d.director->active_popup_indices().empty());
    EXPECT_EQ(events("GamePlay LevelFailed==3"), 0);
    EXPECT_TRUE(gm().b_IsTimeEnable);
    // The first unpaused frame takes both: the claimed win and the run-out, time over shown once
    gm().pause = false;
    frames(3);
    // Both popups are open together, listed by index. The claim does not keep the time over from
    // showing in this order of events.
    EXPECT_EQ(d.director->active_popup_indices(), (std::vector<int>{1, 2}));
    EXPECT_EQ(events("GamePlay LevelFailed==3"), 1);
    EXPECT_TRUE(d.director->win_shown());
    EXPECT_FALSE(gm().b_IsTimeEnable);
}

TEST_F(OutcomeTest, APauseInTheRunOutFrameLeavesTheTimeOverForTheFirstFrameAfterResume) {
    Director d = start_level(5);
    // The countdown crosses one second in the frame the player pauses
    gm().timer = 0.98f;
    // Pausing opens popup 0 before any frame has run, so the update already finds the game paused
    // when the countdown crosses the limit.
    d.director->PauseBtnUp();
    frames(5);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{0});
    EXPECT_TRUE(gm().b_IsTimeEnable) << "the countdown stays armed";
    EXPECT_EQ(events("GamePlay LevelFailed==5"), 0);
    d.director->ResumeBtnUp();
    // One frame is enough, because the countdown stayed armed and is still below the limit when
    // the game resumes.
    frames(1);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{1});
    EXPECT_EQ(events("GamePlay LevelFailed==5"), 1);
    EXPECT_TRUE(gm().time);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    frames(3);
    EXPECT_EQ(events("GamePlay LevelFailed==5"), 1) << "shown once";
}

TEST_F(OutcomeTest, GameOverOpensPopupFourAndTheAdvertFollowsOnceTimeRuns) {
    FakeAds ads;
    set_ads_facade(&ads);
    Director d = start_level(7);
    d.indicate->set_active(true);
    // Switched off after the start, to show that the failure cue does not depend on it.
    store().set_int("Sound", 0);
    d.director->ShowGameOverDialog();
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
    EXPECT_FALSE(d.indicate->active_self());
    EXPECT_TRUE(rig.fail->is_playing()) << "the failure cue plays whatever Sound holds";
    // Nothing is reported when the dialog opens. The one event expected below comes with the
    // advert.
    EXPECT_TRUE(analytics_->events.empty());
    // A whole second passes while the time scale is 0, so a delay on scaled time does not move.
    // Once the scale is 1 again, 0.3 s is enough.
    run_for(1.0f);
    EXPECT_EQ(ads.interstitials, 0) << "the advert waits on scaled time";
    engine().clock().set_time_scale(1.0f);
    run_for(0.3f);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_EQ(events("GamePlay Interstitial=Level_Failed"), 1);
}

TEST_F(OutcomeTest, LevelOverReportsTheFailure) {
    Director d = start_level(8);
    d.indicate->set_active(true);
    d.director->ShowLevelOverDialog();
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
    // The indicator stays on here, whereas the game over dialog hides it, although both open the
    // same popup.
    EXPECT_TRUE(d.indicate->active_self());
    EXPECT_TRUE(logs_.contains("1"));
    EXPECT_EQ(events("GamePlay LevelFailed==8"), 1);
}

TEST_F(OutcomeTest, OutcomeHidesTheControlsByMode) {
    // What must remain after a time over for a pair of level and control mode. The four widgets
    // are expected to change together, the fifth separately.
    struct Case {
        int level;
        int mode;
        bool shipbtn, toopbtn, topocontrol; // still shown afterwards
        bool widgets_zeroed;
        bool brake3_zeroed;
    };
    // Levels 1 and 2 differ in which buttons they hide, modes 1 and 3 shrink the four widgets to
    // nothing, and mode 3 alone also shrinks the fifth. Mode 4 is the control case in which
    // nothing changes.
    const Case cases[] = {
        {1, 1, false, false, true, true, false},  {2, 1, true, false, true, true, false},
        {1, 2, false, false, true, false, false}, {2, 2, false, true, false, false, false},
        {3, 3, true, true, true, true, true},     {3, 4, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode));
        TearDown();
        SetUp();
        Director d = start_level(c.level);
        // All three are shown first, so one that is hidden afterwards was hidden by the dialog.
        for (SceneObject* o : {d.shipbtn, d.toopbtn, d.topocontrol})
            o->set_active(true);
        gm().i = c.mode;
        d.director->ShowTimeOver();
        EXPECT_EQ(d.shipbtn->active_self(), c.shipbtn);
        EXPECT_EQ(d.toopbtn->active_self(), c.toopbtn);
        EXPECT_EQ(d.topocontrol->active_self(), c.topocontrol);
        for (int k = 0; k < 4; ++k) {
            bool zero = d.widgets[static_cast<size_t>(k)]->transform().local_scale() == Vec3(0.0f);
            EXPECT_EQ(zero, c.widgets_zeroed) << "widget " << k;
        }
        EXPECT_EQ(d.widgets[4]->transform().local_scale() == Vec3(0.0f), c.brake3_zeroed);
    }
}

// -- Leaving the level ------------------------------------------------------------------------------

TEST_F(OutcomeTest, NextLevelSlidesTheDialogThenCountsAndLoadsTheSelection) {
    Director d = start_level(2);
    // With level 2 not yet counted, the dialog raises the counter to 2. Leaving must not count the
    // level again, which is why 2 is still expected at the end.
    store().set_int("LevelsUnlocked", 1);
    d.director->ShowLevelCompleteDialog();
    gm().gamewin = true;
    gm().pause = true;
    gm().i = 2;
    d.director->NextLevelBtnUp();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
    // Six frames are 0.1 s, still within the slide. The further 0.2 s finishes it, and only then
    // do the level number and the scene change.
    frames(6);
    EXPECT_EQ(gm().i_CurrentLevel, 2) << "not before the slide ends";
    run_for(0.2f);
    EXPECT_EQ(world().active_scene().name(), "Selection");
    EXPECT_EQ(gm().i_CurrentLevel, 3);
    EXPECT_EQ(store().get_int("LevelsUnlocked", -1), 2);
    EXPECT_FALSE(gm().gamewin);
    EXPECT_FALSE(gm().pause);
    EXPECT_FALSE(gm().b_IsTimeEnable);
    EXPECT_EQ(gm().i, 1);
    EXPECT_EQ(gm().a, 1);
}

TEST_F(OutcomeTest, NextOnAnEarlierLevelLeavesTheCounter) {
    Director d = start_level(3);
    store().set_int("LevelsUnlocked", 1);
    // Called directly, this skips the slide, so one frame is enough. Level 3 with a counter of 1
    // is not the next to be counted, yet the level number still moves on to 4.
    d.director->NextBtnActive();
    frames(1);
    EXPECT_EQ(store().get_int("LevelsUnlocked", -1), 1);
    EXPECT_EQ(gm().i_CurrentLevel, 4);
}

TEST_F(OutcomeTest, ReplayReloadsTheLevelAndClearsTheClaim) {
    Director d = start_level(5);
    // Leaves the marks of a finished level in both the game state and the static flags. A static
    // flag that survived the reload would end the new attempt at its start.
    gm().check1 = 2;
    gm().time = true;
    gm().gameover = true;
    GameController::gameover = true;
    GameController::levelcomplet = true;
    d.director->ReplayBtnUp();
    EXPECT_EQ(events("GamePlay LevelRestarted==5"), 1);
    EXPECT_TRUE(logs_.contains("Player is Replaying the level number=5"));
    frames(1);
    EXPECT_EQ(world().active_scene().name(), "Gameplay");
    EXPECT_EQ(gm().i_CurrentLevel, 5);
    EXPECT_EQ(gm().check1, 0);
    EXPECT_FALSE(gm().time);
    EXPECT_FALSE(gm().gameover);
    EXPECT_FALSE(GameController::gameover);
    EXPECT_FALSE(GameController::levelcomplet);
}

TEST_F(OutcomeTest, MenuGoesHomeWithTheMusicOn) {
    Director d = start_level(6);
    rig.manager->MusicSource = Ref<AudioSource>(rig.menu_music);
    // Paused beforehand, so that hearing it after the button proves the button resumed it.
    rig.menu_music->pause();
    gm().pause = true;
    d.director->MenuBtnUp();
    EXPECT_TRUE(rig.menu_music->is_playing() && !rig.menu_music->paused());
    frames(1);
    EXPECT_EQ(world().active_scene().name(), "MainMenu");
    EXPECT_EQ(gm().i_CurrentLevel, 6);
    EXPECT_FALSE(gm().pause);
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
}

TEST_F(OutcomeTest, RateUsOpensTheStorePage) {
    Director d = start_level(1);
    d.director->rateus();
    // Opening the page must be the only device call. This holds because start_level cleared the
    // record.
    ASSERT_EQ(dev().calls().size(), 1u);
    EXPECT_EQ(dev().calls()[0], "open_url " + GameController::store_page_address());
    EXPECT_NE(GameController::store_page_address().find(dev().package_identifier), std::string::npos);
}

TEST_F(OutcomeTest, AdsLatchFreezesTimeOnce) {
    Director d = start_level(1);
    d.director->ads();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    EXPECT_TRUE(logs_.contains("ok"));
    // Time is set running by hand between the two calls. The second must leave it at 1, which
    // shows that the freeze is not repeated.
    engine().clock().set_time_scale(1.0f);
    d.director->ads1();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
}

} // namespace
} // namespace th::test
