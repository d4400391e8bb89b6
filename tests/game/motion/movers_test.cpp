/*
 * Drives the scenery behaviours on a headless engine and compares where they are with values
 * worked out from their delays, distances and speeds. Time passes in frames of 1/60 s, so the
 * timing tolerances allow for a few frames of error. The level and a behaviour's fields are set
 * before its creation step, since some motions start from there. Table-driven tests rebuild the
 * whole fixture for each row, and object pointers from an earlier row must not be used after that.
 */
#include <algorithm>
#include <cmath>

#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/tween/tween_service.h"

#include "game/motion/animation_drop_garbage.h"
#include "game/motion/boas.h"
#include "game/motion/carmove2.h"
#include "game/motion/carsmove1.h"
#include "game/motion/cartrye.h"
#include "game/motion/cyclemove.h"
#include "game/motion/finish_move.h"
#include "game/motion/jack.h"
#include "game/motion/jack1.h"
#include "game/motion/loopro.h"
#include "game/motion/looproat.h"
#include "game/motion/looproat1.h"
#include "game/motion/move.h"
#include "game/motion/move_too.h"
#include "game/motion/movetrye.h"
#include "game/motion/ok.h"
#include "game/motion/stop_rotation.h"
#include "game/motion/tyre_rotation.h"
#include "game/motion/updown.h"

#include "tests/game/motion/motion_fixture.h"

