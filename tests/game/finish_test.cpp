/*
 * Drives the end of a level. A GameWin on the vessel or the truck is handed a goal volume, whose
 * name and tag, together with the level, select what happens: scene changes, waits, then a dialog
 * or a hand-over. A LevelComplete on a cannonball is handed a collision built by the test. Because
 * the handlers are called directly, their immediate effects can be checked before a frame runs;
 * later steps are reached with run_until or run_for, timed from the previous check. Flags in gm()
 * decide whether a dialog may open and which one.
 */
#include "game/combat/shiphealth.h"
#include "game/gameplay/enemy_ship_health.h"
#include "game/gameplay/level_complete.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class FinishTest : public GameTest {
protected:
    Director start_level(int level) {
        // Stored before the level is built, so the setting is in place from its first frame.
        store().set_int("Sound", 1);
        Director d = build_director(world(), level);
        frames(1);
        return d;
    }
    // A goal volume as content places it
    SceneObject* volume(const std::string& name, const std::string& tag = "MissionCollider") {
        // The name picks the finish and the tag lets it count at all; a "Finish Point" tagged
        // "Untagged" does nothing.
        SceneObject* v = make(name);
        v->set_tag(tag);
        v->add_component<BoxCollider>()->set_trigger(true);
        return v;
    }
    // Calls the trigger handler without a physics step, so the volume's position does not matter.
    static void enter(GameWin* win, SceneObject* v) { win->on_trigger_enter(*v->get_component<Collider>()); }
    // Indices seen in these tests: 0 is the pause popup, 1 time over, 2 level complete and 3 the
    // final dialog.
    static std::vector<int> popups(const Director& d) { return d.director->active_popup_indices(); }
};

TEST_F(FinishTest, FinishPointOpensTheDialogTwoSecondsLaterOnce) {
    Director d = start_level(1);
    SceneObject* goal = volume("Finish Point");
    float t = gm().timer;
    enter(d.vessel_win, goal);
    EXPECT_TRUE(gm().gamewin);
    // The latch marks this finish as used, which is what makes the second entry below do nothing.
    EXPECT_TRUE(d.vessel_win->latch(0));
    EXPECT_FALSE(d.hud_shown());
    EXPECT_FALSE(d.map->active_self());
    EXPECT_TRUE(d.follow_camera->active_self()) << "camers[0] shows with indicate 1";
    EXPECT_FALSE(d.ship_view->active_self());
    // Exact comparison works because no frame has counted down since t was read.
    EXPECT_FLOAT_EQ(gm().timer, t + 7.0f) << "the finish bonus extends the countdown";
    // The volume has no ring behaviour here: one line, and the row goes on
    EXPECT_EQ(logs_.count("GameWin on 'Model_Trucks_Flatbed': rings_collect on 'Finish Point' is missing; skipped"), 1);
    float opened = run_until([&] { return !popups(d).empty(); }, 3.0f);
    EXPECT_NEAR(opened, 2.0f, 0.05f);
    EXPECT_EQ(popups(d), std::vector<int>{2});
    // Entering again does nothing more
    engine().clock().set_time_scale(1.0f);
    // Clears the first dialog so that a second one would be visible. The clock is set to 1
    // beforehand so that game time passes in the wait below.
    d.director->offPopup();
    enter(d.vessel_win, goal);
    // Longer than the 2 s delay, so a dialog scheduled by the second entry would have opened by
    // now.
    run_for(2.5f);
    EXPECT_TRUE(popups(d).empty());
}

TEST_F(FinishTest, OtherTagsNamesAndLevelsAreIgnored) {
    Director d = start_level(1);
    enter(d.vessel_win, volume("Finish Point", "Untagged"));
    // The tag is right here, but these names belong to other levels and to the truck, so no latch
    // may be set.
    enter(d.vessel_win, volume("3complete"));
    enter(d.vessel_win, volume("2complete"));
    EXPECT_FALSE(gm().gamewin);
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(d.vessel_win->latch(k));
    EXPECT_TRUE(d.hud_shown());
}

TEST_F(FinishTest, AFinishStepUnderAStopFlagClaimsTheWin) {
    Director d = start_level(4);
    enter(d.vessel_win, volume("Finish Point"));
    // Set after the entry, so the 2 s step is already waiting and falls due while the flag is up.
    gm().pause = true;
    run_for(2.1f);
    // Paused: the claim only
    EXPECT_EQ(gm().check1, 2);
    EXPECT_TRUE(popups(d).empty());
    EXPECT_EQ(analytics_->count("GamePlay Interstitial=Level Complete"), 0);
    // The first unpaused frame opens the dialog, once
    gm().pause = false;
    // More than one frame, so a dialog or event repeated on later frames would be caught by the
    // count of 1.
    frames(3);
    EXPECT_EQ(popups(d), std::vector<int>{2});
    EXPECT_EQ(analytics_->count("GamePlay Interstitial=Level Complete"), 1);
}

