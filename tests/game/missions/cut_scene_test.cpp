/*
 * Runs a level's cut scene through ShowAnimation and checks what follows: a camera chosen by level
 * and stage, a prop animation, a timed wait, and then either the result dialog or a hand-over to
 * the next stage. The stage lives in gm().i, and the win, failure and pause flags in gm() decide
 * whether the dialog may open when the wait ends. Waits are tested from both sides where the exact
 * moment matters, with one run that stops just short and another that passes it. The intro marker
 * is covered too, through its effect on the countdown.
 */
#include "engine/kits/animation/animation.h"
#include "engine/ui/canvas.h"

#include "game/gameplay/cut_scene.h"
#include "game/missions/arrow_handler.h"

#include "tests/game/missions/missions_fixture.h"

namespace th::test {
namespace {

// Adds the animated props that ShowAnimation starts; the tests create them under the names they
// expect it to play.
class CutSceneTest : public MissionTest {
protected:
    // The prop a level's cut scene plays, with a default clip
    Animation* prop(const std::string& name) {
        auto* a = make(name)->add_component<Animation>();
        AnimationClip clip;
        clip.name = "Play";
        clip.length = 2.0f;
        a->add_clip(clip);
        a->clip = "Play";
        // With automatic play off, is_playing() turns true only if the cut scene itself starts the
        // prop.
        a->play_automatically = false;
        return a;
    }
};

TEST_F(CutSceneTest, BankLevelCutsToItsCameraAndOpensTheDialogFourSecondsLater) {
    Director d = start_level(3);
    Animation* cycle = prop("Ice cream Cycle With Baby");
    SceneObject* cam3 = d.level_cameras[3];
    ASSERT_FALSE(cam3->active_self());
    d.director->ShowAnimation();
    EXPECT_TRUE(cam3->active_self());
    EXPECT_FALSE(d.follow_camera->active_self());
    EXPECT_TRUE(cycle->is_playing());
    // The runs of 3.9 and 0.2 seconds bracket the four-second wait: nothing at 3.9, the dialog by
    // 4.1.
    run_for(3.9f);
    EXPECT_TRUE(popups(d).empty());
    run_for(0.2f);
    EXPECT_EQ(popups(d), std::vector<int>({2}));
    EXPECT_FALSE(cam3->active_self()) << "the dialog hides the cut-scene camera";
    EXPECT_TRUE(d.overlay->active_self());
}

TEST_F(CutSceneTest, CameraAndWaitByLevel) {
    struct Case {
        int level;
        int stage;
        int camera; // 0: the driving camera stays
        const char* prop;
        float wait;
    };
    // Level 8 appears twice because its camera depends on the stage: stage 2 uses camera 4, while
    // stage 5 has neither camera nor prop and leaves the driving view on.
    const Case cases[] = {{1, 1, 1, "Ice cream Cycle With Baby", 4.0f},
                          {2, 1, 2, "Ice cream Cycle With Baby", 5.0f},
                          {7, 1, 2, "Ice cream Cycle With Baby", 4.0f},
                          {8, 2, 4, "Ice cream Cycle With Baby", 4.0f},
                          {8, 5, 0, nullptr, 4.0f},
                          {9, 1, 6, "Milk Animation", 6.5f},
                          {10, 1, 5, "Milk Animation", 6.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " stage " << c.stage);
        TearDown();
        SetUp();
        Director d = start_level(c.level);
        // Both props exist in every case, so the checks also show that the one not meant for the
        // level stays still.
        Animation* cycle = prop("Ice cream Cycle With Baby");
        Animation* milk = prop("Milk Animation");
        gm().i = c.stage;
        d.director->ShowAnimation();
        // Going through all seven cameras proves that the expected one is shown and no other; with
        // camera 0 none of them may be.
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(d.level_cameras[static_cast<size_t>(k)]->active_self(), k == c.camera) << k;
        EXPECT_EQ(d.follow_camera->active_self(), c.camera == 0);
        // The null test must come first, as building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(cycle->is_playing(), c.prop && std::string(c.prop) == "Ice cream Cycle With Baby");
        EXPECT_EQ(milk->is_playing(), c.prop && std::string(c.prop) == "Milk Animation");
        logs_.clear();
        // Stops 0.05 seconds before the wait is over, so this table only shows that the dialog
        // does not come early.
        run_for(c.wait - 0.05f);
        EXPECT_TRUE(popups(d).empty());
    }
}

TEST_F(CutSceneTest, DeliveryLevelHandsOverToTheNextStageWithoutADialog) {
    Director d = start_level(8);
    prop("Ice cream Cycle With Baby");
    SceneObject* canvas = make("VehCanvas");
    auto* veh_canvas = canvas->add_component<Canvas>();
    // The canvas, the arrow, the truck body and the countdown are all put in the opposite state
    // first, so each check after the wait proves that the hand-over changed it.
    veh_canvas->set_enabled(false);
    auto* arrow = d.truck->add_component<ArrowHandler>();
    arrow->set_enabled(false);
    d.truck_body()->set_kinematic(true);
    gm().b_IsTimeEnable = false;
    ASSERT_EQ(gm().i, 1);
    d.director->ShowAnimation();
    EXPECT_TRUE(d.level_cameras[6]->active_self());
    run_for(4.1f);
    EXPECT_FALSE(d.level_cameras[6]->active_self());
    EXPECT_TRUE(d.follow_camera->active_self());
    EXPECT_FALSE(d.level_roots[8]->active_self());
    EXPECT_EQ(gm().i, 2);
    EXPECT_TRUE(veh_canvas->enabled());
    EXPECT_TRUE(gm().b_IsTimeEnable);
    EXPECT_TRUE(arrow->enabled());
    EXPECT_FALSE(d.truck_body()->is_kinematic());
    EXPECT_TRUE(popups(d).empty());
    // The later stages are keyed on the stage: 2 hands over to 3, 3 ends the level
    d.director->ShowAnimation();
    // The same call now picks camera 4 instead of 6, because the first hand-over raised the stage
    // from 1 to 2.
    EXPECT_TRUE(d.level_cameras[4]->active_self());
    run_for(4.1f);
    EXPECT_EQ(gm().i, 3);
    EXPECT_FALSE(d.level_cameras[4]->active_self());
    EXPECT_TRUE(d.follow_camera->active_self());
    EXPECT_TRUE(popups(d).empty());
    d.director->ShowAnimation();
    run_for(4.1f);
    // At stage 3 there is nothing left to hand over to, so this run ends in the dialog that the
    // two earlier ones did not open.
    EXPECT_EQ(popups(d), std::vector<int>({2}));
}

TEST_F(CutSceneTest, PlatformLevelEndsOnTheDrivingViewAndOpensTheDialog) {
    Director d = start_level(9);
    prop("Milk Animation");
    // After the hand-over the vessel is out and held still for the cut
    d.vessel->set_active(true);
    d.vessel_body()->set_kinematic(true);
    d.director->ShowAnimation();
    // Just past the 6.5 seconds that level 9 waits, where most other levels wait 4 or 5.
    run_for(6.6f);
    EXPECT_FALSE(d.level_cameras[6]->active_self());
    EXPECT_TRUE(d.follow_camera->active_self());
    EXPECT_FALSE(d.vessel_body()->is_kinematic());
    EXPECT_EQ(popups(d), std::vector<int>({2}));
}

TEST_F(CutSceneTest, DialogTimerLeavesAFailureStandingAndWaitsOutAPause) {
    {
        Director d = start_level(4);
        // The failure is set before the cut scene starts, and 4.2 seconds is past the four-second
        // wait, so an empty list means the dialog was withheld and not merely late.
        gm().gameover = true;
        d.director->ShowAnimation();
        run_for(4.2f);
        EXPECT_TRUE(popups(d).empty());
    }
    TearDown();
    SetUp();
    Director d = start_level(3);
    d.director->ShowAnimation();
    // Paused when the wait ends: the win is claimed and the dialog opens once play resumes
    gm().pause = true;
    run_for(4.1f);
    EXPECT_TRUE(popups(d).empty());
    // While paused the win is already recorded, with check1 at 2 and gamewin set; only the dialog
    // is held back.
    EXPECT_EQ(gm().check1, 2);
    EXPECT_TRUE(gm().gamewin);
    gm().pause = false;
    // One frame after the pause is lifted is enough, so the wait does not start over.
    frames(1);
    EXPECT_EQ(popups(d), std::vector<int>({2}));
}

TEST_F(CutSceneTest, LaterCutSceneMethodsOpenTheDialogAfterOneAndAHalfSeconds) {
    for (const char* method : {"camer", "camer11"}) {
        SCOPED_TRACE(method);
        TearDown();
        SetUp();
        Director d = start_level(9);
        // Called by name, which lets one loop cover both methods; 1.45 and then 1.55 seconds
        // bracket the wait.
        call_method(*d.director, method);
        run_for(1.45f);
        EXPECT_TRUE(popups(d).empty());
        run_for(0.1f);
        EXPECT_EQ(popups(d), std::vector<int>({2}));
    }
}

// The intro marker: the countdown stands still while the marked object is shown
TEST_F(CutSceneTest, MarkerFreezesAndReleasesTheCountdown) {
    Director d = start_level(11);
    // The marker sits on the object that is shown and hidden, so activating that object is what
    // sets cutScene and hiding it is what clears the flag.
    auto* marker = d.ani->add_component<CutScene>();
    run_for(0.5f);
    float before = gm().timer;
    d.ani->set_active(true);
    EXPECT_TRUE(d.hide->cutScene);
    run_for(2.0f);
    EXPECT_FLOAT_EQ(gm().timer, before);
    d.ani->set_active(false);
    EXPECT_FALSE(d.hide->cutScene);
    run_for(1.0f);
    EXPECT_NEAR(gm().timer, before - 1.0f, 0.05f);
    // The last cut scene of a level leaves the countdown stopped
    marker->isLastCutScene = true;
    d.ani->set_active(true);
    d.ani->set_active(false);
    EXPECT_TRUE(d.hide->cutScene);
}

TEST_F(CutSceneTest, IntroOfLevelElevenDoesNotCountAndTheCountdownRunsAfterIt) {
    store().set_int("Sound", 1);
    // Built without start_level, which would run a frame before the marker could be added; the
    // marker has to be there from the first frame of the intro.
    Director d = build_director(world(), 11);
    d.ani->add_component<CutScene>();
    frames(1);
    float start = gm().timer;
    run_for(3.9f);
    EXPECT_NEAR(gm().timer, start, 0.05f) << "the intro is off the clock";
    run_for(2.1f);
    // Six seconds have passed by now. A loss of more than 1.5 means that the countdown was running
    // again by about 4.5 seconds.
    EXPECT_LT(gm().timer, start - 1.5f);
    EXPECT_FALSE(d.hide->cutScene);
}

} // namespace
} // namespace th::test

