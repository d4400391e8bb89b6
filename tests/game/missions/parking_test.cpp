/*
 * Covers the two ways to reach a goal: parking the truck on a spot, and bringing a ship within
 * range of a jetty. While the truck is close and its heading fits, checkDistance fills a shared
 * bar; a full bar freezes the truck, hides the controls and starts timed steps that depend on the
 * level, from opening the dialog at once to showing an unloading scene or the next stop. The steps
 * consult the shared flags in gm() for failure, pause and an outcome already claimed. The ship
 * side freezes the ships and fades the screen before its dialog.
 */
#include "game/missions/check_distance.h"
#include "game/missions/echeckingdistanc.h"

#include "tests/game/missions/missions_fixture.h"

namespace th::test {
namespace {

class ParkingTest : public MissionTest {
protected:
    struct Spot {
        SceneObject* object = nullptr;
        checkDistance* cd = nullptr;
    };
    SceneObject* bar_ = nullptr;
    ClippedSprite* fill_ = nullptr;

    // A parking spot at the origin with the spot's yaw, wired to the truck, the shared bar and the widgets
    Spot spot(Director& d, float yaw, const std::vector<SceneObject*>& controls, const std::string& name = "Spot",
              SceneObject* parent = nullptr) {
        // The bar is made once and shared by later spots, as on level 8 with its three stops. It
        // belongs to the current world, so a test that rebuilds the world must reset bar_ to null
        // first.
        if (!bar_) {
            bar_ = make("ParkingBar");
            bar_->set_active(false);
            fill_ = make("Filling", bar_)->add_component<ClippedSprite>();
        }
        Spot s;
        s.object = make(name, parent);
        s.object->transform().set_euler_angles(Vec3(0.0f, yaw, 0.0f));
        s.cd = s.object->add_component<checkDistance>();
        s.cd->player = ObjectRef(d.truck);
        s.cd->bar = ObjectRef(bar_);
        s.cd->filling = ObjectRef(&fill_->object());
        s.cd->map = ObjectRef(d.map);
        for (SceneObject* c : controls)
            s.cd->controls.emplace_back(c);
        // Sizes the lists with empty references, so a test can fill only the slots its level uses.
        // The highest index set below is 7, in anim.
        s.cd->camers.resize(6);
        s.cd->anim.resize(8);
        s.cd->points.resize(6);
        return s;
    }
    static std::vector<SceneObject*> w0123(const Director& d) {
        return {d.widgets[0], d.widgets[1], d.widgets[2], d.widgets[3]};
    }
    bool frozen(const Director& d) const { return d.truck_body()->is_kinematic(); }
};

// The heading window of the upright pass is 90..185 degrees of (player yaw - spot yaw - 170), not wrapped
TEST_F(ParkingTest, HeadingWindowAtItsEdges) {
    struct Case {
        float spot_yaw;
        float player_yaw;
        bool fills;
    };
    // The notes give the result of the formula: for a player yaw of 300 and a spot yaw of 5 it is
    // 300 - 5 - 170 = 125, inside the window.
    const Case cases[] = {
        {0.0f, 260.0f, true},   // 90: the low edge
        {0.0f, 259.5f, false},  // 89.5
        {0.0f, 355.0f, true},   // 185: the high edge
        {0.0f, 355.5f, false},  // 185.5
        {5.0f, 300.0f, true},   // 125
        {100.0f, 10.0f, false}, // -260, although -260 + 360 would be inside
        {0.0f, 90.0f, false},   // facing east never parks
    };
    Director d = start_level(1);
    Spot s = spot(d, 0.0f, w0123(d));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spot " << c.spot_yaw << " player " << c.player_yaw);
        // Away first: the bar and its progress clear
        put(d.truck, Vec3(0.0f, 0.0f, 40.0f), 0.0f);
        frames(1);
        s.object->transform().set_euler_angles(Vec3(0.0f, c.spot_yaw, 0.0f));
        put(d.truck, Vec3(2.0f, 0.0f, 0.0f), c.player_yaw);
        frames(6);
        EXPECT_EQ(bar_->active_self(), c.fills);
        EXPECT_EQ(s.cd->increse > 0.0f, c.fills);
        // Six frames are far too few to fill the bar, so gamewin is already set while it is still
        // filling, not when it is full.
        EXPECT_EQ(gm().gamewin, c.fills);
    }
}

TEST_F(ParkingTest, BarFillsInAboutOneAndAHalfSecondsThenFreezesAndHidesTheControls) {
    Director d = start_level(1);
    Spot s = spot(d, 0.0f, w0123(d));
    // A yaw of 270 gives 270 - 0 - 170 = 100, well inside the heading window; the tests below
    // reuse it.
    put(d.truck, Vec3(0.0f, 0.6f, 3.0f), 270.0f);
    // The fill runs at 1.25 whatever the scene says
    EXPECT_FLOAT_EQ(s.cd->speed, 1.25f);
    float took = run_until([&] { return frozen(d); }, 3.0f);
    EXPECT_NEAR(took, 1.4f, 0.05f);
    EXPECT_GE(s.cd->fill_height(), 1.0f);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d.widgets[static_cast<size_t>(k)]->transform().local_scale(), Vec3(0.0f)) << k;
    EXPECT_FALSE(d.hud_shown());
    // Level 1 opens the dialog at once
    EXPECT_EQ(popups(d), std::vector<int>({2}));
}