TEST_F(FinishTest, AGoalReachedUnderThePausePopupOpensItsDialogAfterResume) {
    Director d = start_level(12);
    d.director->PauseBtnUp();
    ASSERT_EQ(popups(d), std::vector<int>{0});
    // This goal opens its dialog without a delay, so it competes with the pause popup straight
    // away.
    enter(d.vessel_win, volume("13complete"));
    frames(3);
    EXPECT_EQ(popups(d), std::vector<int>{0}) << "no dialog over the pause popup";
    EXPECT_EQ(gm().check1, 2);
    // Resume works and the final dialog follows
    d.director->ResumeBtnUp();
    EXPECT_FALSE(gm().pause);
    // The held dialog is opened by a frame, not by the resume call itself.
    frames(1);
    EXPECT_EQ(popups(d), std::vector<int>{3});
    EXPECT_TRUE(d.director->win_shown());
}

TEST_F(FinishTest, AFailedLevelNeverTurnsIntoAWin) {
    Director d = start_level(1);
    enter(d.vessel_win, volume("Finish Point"));
    // The failure arrives during the 2 s wait. The step must then skip the claim as well, so
    // check1 stays 0.
    gm().gameover = true;
    run_for(2.5f);
    EXPECT_TRUE(popups(d).empty());
    EXPECT_EQ(gm().check1, 0);
}

TEST_F(FinishTest, TimeOverShownFirstWinsOverALateFinish) {
    Director d = start_level(1);
    enter(d.vessel_win, volume("Finish Point"));
    gm().time = true;
    // Time over has already claimed the ending, so the finish step due at 2 s must leave the claim
    // alone and popup 1 is the one shown.
    gm().check1 = 1;
    run_for(2.1f);
    EXPECT_EQ(popups(d), std::vector<int>{1});
}

TEST_F(FinishTest, ParkingFinishOnLevelThreeOpensAtOnce) {
    Director d = start_level(3);
    enter(d.truck_win, volume("3complete"));
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_FALSE(d.stops[2]->active_self());
    // Checked without running a frame: this finish opens its dialog inside the trigger call.
    EXPECT_EQ(popups(d), std::vector<int>{2});
}

TEST_F(FinishTest, FadeFinishOnLevelTwoResumesTheListenerBeforeTheDialog) {
    Director d = start_level(2);
    enter(d.truck_win, volume("2complete"));
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_TRUE(gm().gamewin);
    // The listener is paused once the fade has run a frame, so the check cannot follow the entry
    // directly.
    frames(1);
    EXPECT_TRUE(AudioListener::pause()) << "the fade pauses the listener";
    EXPECT_TRUE(d.fade->active_self());
    // The sequence has three waits: 2.5 s until the dark step swaps the scene, 1 s until the
    // closing step, and 1.5 s until the dialog, about 5 s in all. Each is timed from the end of
    // the one before.
    float dark = run_until([&] { return !d.stops[0]->active_self(); }, 5.0f);
    EXPECT_GE(dark, 2.5f - 0.05f);
    EXPECT_LE(dark, 2.5f + 0.2f);
    float closing = run_until([&] { return d.stops[1]->active_self(); }, 3.0f);
    EXPECT_GE(closing, 1.0f - 0.05f);
    EXPECT_FALSE(d.fade->active_self());
    // The order matters: the listener has to be running again before the dialog opens 1.5 s later.
    EXPECT_FALSE(AudioListener::pause()) << "the closing step brings the listener back";
    EXPECT_EQ(d.truck->transform().local_position(), Vec3(428.0f, 4.66f, -1844.0f));
    float opened = run_until([&] { return !popups(d).empty(); }, 3.0f);
    EXPECT_NEAR(opened, 1.5f, 0.05f);
    EXPECT_EQ(popups(d), std::vector<int>{2});
}

