/*
 * Pauses and resumes freshly built levels through the director and checks what that leaves in the
 * game state, the scene objects, the engine clock and the fake ads. Tests begin with start_level,
 * and those that depend on the mode write gm().i before calling PauseBtnUp. Resume is tested only
 * after a pause, because it has to undo one. The table tests rebuild the fixture for every row, so
 * no row inherits objects or flags from the one before. The last two tests call smaller director
 * methods directly.
 */
#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class PauseTest : public GameTest {
protected:
    Director start_level(int level) {
        store().set_int("Sound", 1);
        Director d = build_director(world(), level);
        frames(1);
        // Events recorded while the level was being built are dropped, so later counts cover only
        // what the test itself causes.
        analytics_->events.clear();
        return d;
    }
    // The director hides these controls by scaling them to zero while the objects stay active, so
    // active_self() would not tell whether they can be seen.
    static bool zero(SceneObject* o) { return o->transform().local_scale() == Vec3(0.0f); }
    static Vec3 scale(SceneObject* o) { return o->transform().local_scale(); }
};

TEST_F(PauseTest, PauseFreezesEverythingAndOpensPopupZero) {
    FakeAds ads;
    set_ads_facade(&ads);
    Director d = start_level(2);
    // Moved away from 0.35 first, so that the check below shows the pause putting the throttle
    // back.
    d.throttle->set_value(0.6f);
    d.director->PauseBtnUp();
    EXPECT_TRUE(gm().pause);
    EXPECT_TRUE(gm().b_IsDialogOpened);
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    EXPECT_TRUE(d.vessel_body()->is_kinematic());
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.35f);
    EXPECT_FALSE(d.ship_view->active_self());
    EXPECT_FALSE(d.map->active_self());
    EXPECT_TRUE(zero(d.ta));
    EXPECT_FALSE(d.hud_shown());
    EXPECT_TRUE(d.pause_button_enabled()) << "the pause leaves the button itself on";
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{0});
    EXPECT_EQ(ads.show_banner, 1);
    EXPECT_EQ(analytics_->count("GamePlay Interstitial=Pause"), 1);
    // The countdown stands still while paused
    float t = gm().timer;
    // With the time scale at 0, a whole second of frames must leave the timer exactly where it
    // was.
    run_for(1.0f);
    EXPECT_FLOAT_EQ(gm().timer, t);
}

TEST_F(PauseTest, PauseHidesTheControlsOfTheMode) {
    struct Case {
        int level;
        int mode;
        bool shipbtn, toopbtn, playerbar, topocontrol; // still shown
        bool widgets_zeroed, brake3_zeroed;
    };
    // The first four flags say what the pause leaves shown. In row {13, 1}, for example, only
    // toopbtn is hidden, widgets 0 to 3 shrink to zero and widget 4 keeps its scale. The last row
    // uses mode 5, where the pause hides none of these controls.
    const Case cases[] = {
        {1, 1, false, false, false, true, true, false},   {13, 1, true, false, true, true, true, false},
        {7, 2, false, false, false, false, false, false}, {14, 2, false, true, true, false, false, false},
        {8, 3, true, true, true, true, true, true},       {8, 5, true, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " mode " + std::to_string(c.mode));
        TearDown();
        SetUp();
        Director d = start_level(c.level);
        // All four are switched on first, so one found inactive afterwards was hidden by the pause
        // and not by the level's own setup.
        for (SceneObject* o : {d.shipbtn, d.toopbtn, d.playerbar, d.topocontrol})
            o->set_active(true);
        gm().i = c.mode;
        d.director->PauseBtnUp();
        EXPECT_EQ(d.shipbtn->active_self(), c.shipbtn);
        EXPECT_EQ(d.toopbtn->active_self(), c.toopbtn);
        EXPECT_EQ(d.playerbar->active_self(), c.playerbar);
        EXPECT_EQ(d.topocontrol->active_self(), c.topocontrol);
        // Widgets 0 to 3 are zeroed as a group. Widget 4 has its own flag because only the mode 3
        // row zeroes it.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(zero(d.widgets[static_cast<size_t>(k)]), c.widgets_zeroed) << k;
        EXPECT_EQ(zero(d.widgets[4]), c.brake3_zeroed);
    }
}