TEST_F(ParkingTest, BackingOutKeepsTheBarUntilFifteenUnits) {
    Director d = start_level(1);
    Spot s = spot(d, 0.0f, w0123(d));
    put(d.truck, Vec3(0.0f, 0.0f, 3.0f), 270.0f);
    frames(30);
    float progress = s.cd->increse;
    ASSERT_GT(progress, 0.0f);
    // Ten units is too far to go on filling but too near to reset, so the progress neither grows
    // nor falls.
    put(d.truck, Vec3(0.0f, 0.0f, 10.0f), 270.0f);
    frames(10);
    EXPECT_FLOAT_EQ(s.cd->increse, progress);
    EXPECT_TRUE(bar_->active_self());
    // Exactly 15 units already counts as gone: the progress, the bar and the win flag are all
    // cleared.
    put(d.truck, Vec3(0.0f, 0.0f, 15.0f), 270.0f);
    frames(1);
    EXPECT_FLOAT_EQ(s.cd->increse, 0.0f);
    EXPECT_FALSE(bar_->active_self());
    EXPECT_FALSE(gm().gamewin);
}

TEST_F(ParkingTest, WrongHeadingDropsTheProgressAtOnce) {
    Director d = start_level(1);
    Spot s = spot(d, 0.0f, w0123(d));
    put(d.truck, Vec3(0.0f, 0.0f, 3.0f), 270.0f);
    frames(30);
    ASSERT_GT(s.cd->increse, 0.0f);
    // The place is unchanged, but 200 - 0 - 170 = 30 lies below the window, so the heading alone
    // drops the progress.
    put(d.truck, Vec3(0.0f, 0.0f, 3.0f), 200.0f);
    frames(1);
    EXPECT_FLOAT_EQ(s.cd->increse, 0.0f);
    EXPECT_FALSE(bar_->active_self());
}

TEST_F(ParkingTest, BankLevelUnloadsThenOpensTheDialog) {
    Director d = start_level(3);
    Spot s = spot(d, 0.0f, w0123(d));
    SceneObject* unload = make("Unload");
    unload->set_active(false);
    s.cd->anim[0] = ObjectRef(unload);
    put(d.truck, Vec3(1.0f, 0.6f, 0.0f), 270.0f);
    float t = gm().timer;
    float took = run_until([&] { return frozen(d); }, 3.0f);
    ASSERT_GT(took, 0.0f);
    // Within 3 units the sideways pass runs too; it adds to the same progress
    EXPECT_GT(s.cd->fill_width(), 0.0f);
    // Times are counted from the freeze: the unloading shows between 0.95 and 1.05 seconds, and
    // the dialog opens between 3.5 and 3.6.
    run_for(0.95f);
    EXPECT_FALSE(unload->active_self());
    run_for(0.1f);
    EXPECT_TRUE(unload->active_self()) << "free shows the unloading 1 s after the bar is full";
    EXPECT_TRUE(popups(d).empty());
    run_for(2.45f);
    EXPECT_TRUE(popups(d).empty());
    run_for(0.1f);
    EXPECT_EQ(popups(d), std::vector<int>({2}));
    EXPECT_TRUE(s.cd->check1);
    // +2 s at the stop and +3 s as the unloading shows; the dialog stops the countdown
    EXPECT_NEAR(gm().timer, t - (took + 3.6f) + 5.0f, 0.1f);
}