TEST_F(FinishTest, LevelFiveFinishStopsTheCountdownAndShowsItsProps) {
    Director d = start_level(5);
    enter(d.truck_win, volume("5complete"));
    // The same flag that freezes the countdown in a cut scene, so the player loses no time during
    // the closing sequence.
    EXPECT_TRUE(d.hide->cutScene);
    EXPECT_TRUE(logs_.contains("its Level 5 Anim"));
    EXPECT_GT(run_until([&] { return !d.stops[3]->active_self(); }, 5.0f), 0.0f);
    EXPECT_GT(run_until([&] { return d.stops[5]->active_self(); }, 3.0f), 0.0f);
    EXPECT_EQ(d.truck->transform().local_position(), Vec3(428.0f, 4.66f, -1844.0f));
    EXPECT_TRUE(d.stops[4]->active_self());
    float opened = run_until([&] { return !popups(d).empty(); }, 6.0f);
    // Counted from the closing step, not from the entry, so the fade comes on top of these 5 s.
    EXPECT_NEAR(opened, 5.0f, 0.05f);
}

TEST_F(FinishTest, LevelTwelveHandsOverToTheVesselWhichFinishesTheLevel) {
    Director d = start_level(12);
    // Switched off first so that the check further down proves the hand-over turned it on.
    d.vessel_win->set_enabled(false);
    // Any value other than 0.35 would do; it makes the reset during the hand-over visible.
    d.throttle->set_value_without_notify(0.6f);
    enter(d.truck_win, volume("12complete"));
    EXPECT_EQ(d.chart[0]->get_component<MapIcon>(), nullptr) << "the truck's icon goes";
    EXPECT_EQ(d.chart[7]->get_component<MapIcon>(), nullptr);
    EXPECT_NE(d.chart[1]->get_component<MapIcon>(), nullptr);
    // Reaching this goal ends the truck's stage only, so the win flag stays down until the vessel
    // finishes.
    EXPECT_FALSE(gm().gamewin);
    // The dark step does the swap: vessel shown and placed, camera retargeted, throttle reset and
    // truck parked, all hidden by the fade.
    EXPECT_GT(run_until([&] { return !d.stops[14]->active_self(); }, 5.0f), 0.0f);
    EXPECT_FALSE(d.stops[15]->active_self());
    EXPECT_EQ(gm().cars, 0);
    EXPECT_EQ(gm().i, 1);
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.35f);
    EXPECT_TRUE(d.vessel->active_self());
    EXPECT_EQ(d.vessel->transform().local_position(), Vec3(418.4f, 5.67f, 590.0f));
    EXPECT_EQ(d.follow_camera->get_component<FollowCamera>()->target.get(), &d.vessel->transform());
    EXPECT_EQ(d.truck->transform().local_position(), Vec3(428.0f, 4.66f, -1844.0f));
    // The closing step gives control back: chart entries, the vessel's GameWin, the minimap
    // target, the HUD and the listener.
    EXPECT_GT(run_until([&] { return d.stops[16]->active_self(); }, 3.0f), 0.0f);
    EXPECT_FALSE(d.stops[8]->active_self());
    for (int k : {2, 3, 6})
        EXPECT_TRUE(d.chart[static_cast<size_t>(k)]->active_self()) << k;
    EXPECT_TRUE(d.vessel_win->enabled());
    EXPECT_EQ(d.minimap->get_target(), &d.vessel->transform());
    EXPECT_TRUE(d.hud_shown());
    EXPECT_FALSE(AudioListener::pause());
    run_for(3.0f);
    EXPECT_TRUE(popups(d).empty()) << "the hand-over only ends a stage";
    // Works only because the hand-over enabled the vessel's GameWin and left the level unwon.
    enter(d.vessel_win, volume("13complete"));
    EXPECT_EQ(popups(d), std::vector<int>{3});
}

TEST_F(FinishTest, FinishLineRollsFreezesAndOpensSixSecondsLater) {
    Director d = start_level(7);
    auto* follow = d.follow_camera->get_component<FollowCamera>();
    // Gives the camera a target, so the check that the finish clears it has something to clear.
    follow->target = Ref<Transform>(&d.vessel->transform());
    // Read before the entry because the camera is raised by 3 from wherever it stands, not to a
    // fixed height.
    float camera_y = d.follow_camera->transform().local_position().y;
    enter(d.vessel_win, volume("Finish Line"));
    EXPECT_TRUE(gm().gamewin);
    EXPECT_TRUE(d.stops[0]->active_self());
    EXPECT_TRUE(d.stops[0]->get_component<AudioSource>()->is_playing());
    EXPECT_TRUE(d.follow_camera->get_component<CameraConfiguration>()->enabled());
    EXPECT_FLOAT_EQ(d.follow_camera->transform().local_position().y, camera_y + 3.0f);
    EXPECT_FALSE(follow->target);
    EXPECT_FLOAT_EQ(follow->height, 5.0f);
    // The vessel keeps rolling at first and is frozen about 1 s later. With the 5 s after that,
    // the dialog comes about six seconds after the line.
    EXPECT_FALSE(d.vessel_body()->is_kinematic());
    run_for(1.05f);
    EXPECT_TRUE(d.vessel_body()->is_kinematic());
    float opened = run_until([&] { return !popups(d).empty(); }, 6.0f);
    EXPECT_NEAR(opened, 5.0f, 0.1f);
}