TEST_F(PauseTest, PauseAfterAFailureOnlyStopsTime) {
    FakeAds ads;
    set_ads_facade(&ads);
    Director d = start_level(1);
    // With gameover set, PauseBtnUp still stops the clock and shows the banner, but it leaves the
    // pause flag off, opens no popup and keeps the HUD.
    gm().gameover = true;
    d.director->PauseBtnUp();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    EXPECT_EQ(ads.show_banner, 1);
    EXPECT_TRUE(d.director->active_popup_indices().empty());
    EXPECT_FALSE(gm().pause);
    EXPECT_TRUE(d.hud_shown());
}

TEST_F(PauseTest, ResumeGivesBackTheControlsOfTheLevelAndMode) {
    struct Case {
        const char* what;
        int level;
        int mode;
        bool with_boas;
        bool cam1, shipbtn, toopbtn, playerbar, topocontrol; // shown after resuming
        Vec3 w0, w1, w2, w3, w4;
    };
    // Scales after resuming depend on the mode: ship rows expect 1, 1, 2, 2 and cannon rows expect
    // zero throughout. The level 8 row expects 0.8, 0, 1, 1 and 0.8, the only case here in which
    // widget 4 comes back.
    const Vec3 z{0.0f}, one{1.0f}, two{2.0f}, p8{0.8f}, hidden{0.0f};
    const Case cases[] = {
        {"L1 ship", 1, 1, false, true, false, false, false, false, one, one, two, two, hidden},
        {"L2 ship", 2, 1, false, true, false, true, false, false, one, one, two, two, hidden},
        {"L2 ship, second vessel sailing", 2, 1, true, true, false, false, false, false, one, one, two, two, hidden},
        {"L7 ship", 7, 1, false, true, false, true, true, false, one, one, two, two, hidden},
        {"L3 truck", 3, 1, false, false, false, false, false, false, one, one, two, two, hidden},
        {"L1 cannon", 1, 2, false, false, false, false, false, false, z, z, z, z, hidden},
        {"L2 cannon", 2, 2, false, false, true, false, false, true, z, z, z, z, hidden},
        {"L10 cannon", 10, 2, false, false, true, false, true, true, z, z, z, z, hidden},
        {"L8 third stage", 8, 3, false, false, false, false, false, false, p8, z, one, one, p8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Installed before start_level, because the banner count at the end includes the hide at
        // level start.
        FakeAds ads;
        set_ads_facade(&ads);
        Director d = start_level(c.level);
        // The level-2 mover, whose presence keeps the cannon button hidden on resume
        if (c.with_boas) make("Mover")->add_component("boas");
        // Zeroed by hand, so any other scale found at the end was set by the resume.
        for (SceneObject* o : d.widgets)
            o->transform().set_local_scale(Vec3(0.0f));
        gm().i = c.mode;
        d.director->PauseBtnUp();
        // Some modes leave part of these shown during a pause; mode 3, for one, keeps all four
        // buttons and bars. Hiding them here means that whatever is active later was switched on
        // by ResumeBtnUp.
        for (SceneObject* o : {d.ship_view, d.shipbtn, d.toopbtn, d.playerbar, d.topocontrol})
            o->set_active(false);
        d.director->ResumeBtnUp();
        EXPECT_EQ(d.ship_view->active_self(), c.cam1);
        EXPECT_EQ(d.shipbtn->active_self(), c.shipbtn);
        EXPECT_EQ(d.toopbtn->active_self(), c.toopbtn);
        EXPECT_EQ(d.playerbar->active_self(), c.playerbar);
        EXPECT_EQ(d.topocontrol->active_self(), c.topocontrol);
        EXPECT_EQ(scale(d.widgets[0]), c.w0);
        EXPECT_EQ(scale(d.widgets[1]), c.w1);
        EXPECT_EQ(scale(d.widgets[2]), c.w2);
        EXPECT_EQ(scale(d.widgets[3]), c.w3);
        EXPECT_EQ(scale(d.widgets[4]), c.w4);
        // Common to every mode
        EXPECT_FALSE(gm().pause);
        EXPECT_FALSE(gm().b_IsDialogOpened);
        EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
        EXPECT_TRUE(d.map->active_self());
        EXPECT_TRUE(d.hud_shown());
        EXPECT_TRUE(d.director->active_popup_indices().empty());
        EXPECT_FALSE(d.vessel_body()->is_kinematic());
        EXPECT_FALSE(d.truck_body()->is_kinematic());
        EXPECT_EQ(ads.hide_banner, 2 + 1) << "once at level start, twice on resume";
        EXPECT_TRUE(zero(d.ta)) << "the ornament stays hidden";
        // The fake lives for one round of the loop, so the facade must stop pointing to it before
        // the round ends.
        set_ads_facade(nullptr);
    }
}

TEST_F(PauseTest, ResumeCountsABoasOnlyOnceItHasBeenCreated) {
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> place; // given the mover's object, active, with no boas yet
        bool cannon_button;
    };
    auto add = [](SceneObject* o) { o->add_component("boas"); };
    // The order of adding and hiding decides the result. A boas added to an inactive object was
    // never created and doesn't count, while one created first still counts after its object is
    // hidden. Destroying it brings the cannon button back.
    const Case cases[] = {
        {"on an object never active",
         [&](SceneObject* o) {
             o->set_active(false);
             add(o);
         },
         true},
        {"created, then its object hidden",
         [&](SceneObject* o) {
             add(o);
             o->set_active(false);
         },
         false},
        {"created on an active object", [&](SceneObject* o) { add(o); }, false},
        {"created and destroyed",
         [&](SceneObject* o) {
             add(o);
             o->world().destroy(o);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Director d = start_level(2);
        c.place(make("Truck mover"));
        // A frame passes between placing the mover and the pause, so its creation or destruction
        // is over before the resume looks for it.
        frames(1);
        d.director->PauseBtnUp();
        d.director->ResumeBtnUp();
        EXPECT_EQ(d.toopbtn->active_self(), c.cannon_button);
    }
}

TEST_F(PauseTest, ResetCarLiftsTheVesselUpright) {
    Director d = start_level(1);
    d.vessel->transform().set_position(Vec3(10.0f, 5.0f, 20.0f));
    d.vessel->transform().set_euler_angles(Vec3(0.0f, 30.0f, 170.0f));
    // The vessel goes from (10, 5, 20) to (10, 7, 18): up by 2 and back by 2 along world z. All
    // rotation is cleared, the heading of 30 degrees as well as the roll of 170.
    d.director->resetcar();
    Vec3 p = d.vessel->transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.y, 7.0f, 1e-4f);
    EXPECT_NEAR(p.z, 18.0f, 1e-4f);
    Vec3 e = d.vessel->transform().euler_angles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

TEST_F(PauseTest, SmallDirectorOperations) {
    Director d = start_level(4);
    SceneObject* heli = make("HelicopterOH58(Clone)");
    // Starts kinematic, so the check below shows that camercc releases it to physics.
    heli->add_component<Rigidbody>()->set_kinematic(true);
    d.director->camercc();
    EXPECT_TRUE(d.level_roots[4]->active_self());
    EXPECT_EQ(d.vessel->transform().local_position(), Vec3(325.1f, -61.8f, 936.3f));
    EXPECT_FALSE(heli->get_component<Rigidbody>()->is_kinematic());

    d.indicate->set_active(true);
    d.director->indicat();
    EXPECT_FALSE(d.indicate->active_self());

    // The names read the other way round from the effect: EnableTimeScale stops the clock at 0 and
    // DisableTimeScale runs it at 1. The pair times1 and times11 sets the same two values.
    d.director->EnableTimeScale();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    d.director->DisableTimeScale();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
    d.director->times1();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 0.0f);
    d.director->times11();
    EXPECT_FLOAT_EQ(engine().clock().time_scale(), 1.0f);
    EXPECT_TRUE(logs_.contains("okkk"));

    float t = gm().timer;
    // Adds 10 to the timer's current value instead of setting a fixed one, hence the comparison
    // with the value read just before.
    d.director->timeing();
    EXPECT_FLOAT_EQ(gm().timer, t + 10.0f);
}

} // namespace
} // namespace th::test