TEST_F(ParkingTest, VaultLevelHidesTheRootAndTheTruckAndStillFinishes) {
    Director d = start_level(5);
    SceneObject* root = d.level_roots[5];
    ASSERT_TRUE(root->active_self());
    // The spot is made a child of the level root on purpose, so that hiding the root also
    // deactivates the object whose timed calls must still finish.
    Spot s = spot(d, 0.0f, w0123(d), "VaultSpot", root);
    SceneObject* marker = make("BayMarker", root);
    SceneObject* vault = make("VaultScene");
    vault->set_active(false);
    s.cd->points[1] = ObjectRef(marker);
    s.cd->anim[0] = ObjectRef(vault);
    // 290 - 0 - 170 = 120, again inside the heading window.
    put(d.truck, Vec3(1.0f, 0.6f, 0.0f), 290.0f);
    ASSERT_GT(run_until([&] { return !root->active_self(); }, 3.0f), 0.0f);
    EXPECT_FALSE(d.truck->active_self());
    EXPECT_TRUE(vault->active_self());
    // The timed calls run on although the spot's object went with its root
    EXPECT_GT(run_until([&] { return !popups(d).empty(); }, 4.0f), 3.3f);
    EXPECT_EQ(popups(d), std::vector<int>({2}));
}

// Level 8: three stops, each in the group its predecessor's unhide shows; the controls list leaves the
// throttle (W3) alone, so the truck can drive on
TEST_F(ParkingTest, ThreeDropOffsInOrder) {
    Director d = start_level(8);
    ASSERT_EQ(gm().count, 1);
    // Widget 4 takes the place of widget 3, the throttle, which must keep its scale throughout.
    std::vector<SceneObject*> controls = {d.widgets[0], d.widgets[1], d.widgets[2], d.widgets[4]};
    SceneObject* root = d.level_roots[8];
    std::vector<SceneObject*> groups;
    std::vector<Spot> spots;
    std::vector<SceneObject*> props;
    for (int k = 0; k < 3; ++k) {
        groups.push_back(make("Stop" + std::to_string(k), root));
        props.push_back(make("Unload" + std::to_string(k), groups.back()));
        props.back()->set_active(false);
    }
    // A second loop is needed because each spot refers to all three groups and props, not only to
    // its own. The stops lie 100 units apart, so the truck is out of range of the other two.
    for (int k = 0; k < 3; ++k) {
        Spot s = spot(d, 0.0f, controls, "Spot" + std::to_string(k), groups[static_cast<size_t>(k)]);
        s.object->transform().set_position(Vec3(100.0f * static_cast<float>(k), 0.0f, 0.0f));
        for (int g = 0; g < 3; ++g) {
            // The slots start at an offset: stop 0 uses index 2 of camers and points and index 5
            // of anim, and stop 2 uses 4 and 7.
            s.cd->camers[static_cast<size_t>(g + 2)] = ObjectRef(groups[static_cast<size_t>(g)]);
            s.cd->anim[static_cast<size_t>(g + 5)] = ObjectRef(props[static_cast<size_t>(g)]);
            s.cd->points[static_cast<size_t>(g + 2)] = ObjectRef(groups[static_cast<size_t>(g)]);
        }
        spots.push_back(s);
    }
    groups[1]->set_active(false);
    groups[2]->set_active(false);
    const Vec3 throttle_scale = d.widgets[3]->transform().local_scale();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        put(d.truck, Vec3(100.0f * static_cast<float>(k), 0.6f, 1.0f), 270.0f);
        ASSERT_GT(run_until([&] { return frozen(d); }, 3.0f), 0.0f);
        EXPECT_TRUE(props[static_cast<size_t>(k)]->active_self());
        EXPECT_EQ(d.widgets[3]->transform().local_scale(), throttle_scale) << "the throttle is never hidden";
        // Only the first two stops release the truck, about two seconds after the freeze, and
        // raise gm().count from 1 to 2 and then to 3. The last one keeps the truck frozen and
        // leads to the dialog, so the count stays at 3.
        if (k < 2) {
            ASSERT_GT(run_until([&] { return !frozen(d); }, 2.5f), 1.9f);
            EXPECT_EQ(gm().count, k + 2);
            EXPECT_FALSE(groups[static_cast<size_t>(k)]->active_self());
            EXPECT_TRUE(groups[static_cast<size_t>(k + 1)]->active_self());
            EXPECT_EQ(d.widgets[0]->transform().local_scale(), Vec3(1.0f));
            EXPECT_TRUE(d.hud_shown());
            EXPECT_TRUE(popups(d).empty());
        }
    }
    EXPECT_GT(run_until([&] { return !popups(d).empty(); }, 2.0f), 1.4f);
    EXPECT_EQ(popups(d), std::vector<int>({2}));
    EXPECT_EQ(gm().count, 3);
}

TEST_F(ParkingTest, OutcomeStepsNeverWinOverAFailure) {
    Director d = start_level(11);
    Spot s = spot(d, 0.0f, w0123(d));
    // Out of the spot's range, so no parking progress can set an outcome and only the steps called
    // below count.
    put(d.truck, Vec3(100.0f, 0.0f, 0.0f), 0.0f);
    gm().gameover = true;
    for (const char* step : {"wait", "complete", "wait1", "wait2"}) {
        SCOPED_TRACE(step);
        call_method(*s.cd, step);
        EXPECT_TRUE(popups(d).empty());
    }
}