TEST_F(FinishTest, StageEndOnLevelSevenFreezesTheTruckAndClosesTheLevel) {
    Director d = start_level(7);
    enter(d.vessel_win, volume("Collider72"));
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_FALSE(d.level_roots[7]->active_self());
    EXPECT_FALSE(d.pause_btn->get_component<Renderer>()->enabled());
    EXPECT_FALSE(d.pause_button_enabled());
    // The dialog is due half a second after the entry; the extra 0.05 s is slack for whole frames.
    run_for(0.55f);
    EXPECT_EQ(popups(d), std::vector<int>{2});
    // Row 7 shares its latch: the finish point no longer runs
    d.director->offPopup();
    // A finish point normally sets the win flag, so the flag staying down shows that the shared
    // latch stopped it.
    enter(d.vessel_win, volume("Finish Point"));
    EXPECT_FALSE(gm().gamewin);
}

TEST_F(FinishTest, LiftingPositionByStage) {
    // One lifting stage: the value of gm().count with the position and yaw in degrees that hide1
    // must give the truck.
    struct Case {
        int count;
        Vec3 at;
        float yaw;
    };
    const Case cases[] = {{1, {250.0f, 0.513f, 321.57f}, 90.0f},
                          {2, {237.24f, 2.42f, 209.12f}, 180.0f},
                          {3, {250.0f, 0.513f, 323.25f}, 90.0f}};
    Director d = start_level(8);
    SceneObject* lift = make("LiftPanel");
    lift->set_active(false);
    d.truck_win->liftcontrol = ObjectRef(lift);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        gm().count = c.count;
        gm().i = 1;
        d.truck_win->hide1();
        EXPECT_EQ(gm().i, 2);
        EXPECT_EQ(d.truck->transform().local_position(), c.at);
        // Yaw is compared with a tolerance because reading Euler angles back from a rotation is
        // not exact.
        EXPECT_NEAR(d.truck->transform().local_euler_angles().y, c.yaw, 1e-2f);
        EXPECT_TRUE(lift->active_self());
        EXPECT_FALSE(d.map->active_self());
    }
    // Matches none of the three stage positions, so if count 4 moved the truck it would show.
    d.truck->transform().set_local_position(Vec3(1.0f, 2.0f, 3.0f));
    gm().count = 4;
    d.truck_win->hide1();
    EXPECT_EQ(d.truck->transform().local_position(), Vec3(1.0f, 2.0f, 3.0f));
}

// -- The cannonball's hit handler -------------------------------------------------------------------

class ProjectileTest : public FinishTest {
protected:
    SceneObject* projectile() {
        SceneObject* p = make("Projectile");
        // Without gravity the ball stays where it was made; the hits come from the test, not from
        // flight.
        p->add_component<Rigidbody>()->set_use_gravity(false);
        p->add_component<SphereCollider>();
        auto* lc = p->add_component<LevelComplete>();
        lc->Explosion = ObjectRef(explosion_template);
        return p;
    }
    SceneObject* ship(const std::string& name, const std::string& tag) {
        SceneObject* s = make(name);
        s->set_tag(tag);
        s->add_component<Rigidbody>()->set_use_gravity(false);
        s->add_component<BoxCollider>();
        return s;
    }
    static void hit(SceneObject* projectile, SceneObject* other) {
        // Fills in what the handler reads from a real contact: the other object, its collider and
        // body, and one point 1 unit above its origin. The body is null for surfaces without a
        // Rigidbody.
        Collision c;
        c.object = other;
        c.collider = other->get_component<Collider>();
        c.rigidbody = other->get_component<Rigidbody>();
        ContactPoint p;
        p.point = other->transform().position() + Vec3(0.0f, 1.0f, 0.0f);
        c.contacts.push_back(p);
        projectile->get_component<LevelComplete>()->on_collision_enter(c);
    }
    int explosions() {
        int n = 0;
        world().for_each_object([&](SceneObject& o) {
            // Spawned copies keep the template's name, so the template itself has to be left out
            // of the count.
            if (o.name() == "Boom" && &o != explosion_template) ++n;
        });
        return n;
    }
    void SetUp() override {
        FinishTest::SetUp();
        // Made after the base set-up, which prepares the world it lives in, and before
        // projectile() hands it to a ball.
        explosion_template = make("Boom");
    }
    SceneObject* explosion_template = nullptr;
};

