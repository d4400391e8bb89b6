/*
 * Checks how the controls change hands between steering the ship and firing the cannon, and what
 * the hand-over on level 2 does. Each test builds a level as a Director, calls the hide or shift
 * component in it, and reads back buttons, widgets, cameras and bodies. The mode and the current
 * vessel live in the shared game manager, as i and cars, so tests set those before the call that
 * depends on them. The timed sequences are measured by running frames until an object changes
 * state.
 */
#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class ControlsTest : public GameTest {
protected:
    // Hands the Director back by value. It belongs to the world of that moment, so after TearDown
    // and SetUp a new one has to be built.
    Director start_level(int level) {
        Director d = build_director(world(), level);
        frames(1);
        return d;
    }
    // The on-screen widgets are hidden by scaling them to zero while their objects stay active, so
    // active_self would not show it.
    static bool zero(SceneObject* o) { return o->transform().local_scale() == Vec3(0.0f); }
};

TEST_F(ControlsTest, ShipAndCannonHidingByLevel) {
    struct Case {
        int level;
        bool cannon_mode;
        bool shipbtn, topobtn, playerbar, cannon_panel; // still shown
        bool widgets_zeroed;
        bool vessel_icon_visible, player_icon_visible;
    };
    // Ship hiding removes the cannon button and zeroes the widgets, while cannon hiding removes
    // the ship button and the cannon panel and leaves the widgets alone. Level 1 shows neither
    // button in either mode. The player bar also goes on level 7 in ship mode and on level 10 in
    // cannon mode. Both map icons stay visible in ship mode and are hidden in cannon mode.
    const Case cases[] = {
        {1, false, false, false, true, true, true, true, true},
        {2, false, true, false, true, true, true, true, true},
        {7, false, true, false, false, true, true, true, true},
        {1, true, false, false, true, false, false, false, false},
        {2, true, false, true, true, false, false, false, false},
        {10, true, false, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.cannon_mode ? " cannon" : " ship"));
        TearDown();
        SetUp();
        Director d = start_level(c.level);
        // All of these are switched on first, so one found inactive afterwards was hidden by the
        // call under test and not by the level's own setup.
        for (SceneObject* o : {d.shipbtn, d.toopbtn, d.playerbar, d.topocontrol, d.map, d.ship_view}) {
            o->set_active(true);
        }
        if (c.cannon_mode) {
            d.hide->toopcontrol();
        } else {
            d.hide->shipcontrols();
        }
        EXPECT_EQ(d.shipbtn->active_self(), c.shipbtn);
        EXPECT_EQ(d.toopbtn->active_self(), c.topobtn);
        EXPECT_EQ(d.playerbar->active_self(), c.playerbar);
        EXPECT_EQ(d.topocontrol->active_self(), c.cannon_panel);
        EXPECT_FALSE(d.map->active_self());
        EXPECT_FALSE(d.ship_view->active_self());
        EXPECT_FALSE(d.hud_shown());
        EXPECT_FALSE(d.pause_button_enabled());
        EXPECT_TRUE(d.vessel_body()->is_kinematic());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(zero(d.widgets[static_cast<size_t>(k)]), c.widgets_zeroed) << k;
        EXPECT_EQ(d.mapicon[0]->get_component<MapIcon>()->visible, c.vessel_icon_visible);
        EXPECT_EQ(d.mapicon[1]->get_component<MapIcon>()->visible, c.player_icon_visible);
    }
}

TEST_F(ControlsTest, UnhideRestoresWidgetsToOneAndTwoAndFollowsTheSecondVessel) {
    Director d = start_level(2);
    d.hide->shipcontrols();
    // A value of 1 selects the second vessel, which is the truck. It has to be set before
    // unhidecontrol, which reads it to choose the camera target and to decide on the ship view.
    gm().cars = 1;
    d.hide->unhidecontrol();
    EXPECT_EQ(d.widgets[0]->transform().local_scale(), Vec3(1.0f));
    EXPECT_EQ(d.widgets[1]->transform().local_scale(), Vec3(1.0f));
    // The four widgets do not share one normal size: the first two return to 1 and the last two to
    // 2.
    EXPECT_EQ(d.widgets[2]->transform().local_scale(), Vec3(2.0f));
    EXPECT_EQ(d.widgets[3]->transform().local_scale(), Vec3(2.0f));
    EXPECT_TRUE(d.hud_shown());
    EXPECT_TRUE(d.map->active_self());
    EXPECT_FALSE(d.ship_view->active_self()) << "the ship view shows only with the first vessel";
    auto* follow = d.follow_camera->get_component<FollowCamera>();
    EXPECT_EQ(follow->target.get(), &d.truck->transform());
    EXPECT_FLOAT_EQ(follow->distance, 10.0f);
    EXPECT_FLOAT_EQ(follow->height, 3.0f);
}