namespace th::test {
namespace {

// After the level-11 delivery the truck is parked out of sight; the view stays at the warehouse
TEST_F(CutSceneTest, ViewStaysAtTheGoalWhenTheTruckIsParkedAway) {
    Director d = start_level(11);
    run_for(4.2f); // the intro hands the truck over
    auto* follow = d.follow_camera->get_component<FollowCamera>();
    ASSERT_EQ(follow->target.get(), &d.truck->transform());
    SceneObject* goal = make("11complete");
    goal->set_tag("MissionCollider");
    goal->add_component<BoxCollider>()->set_trigger(true);
    put(d.truck, Vec3(50.0f, 4.6f, 80.0f), 20.0f);
    frames(2);
    // Taken after two frames at the goal, as the reference for where the view must still be at the
    // end.
    Vec3 view = d.follow_camera->transform().position();
    d.truck_win->on_trigger_enter(*goal->get_component<Collider>());
    ASSERT_GT(run_until([&] { return !popups(d).empty(); }, 8.0f), 4.0f);
    // The truck has to be far away for the last two checks to mean anything: a camera still
    // following it would have left the warehouse.
    EXPECT_GT(glm::distance(d.truck->transform().position(), Vec3(50.0f, 4.6f, 80.0f)), 1000.0f);
    EXPECT_FALSE(follow->target);
    EXPECT_LT(glm::distance(d.follow_camera->transform().position(), view), 1.0f);
}

} // namespace
} // namespace th::test
