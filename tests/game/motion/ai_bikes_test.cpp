/*
 * Two computer drivers, bikeAI1 and bikeAIv2, are run along a course of points that an AIpts
 * object publishes for them. Reaching a point cuts the throttle, sets the steering and advances
 * the point index; matching that point's yaw snaps the heading and starts a stepped return to
 * speed. Separate periodic checks react to a bike that has not moved. Except in the last test the
 * bike's controller is disabled, so changes of heading come from the driver or the test, and
 * events can be placed by frame count.
 */
#include <cmath>

#include "engine/core/random.h"
#include "engine/kits/bike/bike.h"

#include "game/motion/ai_pts.h"
#include "game/motion/bike_ai1.h"
#include "game/motion/bike_ai_v2.h"

#include "tests/game/motion/motion_fixture.h"

namespace th::test {
namespace {

class AiBikeTest : public MotionTest {
protected:
    // The published course outlives a single world, so it is reset before and after each test;
    // otherwise a driver could pick up the points of an earlier one. The fixed seed makes the
    // random throttle, power and speed draws repeatable.
    void SetUp() override {
        MotionTest::SetUp();
        AIpts::reset_published();
        random().seed(7);
    }
    void TearDown() override {
        AIpts::reset_published();
        MotionTest::TearDown();
    }