TEST_F(ControlsTest, LevelTwoHandOverRunsOnceWithItsFadesAndCutScene) {
    Director d = start_level(2);
    // Switched off so that finding it active at the end proves the hand-over turned it on.
    d.truck->set_active(false);
    d.hide->fire();
    // The second call must not start a second sequence. The single "bbb" in the log at the end of
    // the test confirms it.
    d.hide->fire();
    frames(1);
    EXPECT_TRUE(d.hide->check);
    EXPECT_TRUE(d.hide->fies[1]->active_self());
    float wreck = run_until([&] { return !d.hide->ships[0]->active_self(); }, 3.0f);
    EXPECT_NEAR(wreck, 1.0f, 0.05f) << "the wreck goes as the fade starts, 1 s after the hit";
    EXPECT_TRUE(d.fade->active_self());
    // Ten steps of 0.15 s to black, then a 1 s hold before the vessel and the cannon camera go
    float dark = run_until([&] { return !d.cannon_camera->active_self(); }, 5.0f);
    // Ten steps of 0.15 s make 1.5 s, and the hold brings it to 2.5 s. The upper bound is looser
    // because each step can end up to a frame late.
    EXPECT_GE(dark, 2.5f - 0.02f);
    EXPECT_LE(dark, 2.5f + 0.2f);
    EXPECT_NEAR(d.alpha(), 1.0f, 1e-4f);
    EXPECT_FALSE(d.vessel->active_self());
    frames(1);
    EXPECT_TRUE(d.hide->cutScene) << "the fade-in stops the countdown";
    // Ten steps of 0.1 s back
    float bright = run_until([&] { return !d.fade->active_self(); }, 3.0f);
    // Ten steps of 0.1 s make 1 s. The lower bound gives some slack because a frame of the fade-in
    // has already run before the timing starts.
    EXPECT_GE(bright, 1.0f - 0.05f);
    EXPECT_LE(bright, 1.0f + 0.2f);
    EXPECT_TRUE(logs_.contains("bbb"));
    EXPECT_TRUE(gm().FadeProcess);
    EXPECT_TRUE(d.ani->active_self());
    // The pause button is hidden through its renderer, so its object being active says nothing
    // about whether it is seen.
    EXPECT_FALSE(d.pause_btn->get_component<Renderer>()->enabled());
    float cut = run_until([&] { return !d.ani->active_self(); }, 6.0f);
    EXPECT_NEAR(cut, 4.0f, 0.05f);
    // The switch to the second vessel is complete once the cut scene object goes: the game
    // manager, the truck and the minimap target all agree at that point.
    EXPECT_EQ(gm().cars, 1);
    EXPECT_EQ(gm().i, 1);
    EXPECT_TRUE(d.truck->active_self());
    EXPECT_EQ(d.minimap->get_target(), &d.truck->transform());
    EXPECT_TRUE(d.hide->arr[1]->active_self());
    EXPECT_TRUE(d.hide->arr[2]->active_self());
    EXPECT_FALSE(d.hide->arr[3]->active_self());
    EXPECT_TRUE(logs_.contains("animation is ending"));
    EXPECT_EQ(logs_.count("bbb"), 1);
}

TEST_F(ControlsTest, FireDoesNothingVisibleOffLevelTwo) {
    Director d = start_level(4);
    d.hide->fire();
    // Three seconds is well past the 1 s after which the wreck disappears on level 2, so a
    // sequence that had started would show here.
    run_for(3.0f);
    EXPECT_FALSE(d.hide->check);
    EXPECT_FALSE(d.hide->fies[1]->active_self());
    EXPECT_TRUE(d.hide->ships[0]->active_self());
}