TEST_F(ParkingTest, OutcomeStepsUnderAStopFlag) {
    {
        // Paused: wait1 declines; wait claims the win and asks for the dialog
        Director d = start_level(11);
        Spot s = spot(d, 0.0f, w0123(d));
        put(d.truck, Vec3(100.0f, 0.0f, 0.0f), 0.0f);
        gm().pause = true;
        // wait1 has to be called first: it must leave check1 at 0, whereas wait then moves it to
        // 2.
        s.cd->wait1();
        EXPECT_EQ(gm().check1, 0);
        EXPECT_TRUE(popups(d).empty());
        s.cd->wait();
        EXPECT_EQ(gm().check1, 2);
    }
    TearDown();
    SetUp();
    // Makes spot() build a new bar and filling; the old pointers belong to the world that was just
    // torn down.
    bar_ = nullptr;
    // Time over already shown and a stop flag up: complete shows time over again and sets the time flag
    Director d = start_level(11);
    Spot s = spot(d, 0.0f, w0123(d));
    put(d.truck, Vec3(100.0f, 0.0f, 0.0f), 0.0f);
    gm().pause = true;
    // The value 1 means that time over was claimed earlier. complete must keep to that outcome, so
    // popup 1 appears rather than 2 and gamewin stays false.
    gm().check1 = 1;
    s.cd->complete();
    EXPECT_TRUE(gm().time);
    EXPECT_FALSE(gm().gamewin);
    EXPECT_EQ(popups(d), std::vector<int>({1}));
}

TEST_F(ParkingTest, ArrivalRadiusByLevel) {
    struct Case {
        int level;
        float distance;
        bool fires;
    };
    // Pairs on either side of a limit place the radius between 44.5 and 45.5 for level 6 and
    // between 54.5 and 55.5 for level 9. On level 3 even a distance of 1 does not count as an
    // arrival.
    const Case cases[] = {{6, 44.5f, true}, {6, 45.5f, false}, {1, 45.0f, false}, {1, 29.5f, true},
                          {9, 54.5f, true}, {9, 55.5f, false}, {3, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.distance);
        EXPECT_EQ(c.distance <= echeckingdistanc::arrival_radius(c.level), c.fires);
    }
}

TEST_F(ParkingTest, ArrivalFreezesBothShipsFadesAndOpensTheDialog) {
    Director d = start_level(6);
    SceneObject* jetty = make("Jetty");
    auto* ecd = jetty->add_component<echeckingdistanc>();
    SceneObject* ferry = make("Ferry");
    ferry->add_component<Rigidbody>()->set_use_gravity(false);
    ecd->player = ObjectRef(d.vessel);
    ecd->ship = {ObjectRef(ferry)};
    ecd->fadeImg = ObjectRef(d.fade);
    // The jetty stays at the origin, so 46 is just outside the level 6 radius and 44 just inside;
    // the first position shows that nothing fires early.
    put(d.vessel, Vec3(0.0f, 0.0f, 46.0f), 0.0f);
    frames(2);
    EXPECT_FALSE(ecd->check);
    float t = gm().timer;
    put(d.vessel, Vec3(0.0f, 0.0f, 44.0f), 0.0f);
    frames(1);
    EXPECT_TRUE(ecd->check);
    EXPECT_TRUE(d.vessel_body()->is_kinematic());
    // The ferry never moved into range; it is frozen because it is in the ship list.
    EXPECT_TRUE(ferry->get_component<Rigidbody>()->is_kinematic());
    EXPECT_TRUE(gm().gamewin);
    EXPECT_NEAR(gm().timer, t + 5.0f, 0.05f);
    // Ten steps out (0.15 s each), a second dark, ten steps in (0.1 s each), then the dialog in 0.5 s; each
    // wait ends on a frame
    float took = run_until([&] { return !popups(d).empty(); }, 6.0f);
    // The parts add up to 10 x 0.15 + 1 + 10 x 0.1 + 0.5 = 4 seconds. The wide tolerance is for
    // the many short waits, each rounded up to a whole frame.
    EXPECT_NEAR(took, 4.0f, 0.3f);
    EXPECT_EQ(popups(d), std::vector<int>({2}));
    EXPECT_FALSE(d.fade->active_self());
    EXPECT_FALSE(d.hud_shown()) << "the ship controls were put away in the dark";
}

} // namespace
} // namespace th::test