    struct Point {
        Vec3 at;
        float yaw;
        const char* tag;
    };
    // The course, published by its AIpts
    void course(const std::vector<Point>& points, float radius = 12.0f) {
        std::vector<SceneObject*> made;
        for (size_t k = 0; k < points.size(); ++k) {
            SceneObject* p = make("P" + std::to_string(k));
            p->transform().set_position(points[k].at);
            // The yaw is the heading a bike should leave the point with, not the direction it
            // arrives from.
            p->transform().set_euler_angles(Vec3(0, points[k].yaw, 0));
            p->set_tag(points[k].tag);
            made.push_back(p);
        }
        place<AIpts>("AIpts", [&](AIpts& a) {
            a.distanceFindFromPoint = radius;
            a.time_to_recover_MIN = 3.0f;
            a.time_to_recover_MAX = 6.0f;
            for (SceneObject* p : made)
                a.AI_points_give.emplace_back(p);
        });
    }
    // A bike standing still (its controller switched off) so the driver alone acts
    template <class D> D* bike(const Vec3& at, float yaw) {
        // Call course() first: the second driver takes its arrival radius at creation, so a course
        // published later would come too late for it.
        world().begin_batch();
        SceneObject* o = make("Bike");
        o->transform().set_position(at);
        o->transform().set_euler_angles(Vec3(0, yaw, 0));
        o->add_component<BikeController>()->set_enabled(false);
        D* d = o->add_component<D>();
        world().end_batch();
        return d;
    }
    static float yaw_of(const Behaviour& b) { return b.transform().euler_angles().y; }
};

// Reaching a tagged point: slow down, steer the tagged way, move on to the next point; once the yaw matches the
// point's, snap to it exactly and speed up through the straightening steps
TEST_F(AiBikeTest, TheFirstDriverTurnsTheTaggedWaySnapsAndSpeedsUp) {
    struct Case {
        const char* tag;
        float steer; // after reaching the point (0.37: left as it was)
    };
    for (const Case& c :
         {Case{"turn_left", -1.0f}, Case{"turn_right", 1.0f}, Case{"turn_straight", 0.37f}, Case{"Untagged", 0.37f}}) {
        SCOPED_TRACE(c.tag);
        TearDown();
        SetUp();
        // The first point is 5 units from the bike, inside both the initial radius of 25 and the
        // published 12. The second is about 100 away, so just one arrival can happen.
        course({{{0, 0, 5}, 90.0f, c.tag}, {{100, 0, 5}, 180.0f, "turn_right"}});
        bikeAI1* d = bike<bikeAI1>({0, 0, 0}, 10.0f);
        BikeController* bc = d->controller();
        EXPECT_GE(bc->forward_acceleration, 0.68f);
        EXPECT_LE(bc->forward_acceleration, 1.1f);
        EXPECT_GE(bc->engine_power, 25.0f);
        EXPECT_LE(bc->engine_power, 35.0f);
        EXPECT_GE(bc->top_forward_speed, 35.0f);
        EXPECT_LE(bc->top_forward_speed, 50.0f);
        EXPECT_FLOAT_EQ(d->arrival_radius(), 25.0f) << "the published radius arrives 0.1 s after creation";
        // 0.37 differs from every value the driver steers with here (-1, 0 and 1), so finding it
        // later proves that the tag left the steering alone.
        bc->steer_amount = 0.37f;
        // Seven frames cover both the 0.1 s delay of the radius and the arrival on the fifth
        // frame.
        frames(7);
        EXPECT_FLOAT_EQ(d->arrival_radius(), 12.0f);
        ASSERT_TRUE(d->turning()) << "within the radius on the 5th frame";
        EXPECT_FLOAT_EQ(bc->forward_acceleration, 0.1f);
        EXPECT_FLOAT_EQ(bc->steer_amount, c.steer);
        EXPECT_EQ(d->point_index(), 1);

        // The index already names the second point, whose yaw is 180, but the turn is still
        // measured against the 90 of the point just reached. An error of 0.6 degrees keeps it
        // turning and 0.3 ends it, so the tolerance lies between them.
        d->transform().set_euler_angles(Vec3(0, 90.6f, 0));
        frames(1);
        EXPECT_TRUE(d->turning()) << "0.6 degrees off is not aligned";
        d->transform().set_euler_angles(Vec3(0, 90.3f, 0));
        frames(1);
        EXPECT_FALSE(d->turning());
        EXPECT_FLOAT_EQ(bc->steer_amount, 0.0f);
        EXPECT_NEAR(yaw_of(*d), 90.0f, 1e-3f) << "snapped exactly to the point's yaw";
        EXPECT_FLOAT_EQ(bc->forward_acceleration, 0.8f);
        // The throttle climbs in timed steps counted from the snap: 0.8 at once, 0.9 by 0.32 s,
        // and a new random value by 0.62 s.
        run_for(0.32f);
        EXPECT_FLOAT_EQ(bc->forward_acceleration, 0.9f);
        run_for(0.3f);
        EXPECT_GE(bc->forward_acceleration, 0.68f) << "a fresh random throttle";
        EXPECT_LE(bc->forward_acceleration, 1.1f);
    }
}

TEST_F(AiBikeTest, TheFirstDriverAlternatesItsStuckReactionsAndNeverCountsAStandingBike) {
    // The point is about 707 units away, far outside the radius, so no arrival disturbs the stuck
    // checks, which come every 150 frames.
    course({{{500, 0, 500}, 0.0f, "turn_left"}});
    bikeAI1* d = bike<bikeAI1>({0, 0, 0}, 10.0f);
    frames(150);
    // vold started 10 units ahead: the first check only catches up
    EXPECT_EQ(d->stuck_events(), 0);
    EXPECT_NEAR(yaw_of(*d), 10.0f, 1e-3f);
    frames(150);
    EXPECT_EQ(d->stuck_events(), 1);
    EXPECT_NEAR(yaw_of(*d), 90.0f, 1e-3f) << "1st event: 80 degrees more";
    frames(150);
    EXPECT_EQ(d->stuck_events(), 2);
    float pitch = d->transform().euler_angles().x;
    Vec3 to_point = glm::normalize(Vec3(500, 0, 500) - d->transform().position());
    // The first event left the heading at 90 degrees, while the point lies at 45, a dot product of
    // about 0.71. Passing 0.95 therefore takes a real turn toward the point.
    EXPECT_GT(glm::dot(d->transform().forward(), to_point), 0.95f) << "2nd event: re-aimed at the next point";
    (void)pitch;
    frames(150);
    EXPECT_EQ(d->stuck_events(), 3);

    // The bike stands as still as before; only the throttle differs. 600 frames span four check
    // periods, and none of them may add an event.
    d->controller()->forward_acceleration = 0.0f;
    frames(600);
    EXPECT_EQ(d->stuck_events(), 3) << "a bike with no throttle is not stuck";
}

TEST_F(AiBikeTest, TheSecondDriverTurnsByTheUnwrappedHeadingDifference) {
    // The sign of bike yaw minus point yaw decides the steering: 10 - 90 = -80 steers right, and
    // 90.5 - 90 = 0.5 is inside the 5 degree band, so the bike snaps and steers 0.
    struct Case {
        float bike_yaw, point_yaw, steer;
    };
    // 359 against 1 is +358: left, the long way round
    for (const Case& c : {Case{359.0f, 1.0f, -1.0f}, Case{10.0f, 90.0f, 1.0f}, Case{90.5f, 90.0f, 0.0f}}) {
        SCOPED_TRACE(c.bike_yaw);
        TearDown();
        SetUp();
        // The point is tagged turn_left in all the cases, including the one that expects a right
        // turn, so this driver does not take its direction from the tag.
        course({{{0, 0, 5}, c.point_yaw, "turn_left"}, {{0, 0, 400}, 0.0f, "turn_left"}});
        bikeAIv2* d = bike<bikeAIv2>({0, 0, 0}, c.bike_yaw);
        EXPECT_FLOAT_EQ(d->arrival_radius(), 12.0f) << "read at creation";
        EXPECT_LE(d->controller()->top_forward_speed, 55.0f);
        d->controller()->steer_amount = 0.5f;
        frames(5);
        // This holds for the aligned case too: unlike the first driver, this one stays in its turn
        // after the snap, until the straightening steps are over.
        ASSERT_TRUE(d->turning());
        EXPECT_EQ(d->point_index(), 1);
        if (c.steer == 0.0f) {
            EXPECT_FLOAT_EQ(d->controller()->forward_acceleration, 0.8f) << "aligned within 5 degrees at once";
            EXPECT_NEAR(yaw_of(*d), c.point_yaw, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(d->controller()->forward_acceleration, 0.1f);
        }
        EXPECT_FLOAT_EQ(d->controller()->steer_amount, c.steer);
    }
}

TEST_F(AiBikeTest, TheSecondDriverTurnsAwayWhenStuckAndEndsItsTurnAfterTheStraightening) {
    course({{{0, 0, 5}, 90.0f, "turn_left"}, {{300, 0, 0}, 0.0f, "turn_left"}});
    bikeAIv2* d = bike<bikeAIv2>({0, 0, 0}, 88.0f);
    frames(5);
    EXPECT_TRUE(d->turning());
    EXPECT_NEAR(yaw_of(*d), 90.0f, 1e-3f) << "within 5 degrees: snapped";
    frames(51);
    EXPECT_FALSE(d->turning()) << "straight3 ends the turn";
    // Frame 100 only catches up with the start; frame 200 finds the bike where it was
    frames(199 - 56);
    EXPECT_NEAR(yaw_of(*d), 90.0f, 1e-3f);
    frames(1);
    EXPECT_NEAR(yaw_of(*d), 0.0f, 1e-3f) << "not moved in 100 frames: 90 degrees less";
}

TEST_F(AiBikeTest, AZeroArrivalRadiusNeverReachesAPoint) {
    // The point is half a unit ahead, but a distance of 0.5 is not within a radius of 0. The 50
    // frames are ten times what an arrival takes in the tests above.
    course({{{0, 0, 0.5f}, 0.0f, "turn_left"}}, 0.0f);
    bikeAIv2* d = bike<bikeAIv2>({0, 0, 0}, 0.0f);
    frames(50);
    EXPECT_FALSE(d->turning());
    EXPECT_EQ(d->point_index(), 0);
}

TEST_F(AiBikeTest, TheReAimRepeatsWithinTheRecoverDelaysAndNamesThePointInTheSecondVariant) {
    course({{{0, 0, 200}, 0.0f, "turn_left"}});
    bikeAIv2* d = bike<bikeAIv2>({0, 0, 0}, 90.0f);
    // Called directly, the method aims the bike and schedules its own next run by name.
    d->dont_change_my_rot();
    EXPECT_TRUE(logs_.contains("P0"));
    // From 200 units away, an offset of 7 units turns the aim by about 2 degrees, well inside the
    // limit; the starting yaw of 90 would give 0.
    EXPECT_GT(glm::dot(d->transform().forward(), Vec3(0, 0, 1)), 0.99f) << "aimed within 7 units of the point";
    EXPECT_TRUE(scheduler().is_invoking(*d, "dont_change_my_rot"));
    // With the log emptied, a new P0 can only come from the scheduled repeat; 6.05 s is just past
    // the longest delay of 6 s.
    logs_.clear();
    run_for(6.05f);
    EXPECT_TRUE(logs_.contains("P0")) << "again within 3 to 6 s";
}

TEST_F(AiBikeTest, ARidingBikeFollowsTheCourseAndStartsOverAfterTheLastPoint) {
    // East, north, east again: no leg crosses north, where the unwrapped difference would turn the long way
    course({{{0, 0, 100}, 90.0f, "turn_right"},
            {{150, 0, 100}, 0.0f, "turn_left"},
            {{150, 0, 250}, 90.0f, "turn_right"},
            {{300, 0, 250}, 90.0f, "turn_straight"}});
    world().begin_batch();
    SceneObject* o = make("Bike");
    // The controller stays enabled here, so the bike really rides. Each of the first three points
    // has the yaw that leads to the next: from (0, 0, 100), 90 degrees runs along x to (150, 0,
    // 100).
    o->add_component<BikeController>()->turn_rate = 120.0f;
    auto* d = o->add_component<bikeAIv2>();
    world().end_batch();
    // The list starts with index 0, so five entries mean four arrivals. The closing 0 is recorded
    // on reaching the last point, within 12 units of x = 300, which is why x must exceed 280.
    std::vector<int> seen{0};
    run_until(
        [&] {
            if (seen.back() != d->point_index()) seen.push_back(d->point_index());
            return seen.size() >= 5;
        },
        60.0f);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_GT(o->transform().position().x, 280.0f);
}

} // namespace
} // namespace th::test