TEST_F(ControlsTest, DuelOutcomeStepPicksTheDialog) {
    struct Case {
        const char* what;
        bool gameover, time, pause;
        int check1_before;
        int popup; // -1: none
        int check1_after;
    };
    // check1 records which outcome has claimed the level. With time up and a claim of 1, popup 1
    // opens and the claim stays. With no claim, popup 2 opens and the claim becomes 2. A pause
    // makes the claim but opens nothing, and a failed level gets neither. With no stop flag the
    // popup opens without a claim.
    const Case cases[] = {
        {"no stop flag", false, false, false, 0, 2, 0},
        {"time over claimed", false, true, false, 1, 1, 1},
        {"time stopped, nothing claimed", false, true, false, 0, 2, 2},
        {"paused: the claim only, the dialog follows the resume", false, false, true, 0, -1, 2},
        {"failed", true, false, false, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Director d = start_level(7);
        // The flags are written after the level's first frame and right before wait, so no other
        // update can react to them in between.
        gm().gameover = c.gameover;
        gm().time = c.time;
        gm().pause = c.pause;
        gm().check1 = c.check1_before;
        d.hide->wait();
        std::vector<int> expected;
        if (c.popup >= 0) expected.push_back(c.popup);
        EXPECT_EQ(d.director->active_popup_indices(), expected);
        EXPECT_EQ(gm().check1, c.check1_after);
    }
}

TEST_F(ControlsTest, CannonModeAndBack) {
    Director d = start_level(2);
    // Moved away from its resting value first, so that the return to 0.35 is caused by the switch
    // to the cannon.
    d.throttle->set_value(0.7f);
    d.shift->toop1();
    // The mode is 2 for the cannon and 1 for the ship.
    EXPECT_EQ(gm().i, 2);
    EXPECT_FALSE(d.toopbtn->active_self());
    EXPECT_TRUE(d.shipbtn->active_self());
    EXPECT_TRUE(d.topocontrol->active_self());
    EXPECT_TRUE(d.cannon_camera->active_self());
    EXPECT_FALSE(d.ship_view->active_self());
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.35f);
    EXPECT_TRUE(d.vessel_body()->is_kinematic());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(zero(d.widgets[static_cast<size_t>(k)])) << k;
    // The cannon is placed by world position, since it and its mounting point may have different
    // parents. The way back uses a fixed local position instead.
    Vec3 at = d.shift->too2->transform().position();
    Vec3 point = d.shift->canopoint->transform().position();
    EXPECT_NEAR(glm::length(at - point), 0.0f, 1e-4f);
    auto* engine_sound = d.vessel->get_component<VehicleController>();
    // A maximum volume of 0 silences the engine in cannon mode. ship1 has to put the volume and
    // pitch limits back, or the vessel would stay silent.
    EXPECT_FLOAT_EQ(engine_sound->max_engine_volume, 0.0f);

    d.shift->ship1();
    EXPECT_EQ(gm().i, 1);
    EXPECT_TRUE(d.toopbtn->active_self());
    EXPECT_FALSE(d.shipbtn->active_self());
    EXPECT_FALSE(d.topocontrol->active_self());
    EXPECT_TRUE(d.ship_view->active_self());
    EXPECT_FALSE(d.cannon_camera->active_self());
    // The body was held kinematic during cannon mode, and the vessel cannot drive again until this
    // is undone.
    EXPECT_FALSE(d.vessel_body()->is_kinematic());
    EXPECT_EQ(d.shift->too2->transform().local_position(), Vec3(-1881.0f, 6.37f, 474.0f));
    EXPECT_EQ(d.widgets[1]->transform().local_scale(), Vec3(1.0f));
    EXPECT_EQ(d.widgets[3]->transform().local_scale(), Vec3(2.0f));
    EXPECT_FLOAT_EQ(engine_sound->max_engine_volume, 0.05f);
    EXPECT_FLOAT_EQ(engine_sound->min_engine_volume, 0.85f);
    EXPECT_FLOAT_EQ(engine_sound->max_engine_pitch, 2.0f);
}

TEST_F(ControlsTest, ShipModeShowsTheShipCameraOnlyWithTheFirstVessel) {
    Director d = start_level(2);
    gm().cars = 1;
    // Switched off beforehand, so the check fails if ship1 turns it on while the second vessel is
    // in use.
    d.ship_view->set_active(false);
    d.shift->ship1();
    EXPECT_FALSE(d.ship_view->active_self());
}

} // namespace
} // namespace th::test