TEST_F(ProjectileTest, OneHitOnThePirateShipWinsLevelTwoAndArmsTheHandOver) {
    Director d = start_level(2);
    SceneObject* pirate = ship("Pirate", "Projectile");
    SceneObject* ball = projectile();
    float t = gm().timer;
    hit(ball, pirate);
    // The ball is only marked for removal here, so its component and collider can still be read in
    // the checks below.
    EXPECT_TRUE(ball->destroy_pending());
    EXPECT_TRUE(ball->get_component<LevelComplete>()->shipDistroy);
    EXPECT_TRUE(logs_.contains("ok"));
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FLOAT_EQ(gm().timer, t + 5.0f);
    EXPECT_FALSE(pirate->get_component<BoxCollider>()->enabled());
    EXPECT_EQ(explosions(), 1);
    EXPECT_FALSE(d.hud_shown()) << "ship mode hides the controls";
    EXPECT_TRUE(d.hide->fir);
    // The ball and the water must no longer collide with each other, even though the ball is on
    // its way out.
    EXPECT_TRUE(physics().is_ignoring(*ball->get_component<Collider>(), *d.water->get_component<Collider>()));
}

TEST_F(ProjectileTest, ALateBallInShipModeOnTheDuelLevelsOnlyGoesAway) {
    for (int level : {7, 10}) {
        SCOPED_TRACE(level);
        // Rebuilds the fixture by hand so that the second level starts from a fresh world. The
        // framework's own set-up and tear-down still pair up, since it sets up before the body and
        // tears down after it.
        TearDown();
        SetUp();
        Director d = start_level(level);
        gm().i = 1;
        for (const char* tag : {"Projectile", "Projectile1"}) {
            SceneObject* ball = projectile();
            float t = gm().timer;
            hit(ball, ship(std::string("Ship") + tag, tag));
            EXPECT_TRUE(ball->destroy_pending()) << tag;
            // The timer is the sign that a hit scored, so an unchanged value shows that the ball
            // was merely removed.
            EXPECT_FLOAT_EQ(gm().timer, t) << tag;
        }
        EXPECT_TRUE(d.hud_shown());
        EXPECT_FALSE(d.hide->fir);
        EXPECT_FALSE(gm().gamewin);
    }
}

TEST_F(ProjectileTest, ThreeCannonHitsSinkEachDuelShip) {
    Director d = start_level(7);
    gm().i = 2;
    SceneObject* first = ship("passangership1", "Projectile");
    SceneObject* second = ship("passangership2", "Projectile1");
    // The duel's own health behaviours, each with its bar
    auto health = [&](SceneObject* s) {
        SceneObject* bar = make(s->name() + "Bar");
        auto* h = s->add_component<shiphealth>();
        // The bar is linked before the first hit because the checks read the health through its
        // fill.
        h->bar = Ref<Image>(bar->add_component<Image>());
        return h;
    };
    shiphealth* h1 = health(first);
    shiphealth* h2 = health(second);
    for (int k = 0; k < 3; ++k)
        hit(projectile(), first);
    EXPECT_EQ(gm().enemy, 1);
    EXPECT_LE(h1->health_bar_fill(), 0.0f);
    EXPECT_FALSE(first->get_component<BoxCollider>()->enabled());
    // Read after the first ship has sunk, so the 15 s below come from the second ship alone: 3
    // hits of 5 s.
    float t = gm().timer;
    for (int k = 0; k < 3; ++k)
        hit(projectile(), second);
    EXPECT_EQ(gm().enemy, 2);
    EXPECT_LE(h2->health_bar_fill(), 0.0f);
    EXPECT_FLOAT_EQ(gm().timer, t + 15.0f) << "each hit on the second ship adds 5 s";
    // One explosion for each ship sunk, not one for each of the six hits.
    EXPECT_EQ(explosions(), 2);
}

TEST_F(ProjectileTest, WaterAndRoadsSwallowTheBall) {
    Director d = start_level(2);
    for (const char* tag : {"water", "road"}) {
        SceneObject* ball = projectile();
        SceneObject* surface = make(std::string("Surface") + tag);
        surface->set_tag(tag);
        // No Rigidbody is added, so the handler must cope with a collision whose body is null.
        surface->add_component<BoxCollider>();
        hit(ball, surface);
        EXPECT_TRUE(ball->destroy_pending()) << tag;
    }
    EXPECT_FALSE(gm().gamewin);
}

} // namespace
} // namespace th::test
