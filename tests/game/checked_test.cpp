/*
 * Checks that a missing reference in the game's content is skipped with one log line naming the
 * asking behaviour and the field, while the rest of the step goes on. The first case calls the
 * typed lookups directly; the SilentSkipTest cases break one reference in a built level and run
 * the real behaviours, per frame or by a direct call. The cases count both the expected line and
 * all captured lines, so set-up output has to be cleared before the step under test. The death
 * test covers the opposite fault, a member the registry does not know, which stops the program.
 */
#include "game/gameplay/level_complete.h"
#include "game/state/checked_objects.h"
#include "game/state/dont_destroy.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

using CheckedTest = GameTest;

// Joins the captured lines for the failure messages, so a wrong count shows what was written
// instead.
std::string all(const log::Capture& logs) {
    std::string out;
    for (const log::Line& l : logs.lines())
        out += l.text + "\n";
    return out;
}

// Each miss writes one line that names the asking behaviour and the field as the registry knows it
TEST_F(CheckedTest, TypedLookupsNameTheRegisteredField) {
    Director d = build_director(world(), 1);
    frames(1);
    GameController& gc = *d.director;
    // Each reset below prepares one row of the table. The list is cut to three entries, which
    // makes index 3 the first one past the end while index 2 still works.
    gc.shipbtn.reset();
    gc.controls.resize(3);
    SoundRig rig = build_sound_rig(world());
    rig.manager->LevelFail_DS.reset();
    GameManager::Instance().go_Level4.reset();
    struct Case {
        const char* what;
        // The actions capture the locals above by reference, so they may only run inside this test
        // body.
        std::function<void()> act;
        std::string line;
    };
    const std::string who = "GameController on 'GamePlay': ";
    // A field of the asking behaviour is named bare, a field of another class gets that class in
    // front, and a list entry carries its index, even a negative one. A missing component is named
    // by its type and the object it was looked for on.
    const Case cases[] = {
        {"own field", [&] { checked::set_active(gc, &GameController::shipbtn, false); },
         who + "shipbtn is missing; skipped"},
        {"list entry past the end", [&] { checked::set_scale(gc, &GameController::controls, 3, Vec3(0.0f)); },
         who + "controls[3] is missing; skipped"},
        {"negative index", [&] { checked::entry(gc, &GameController::mapicon, -1); },
         who + "mapicon[-1] is missing; skipped"},
        {"another behaviour's field", [&] { checked::ref(gc, *rig.manager, &SoundsManager::LevelFail_DS); },
         who + "SoundsManager.LevelFail_DS is missing; skipped"},
        {"shared state", [&] { checked::set_active(gc, &GameManager::go_Level4, true); },
         who + "GameManager.go_Level4 is missing; skipped"},
        {"component", [&] { checked::body(gc, d.panel); }, who + "Rigidbody on 'Briefing' is missing; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs_.clear();
        c.act();
        EXPECT_EQ(logs_.count(c.line), 1) << all(logs_);
        // The total is checked as well as the expected line, so a second message with other words
        // also fails.
        EXPECT_EQ(logs_.lines().size(), 1u) << all(logs_);
    }
    // A reference that is there writes nothing
    logs_.clear();
    EXPECT_EQ(checked::object(gc, &GameController::truck), d.truck);
    EXPECT_EQ(checked::entry(gc, &GameController::controls, 2), d.widgets[2]);
    EXPECT_TRUE(logs_.lines().empty()) << all(logs_);
}

// The places that used to skip without a word
class SilentSkipTest : public GameTest {
protected:
    Director start_level(int level) {
        Director d = build_director(world(), level);
        frames(1);
        // Building the level and its first frame may log lines of their own. Clearing them here
        // lets the cases count from zero.
        logs_.clear();
        return d;
    }
};

TEST_F(SilentSkipTest, SteeringReportsAMissingPedalOrSliderOnce) {
    struct Case {
        const char* what;
        std::function<void(Director&)> remove;
        float held;    // the slider while frames run
        // The two counts differ because the slider position decides what the per-frame step looks
        // up: held at 0.6, a missing Brake goes unnoticed by the frames and shows only when the
        // slider is moved.
        int per_frame; // lines the per-frame step writes over many frames
        std::string line;
    };
    const std::string who = "shipconrols on 'GamePlay': ";
    const Case cases[] = {
        {"no Gas", [](Director& d) { d.widgets[2]->set_active(false); }, 0.35f, 1,
         who + "active object 'Gas' is missing; skipped"},
        {"no Brake", [](Director& d) { d.widgets[1]->set_active(false); }, 0.6f, 0,
         who + "active object 'Brake' is missing; skipped"},
        {"no slider field", [](Director& d) { d.steering->slid.reset(); }, 0.6f, 1, who + "slid is missing; skipped"},
        {"no slider on it", [](Director& d) { d.widgets[3]->remove_component(d.throttle); }, 0.6f, 1,
         who + "Slider on 'Throttle' is missing; skipped"},
        {"no first vessel", [](Director& d) { d.steering->car.reset(); }, 0.6f, 1, who + "car is missing; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to give each row a fresh world, since the row before left its level
        // broken. The pairs still match: the framework's own SetUp comes before the first and its
        // TearDown after the last.
        TearDown();
        SetUp();
        Director d = start_level(1);
        d.throttle->set_value_without_notify(c.held);
        c.remove(d);
        // However long the miss lasts, the per-frame step writes its line once
        frames(30);
        EXPECT_EQ(logs_.count(c.line), c.per_frame) << all(logs_);
        EXPECT_EQ(logs_.lines().size(), static_cast<size_t>(c.per_frame)) << all(logs_);
        // Each slider move writes it once
        logs_.clear();
        // Two rows took the slider away, so it is only moved where it is still there; in one of
        // them d.throttle names a component that was removed. The value is set without notifying,
        // so the direct call to Forwad below is the only move that counts.
        if (d.steering->slid && d.widgets[3]->get_component<Slider>()) d.throttle->set_value_without_notify(0.6f);
        d.steering->Forwad();
        EXPECT_EQ(logs_.count(c.line), 1) << all(logs_);
        EXPECT_EQ(logs_.lines().size(), 1u) << all(logs_);
    }
}

TEST_F(SilentSkipTest, FillingThePopupsWithoutAContainerIsReported) {
    Director d = start_level(1);
    d.director->popups.reset();
    d.director->popupsArrayCalling();
    EXPECT_EQ(logs_.count("GameController on 'GamePlay': popups is missing; skipped"), 1);
    EXPECT_EQ(logs_.lines().size(), 1u) << all(logs_);
    // The list keeps its five entries with nothing in the first, so code that indexes it stays in
    // range but has to check the entry.
    EXPECT_TRUE(d.director->popupsArray.size() == 5u && !d.director->popupsArray[0]);
}

TEST_F(SilentSkipTest, FillingThePopupsReportsAMissingChild) {
    Director d = start_level(1);
    // A sixth entry asks for child 5, while the container's children run from 0 to 4. The five
    // that exist are filled without a line.
    d.director->popupsArray.resize(6);
    d.director->popupsArrayCalling();
    EXPECT_EQ(logs_.count("GameController on 'GamePlay': child 5 of popups is missing; skipped"), 1);
    EXPECT_EQ(logs_.lines().size(), 1u) << all(logs_);
}

TEST_F(SilentSkipTest, ACannonballWithoutTheSeaToIgnoreSaysSo) {
    Director d = start_level(2);
    d.director->water.reset();
    SceneObject* ball = make("Projectile");
    ball->add_component<SphereCollider>();
    ball->add_component<LevelComplete>();
    SceneObject* road = make("Road");
    road->set_tag("road");
    road->add_component<BoxCollider>();
    // The hit is made by hand and passed straight to the handler, so no physics step has to bring
    // ball and road together.
    Collision c;
    c.object = road;
    ball->get_component<LevelComplete>()->on_collision_enter(c);
    EXPECT_EQ(logs_.count("LevelComplete on 'Projectile': GameController.water is missing; skipped"), 1);
    EXPECT_EQ(logs_.lines().size(), 1u) << all(logs_);
    EXPECT_TRUE(ball->destroy_pending()) << "the rest of the hit still runs";
}

TEST_F(SilentSkipTest, TheCountdownReportsItsMissingFieldsOnce) {
    struct Case {
        const char* what;
        std::function<void(Director&)> remove;
        std::string line;
    };
    const std::string who = "TimeHandler on 'TimerText': ";
    const Case cases[] = {
        {"no text", [](Director& d) { d.countdown->timer.reset(); }, who + "timer is missing; skipped"},
        {"no frame", [](Director& d) { d.countdown->time.reset(); }, who + "time is missing; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Director d = start_level(1);
        c.remove(d);
        // Sixty frames meet the same missing field over and over, and only the first may write.
        frames(60);
        EXPECT_EQ(logs_.count(c.line), 1) << all(logs_);
        EXPECT_EQ(logs_.lines().size(), 1u) << all(logs_);
        // The countdown starts at 180, so it must have lost more than 0.9 s over those frames
        // although one of its fields is gone.
        EXPECT_LT(gm().timer, 180.0f - 0.9f) << "the count goes on";
    }
}

// Naming a member the registry does not know is a fault of the code, not of content
TEST(CheckedDeathTest, AnUnregisteredMemberStopsTheProgram) {
    // This style starts the test binary afresh for the death check and runs only this test in it,
    // instead of forking a process that may already hold threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            static const bool registered = [] {
                // The static makes this run once per process. It fills the registry first, so the
                // lookup below fails on the member asked for and not on an empty registry.
                register_game_types(registry());
                return true;
            }();
            (void)registered;
            World world;
            set_current_world(&world);
            auto* music = world.create_object("Music")->add_component<DontDestroy>();
            // The run-time source is not a designer field
            checked::ref(*music, &DontDestroy::audioSource);
        },
        "not a registered field");
}

} // namespace
} // namespace th::test