namespace th::test {
namespace {

// `fmod` keeps the sign and leaves a value between -360 and 360, so one shift is enough to land in
// (-180, 180]: 350 becomes -10, and -180 becomes 180.
float wrap(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
// Compares the wrapped difference, so 290 and -70 count as equal; Euler angles read back from a
// transform may come in either form.
bool angle_near(float a, float b, float tol = 0.05f) {
    return std::fabs(wrap(a - b)) < tol;
}
// The object's local rotation is that of the Euler angles, within `tol` degrees (any angle, any axis)
bool turned_to(const SceneObject* o, const Vec3& euler, float tol = 0.5f) {
    Quat want = quat_from_euler(euler);
    // The leftover rotation between wanted and actual has angle 0 when they agree. Comparing Euler
    // angles would not do here, since an x angle past 90 degrees, such as the bin lid's -103, can
    // read back as a different triple.
    return glm::degrees(glm::angle(glm::inverse(want) * o->transform().local_rotation())) < tol;
}

class MoverTest : public MotionTest {};

// Every two-leg mover and its values on the levels that differ: where each leg goes, after what delay and
// how fast, and that the swing goes on for ever
TEST_F(MoverTest, TwoLegMoversSwingBetweenTheirTargetsOnEachLevel) {
    struct Case {
        const char* type;
        int level;
        bool rotates; // x angle instead of y position
        float out, delay, speed, back;
    };
    const Case cases[] = {
        {"jack", 1, false, -0.5f, 0.5f, 3.0f, -1.4f},    {"jack", 3, false, -0.5f, 0.5f, 3.0f, -1.45f},
        {"jack", 7, false, -0.5f, 0.5f, 3.0f, -1.4f},    {"jack1", 1, false, -0.5f, 0.3f, 3.0f, -1.25f},
        {"jack1", 3, false, -0.5f, 0.3f, 3.0f, -1.25f},  {"jack1", 6, false, -0.2f, 0.2f, 3.0f, -1.3f},
        {"jack1", 7, false, 0.7f, 0.2f, 3.0f, -0.2f},    {"jack1", 12, false, -0.5f, 0.3f, 3.0f, -1.25f},
        {"loopro", 1, false, 12.75f, 2.0f, 2.0f, 9.12f}, {"looproat", 1, true, -20.0f, 0.5f, 55.0f, -70.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " on level " + std::to_string(c.level));
        // gtest has already run SetUp, so each row closes the open fixture and starts a new one;
        // the last is left to gtest's own TearDown.
        TearDown();
        SetUp();
        gm().i_CurrentLevel = c.level;
        world().begin_batch();
        SceneObject* o = make("Mover");
        o->add_component(c.type);
        world().end_batch();
        auto value = [&] {
            return c.rotates ? o->transform().local_euler_angles().x : o->transform().local_position().y;
        };
        auto at = [&](float target) {
            // One frame moves a mover by 2/60 to 3/60 units, far more than 1e-3, so this check
            // relies on a leg stopping exactly on its target.
            return c.rotates ? angle_near(value(), target) : std::fabs(value() - target) < 1e-3f;
        };
        // The object starts at 0, so the first leg is |out| long. For jack on level 1 that is 0.5
        // + 0.5 / 3 = 0.667 s, then 0.9 / 3 = 0.3 s back, and 0.5 + 0.3 = 0.8 s to go out again.
        float expect_out = c.delay + std::fabs(c.out) / c.speed;
        float t_out = seconds_until([&] { return at(c.out); }, 30.0f);
        EXPECT_NEAR(t_out, expect_out, 0.05f);
        float expect_back = std::fabs(c.back - c.out) / c.speed;
        float t_back = seconds_until([&] { return at(c.back); }, 30.0f);
        EXPECT_NEAR(t_back, expect_back, 0.05f) << "the return leg starts at once";
        float t_again = seconds_until([&] { return at(c.out); }, 30.0f);
        EXPECT_NEAR(t_again, c.delay + std::fabs(c.out - c.back) / c.speed, 0.05f) << "and it swings on";
    }
}

TEST_F(MoverTest, AJackReadsTheLevelEachTimeALegStarts) {
    gm().i_CurrentLevel = 1;
    jack* j = place<jack>("Jack");
    run_for(0.6f); // the outbound leg ends at 0.5 + 0.5 / 3 s
    EXPECT_LT(j->transform().local_position().y, -0.2f);
    // The level changes in mid-leg, at about y = -0.3: after the outbound leg has started on level
    // 1 and before the return leg picks its target.
    gm().i_CurrentLevel = 3;
    float lowest = 0.0f;
    seconds_until(
        [&] {
            lowest = std::min(lowest, j->transform().local_position().y);
            return j->transform().local_position().y > -0.6f && lowest < -1.0f;
        },
        5.0f);
    EXPECT_NEAR(lowest, -1.45f, 1e-3f) << "level 3's return target, read when the leg started";
}

TEST_F(MoverTest, LooproatOneRisesInALoopAndSwingsOnlyWhenAsked) {
    looproat1* m = place<looproat1>("Lift");
    run_for(2.0f);
    EXPECT_NEAR(m->transform().local_position().y, 2.0f, 0.05f);
    EXPECT_TRUE(angle_near(m->transform().local_euler_angles().x, 0.0f)) << "no swing of its own";
    run_for(2.5f);
    EXPECT_LT(m->transform().local_position().y, 1.0f) << "the loop starts again from the bottom";
    m->startMoving();
    // The swing waits 0.5 s and needs 100 / 55 s for its 100 degrees. Stopping 0.02 s early reads
    // it before it can turn back; that costs about 1.1 degrees, within the tolerance of 2.
    run_for(0.5f + 100.0f / 55.0f - 0.02f);
    EXPECT_TRUE(turned_to(&m->object(), {-100, 0, 0}, 2.0f));
}

TEST_F(MoverTest, TheFinishBannerSlidesLeftAndRightEveryTwoSeconds) {
    FinishMove* f = place<FinishMove>("Banner");
    run_for(2.0f);
    // The next leg's timed call and the tween's end fall on the same moment: either may come first
    EXPECT_NEAR(f->transform().local_position().x, -3.5f, 0.15f);
    run_for(1.0f);
    EXPECT_NEAR(f->transform().local_position().x, 0.0f, 0.2f);
    run_for(1.0f);
    EXPECT_NEAR(f->transform().local_position().x, 3.5f, 0.15f);
    run_for(2.0f);
    EXPECT_NEAR(f->transform().local_position().x, -3.5f, 0.15f);
}

// The drives re-request one looping tween every frame: it must keep running, not restart
TEST_F(MoverTest, LoopingDrivesKeepOneTweenGoing) {
    struct Case {
        const char* type;
        int level;
        const char* object;
        float z, duration;
        bool ping_pong;
    };
    const Case cases[] = {
        {"carmove2", 1, "Car_7", 210.0f, 25.0f, false},
        {"carsmove1", 5, "Car_6", 460.5f, 15.0f, false},
        {"CYCLEMOVE", 1, "Model_Truck", 208.0f, 90.0f, false},
        {"move", 1, "arrow1", -180.0f, 1.0f, true},
        {"move", 2, "arrow2", 99.0f, 1.0f, true},
        {"move", 3, "arrow3", -415.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " on level " + std::to_string(c.level));
        TearDown();
        SetUp();
        gm().i_CurrentLevel = c.level;
        SceneObject* target = make(c.object);
        SceneObject* driver = make("Driver");
        driver->add_component(c.type);
        run_for(c.duration / 2.0f);
        EXPECT_NEAR(target->transform().local_position().z, c.z / 2.0f, std::fabs(c.z) * 0.01f);
        // One frame short of the end, so a loop does not wrap before it is read
        frames(static_cast<int>(c.duration * 30.0f + 0.5f) - 1);
        // For an arrow this is frame 59 of 60, so a target of -180 has only reached -177; the 2 %
        // tolerance of 3.6 covers the missing step.
        EXPECT_NEAR(target->transform().local_position().z, c.z, std::fabs(c.z) * 0.02f) << "reaches its end";
        run_for(c.duration / 2.0f + 1.0f / 60.0f);
        // Half way either way: back down a ping-pong, or half way up a fresh loop
        EXPECT_NEAR(target->transform().local_position().z, c.z / 2.0f, std::fabs(c.z) * 0.02f)
            << (c.ping_pong ? "and comes back" : "and starts again from the start");
    }
}

TEST_F(MoverTest, LevelBoundMoversDoNothingOnOtherLevels) {
    for (int level : {4, 5, 12}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        gm().i_CurrentLevel = level;
        SceneObject* arrow = make("arrow1");
        make("Arrows")->add_component<move>();
        updown* u = place<updown>("Float");
        run_for(1.0f);
        EXPECT_FLOAT_EQ(arrow->transform().local_position().z, 0.0f);
        EXPECT_FALSE(tweens().has_tween(u->object())) << "updown acts on levels 2 and 11 only";
    }
    for (int level : {2, 11}) {
        TearDown();
        SetUp();
        gm().i_CurrentLevel = level;
        updown* u = place<updown>("Float");
        run_for(0.05f);
        // 0.003 units a second over 3 frames is only 0.00015, so the tolerance has to be as small
        // as 1e-5 for the check to tell motion from rest.
        EXPECT_NEAR(u->transform().local_position().y, 0.003f * 0.05f, 1e-5f) << level;
    }
}

TEST_F(MoverTest, MoveTooReadsItsValueAsTimeOrSpeed) {
    moveTOO* by_time = place<moveTOO>("ByTime", [](moveTOO& m) {
        m.axis = "y";
        m.value = 90.0f;
        m.timeOrSpeed = "time";
        m.ThatValueTime = 2.0f;
        m.delay = 0.5f;
    });
    // Same value and number as above, read differently: 90 degrees in 2 s is at 45 one second
    // after the delay, while 2 degrees a second gives 3 after 1.5 s.
    moveTOO* by_speed = place<moveTOO>("BySpeed", [](moveTOO& m) {
        m.axis = "y";
        m.value = 90.0f;
        m.timeOrSpeed = "speed";
        m.ThatValueTime = 2.0f;
    });
    run_for(1.5f);
    EXPECT_NEAR(by_time->transform().local_euler_angles().y, 45.0f, 0.5f) << "half of 2 s after the delay";
    EXPECT_NEAR(by_speed->transform().local_euler_angles().y, 3.0f, 0.1f) << "2 degrees per second";
    moveTOO* bad = place<moveTOO>("Bad", [](moveTOO& m) { m.axis = "w"; });
    EXPECT_FALSE(tweens().has_tween(bad->object()));
    EXPECT_TRUE(logged("axis 'w'"));
}

TEST_F(MoverTest, WheelsAndSpinnersTurnAtTheirRates) {
    cartrye* fast = place<cartrye>("Tyre");
    MOVETRYE* slow = place<MOVETRYE>("SlowTyre");
    TyreRotation* tyre = place<TyreRotation>("Wheel");
    StopRotation* stop = place<StopRotation>("Sign");
    // 0.2 s keeps each x angle below 90 degrees, where it can be read back directly. The rates
    // come out at -300, -35 and 180 degrees a second about x, and 180 about y for the sign.
    run_for(0.2f);
    EXPECT_TRUE(angle_near(fast->transform().euler_angles().x, -60.0f, 0.5f));
    EXPECT_TRUE(angle_near(slow->transform().euler_angles().x, -7.0f, 0.2f));
    EXPECT_TRUE(angle_near(tyre->transform().local_euler_angles().x, 36.0f, 0.5f));
    EXPECT_TRUE(angle_near(stop->transform().local_euler_angles().y, 36.0f, 0.5f));
}

TEST_F(MoverTest, BinLidsOpenOneAfterTheOther) {
    SceneObject* lid1 = make("dhakan1");
    SceneObject* lid2 = make("dhakan2");
    place<animation_drop_garbage>("Bin");
    EXPECT_TRUE(turned_to(lid2, {90, 0, 0}));
    run_for(5.12f);
    EXPECT_TRUE(turned_to(lid1, {-103, 0, 0}));
    EXPECT_TRUE(turned_to(lid2, {90, 0, 0})) << "the second waits its delay";
    run_for(6.2f);
    EXPECT_TRUE(turned_to(lid2, {-161, 0, 0}));
    EXPECT_TRUE(turned_to(lid1, {-103, 0, 0})) << "nothing follows";
}

TEST_F(MoverTest, BoasShowsItsPartWhileTheCarGoesAtLeastThree) {
    SceneObject* car = make("Car");
    car->add_component<Rigidbody>();
    auto* v = car->add_component<VehicleController>();
    SceneObject* wake = make("Wake", car);
    boas* b = place<boas>("Boas", [&](boas& x) {
        x.car = ObjectRef(car);
        x.part = ObjectRef(wake);
    });
    EXPECT_EQ(boas::instance.get(), b);
    for (auto [speed, shown] : {std::pair{0.0f, false}, {2.9f, false}, {3.0f, true}, {40.0f, true}}) {
        v->set_current_speed(speed);
        ASSERT_NEAR(v->current_speed(), speed, 1e-3f);
        // Called directly instead of through a frame, so nothing else changes the car's speed
        // between setting it and the check. 2.9 and 3.0 bracket the threshold, which is inclusive.
        b->update();
        EXPECT_EQ(wake->active_self(), shown) << speed;
    }
}

TEST_F(MoverTest, OkEndHidesItsFiveObjects) {
    std::vector<SceneObject*> shown;
    ok* o = place<ok>("Ok", [&](ok& x) {
        for (int k = 0; k < 5; ++k) {
            // The five objects are created inside `setup`, so they are in `trye` before the
            // behaviour's creation step runs.
            shown.push_back(make("T" + std::to_string(k)));
            x.trye.emplace_back(shown.back());
        }
    });
    o->end();
    for (SceneObject* s : shown)
        EXPECT_FALSE(s->active_self());
}

} // namespace
} // namespace th::test
