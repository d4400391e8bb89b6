/*
 * Drives a BikeController frame by frame through its input fields and checks speed, heading,
 * height and the rider's fall. BikeTest has no ground, so speed and steering can be checked on a
 * bike that stays at its starting height. BikeGroundTest adds box colliders for a quay and a ramp,
 * which must be synced into the physics world before the bike can follow them. The rider test
 * hands RiderRagdoll a shared flag through set_falling_source() and switches it on and off.
 */
#include "engine/kits/bike/bike.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include "tests/kits/kit_test_support.h"

namespace th {
namespace {

using kit_test::KitTest;

// Lets a test switch falling on and off through a plain bool while the kit reads it through the
// FallingFlag interface.
struct SharedFalling : FallingFlag {
    bool value = false;
    bool falling() const override { return value; }
};

class BikeTest : public KitTest {
protected:
    void SetUp() override {
        bike_object = world_.create_object("Bike");
        bike = bike_object->add_component<BikeController>();
        bike->engine_power = 30.0f;
        bike->top_forward_speed = 40.0f;
    }
    // The falling source is a pointer to a local of the test body, which is gone by now. Clearing
    // it here keeps a later test from reading a dead object.
    void TearDown() override { set_falling_source(nullptr); }

    SceneObject* bike_object = nullptr;
    BikeController* bike = nullptr;
};

TEST_F(BikeTest, ReachesItsTopSpeedForEachThrottle) {
    struct Case {
        const char* what;
        float throttle;
        bool shift;
        float top;
    };
    const Case cases[] = {{"full throttle", 1.0f, false, 40.0f},
                          {"half throttle", 0.5f, false, 20.0f},
                          {"the AI's overdrive 1.1 counts as full", 1.1f, false, 40.0f},
                          {"shifted", 1.0f, true, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bike->set_current_speed(0.0f);
        bike_object->transform().set_position(Vec3(0, 0, 0));
        bike->forward_acceleration = c.throttle;
        bike->shift = c.shift;
        float peak = 0.0f;
        // 240 frames are 4 s. Tracking the peak as well as the final speed shows that the bike
        // does not overshoot its top and then fall back. The distance check asks for half of what
        // 4 s at top speed would cover, which leaves room for the run-up.
        for (int i = 0; i < 240; ++i) {
            frame();
            peak = std::max(peak, bike->current_speed());
        }
        EXPECT_FLOAT_EQ(bike->current_speed(), c.top);
        EXPECT_FLOAT_EQ(peak, c.top);
        // Straight ahead along +Z, on the ground
        Vec3 p = bike_object->transform().position();
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_GT(p.z, c.top * 2.0f);
    }
}

TEST_F(BikeTest, BrakesToAStopThenReversesAndSteersOnlyWhileMoving) {
    bike->set_current_speed(40.0f);
    bike->back_acceleration = -1.0f;
    // Losing 20 units per second in 0.5 s means braking at about 40 per second squared, so the
    // remaining 20 are gone 0.5 s later and the next 0.6 s ends at or below zero.
    run_for(0.5f);
    EXPECT_NEAR(bike->current_speed(), 20.0f, 0.7f);
    run_for(0.6f);
    EXPECT_LE(bike->current_speed(), 0.0f);
    run_for(2.0f);
    EXPECT_FLOAT_EQ(bike->current_speed(), -bike->top_reverse_speed);

    // Standing still, steering does nothing
    bike->back_acceleration = 0.0f;
    bike->set_current_speed(0.0f);
    bike->coast_drag = 0.0f;
    bike->steer_amount = 1.0f;
    run_for(0.5f);
    EXPECT_NEAR(bike_object->transform().euler_angles().y, 0.0f, 1e-4f);

    // Rolling forward, full right steer turns toward +X at the turn rate
    bike->set_current_speed(10.0f);
    // With drag at 0 the speed stays at 10. 45 degrees in 0.5 s is a turn rate of 90 degrees per
    // second, an arc of radius about 6.4, which moves the bike roughly 1.9 units toward +X.
    run_for(0.5f);
    EXPECT_NEAR(bike_object->transform().euler_angles().y, 45.0f, 1.0f);
    EXPECT_GT(bike_object->transform().position().x, 0.5f);
}

TEST_F(BikeTest, RiderFallsOffWhileFallingIsSetAndIsSeatedAgainAfter) {
    SharedFalling shared;
    set_falling_source(&shared);
    bike_object->transform().set_position(Vec3(0, 1, 0));
    SceneObject* rider = world_.create_object("Rider", &bike_object->transform());
    rider->transform().set_local_position(Vec3(0, 1, -0.2f));
    auto* ragdoll = bike_object->add_component<RiderRagdoll>();
    ragdoll->rider = Ref<Transform>(&rider->transform());
    bike->set_current_speed(10.0f);
    bike->coast_drag = 0.0f;
    run_for(0.5f);
    EXPECT_FALSE(ragdoll->detached());

    shared.value = true;
    frame();
    ASSERT_TRUE(ragdoll->detached());
    EXPECT_EQ(rider->transform().parent(), nullptr);
    // The bike covered about 5 units before the fall, so a rider resting beyond z 10 was thrown
    // forward and did not just drop. Once landed, the rider must stay exactly where it lies.
    run_for(3.0f);
    EXPECT_TRUE(ragdoll->landed());
    // On the ground at the bike's base height, thrown ahead along the bike's way
    EXPECT_NEAR(rider->transform().position().y, 1.0f, 1e-4f);
    EXPECT_GT(rider->transform().position().z, 10.0f);
    Vec3 resting = rider->transform().position();
    run_for(0.5f);
    EXPECT_EQ(rider->transform().position(), resting);

    shared.value = false;
    frame();
    EXPECT_FALSE(ragdoll->detached());
    EXPECT_EQ(rider->transform().parent(), &bike_object->transform());
    // Reseating must bring back the local pose held before the fall, not the place where the rider
    // landed.
    EXPECT_NEAR(glm::length(rider->transform().local_position() - Vec3(0, 1, -0.2f)), 0.0f, 1e-5f);
    EXPECT_NEAR(rider->transform().local_euler_angles().x, 0.0f, 1e-3f);
}

// The ground under the bike: a quay top at y 4 from z -20 to 60, a ramp climbing 20 degrees from z 10 to 30, and
// nothing beyond z 60
class BikeGroundTest : public BikeTest {
protected:
    void SetUp() override {
        BikeTest::SetUp();
        ground = solid("Quay", Vec3(0, 3, 20), Vec3(20, 2, 80), Vec3(0));
        // 20 units long at 20 degrees: it rises 6.84 over its length, its top surface starts at z 10.6
        ramp = solid("Ramp", Vec3(0, 4 + 3.42f - 0.47f, 20), Vec3(6, 1, 20), Vec3(-20, 0, 0));
        // frame() runs no physics step, so the boxes just placed are handed to the physics world
        // by hand.
        physics().sync();
    }
    // The solids go while the clock, scheduler and current world are still set, because the
    // KitTest destructor clears those before world_ itself is destroyed.
    void TearDown() override {
        world_.destroy(ground);
        world_.destroy(ramp);
        world_.end_frame(0.0);
        BikeTest::TearDown();
    }
    // The position is the centre and the size is the full extent: the quay's centre y 3 and height
    // 2 put its top at y 4.
    SceneObject* solid(const std::string& name, Vec3 at, Vec3 size, Vec3 euler) {
        SceneObject* o = world_.create_object(name);
        o->transform().set_position(at);
        o->transform().set_euler_angles(euler);
        o->add_component<BoxCollider>()->set_size(size);
        return o;
    }
    SceneObject* ground = nullptr;
    SceneObject* ramp = nullptr;
};

TEST_F(BikeGroundTest, SettlesOnTheGroundClimbsTheRampAndJumpsOffIt) {
    // x -6 is on the quay, which reaches 10 to each side, but clear of the ramp, which reaches 3,
    // so the bike drops onto flat ground.
    bike_object->transform().set_position(Vec3(-6, 9, -10));
    run_for(1.5f);
    EXPECT_TRUE(bike->grounded());
    EXPECT_NEAR(bike_object->transform().position().y, 4.0f, 1e-3f) << "dropped onto the quay";

    // Up the ramp at a steady 12 units per second
    bike_object->transform().set_position(Vec3(0, 4, -5));
    bike->set_current_speed(12.0f);
    bike->coast_drag = 0.0f;
    float highest = 0.0f;
    bool pitched_up = false;
    bool flew = false;
    // 300 frames are 5 s, at most 60 units at speed 12. Starting from z -5 the run ends by z 55,
    // before the quay's end at z 60.
    for (int k = 0; k < 300; ++k) {
        frame();
        Vec3 p = bike_object->transform().position();
        highest = std::max(highest, p.y);
        // Nose up is a negative pitch, and angles read back from 0 to 360, so the ramp's -20 shows
        // as 340.
        if (p.z > 15 && p.z < 25) pitched_up |= std::fabs(bike_object->transform().euler_angles().x - 340.0f) < 1.0f;
        if (p.z > 31 && p.z < 36) flew |= !bike->grounded();
    }
    EXPECT_TRUE(pitched_up) << "nose up with the ramp";
    EXPECT_GT(highest, 10.0f) << "it climbed the ramp";
    EXPECT_TRUE(flew) << "off the top it flies";
    EXPECT_TRUE(bike->grounded());
    EXPECT_NEAR(bike_object->transform().position().y, 4.0f, 1e-3f) << "and lands on the quay";
    EXPECT_NEAR(bike_object->transform().euler_angles().x, 0.0f, 1e-3f);

    // Past the quay's end there is nothing underneath: it keeps its height
    bike_object->transform().set_position(Vec3(0, 4, 70));
    bike->set_current_speed(0.0f);
    frame();
    EXPECT_FALSE(bike->grounded());
    EXPECT_FLOAT_EQ(bike_object->transform().position().y, 4.0f);
}

TEST_F(BikeGroundTest, RidesAtItsRideHeightAndIgnoresItsOwnBodyAndTriggers) {
    // The gate surrounds the bike and its top is at y 6. As a trigger it must not count as ground,
    // so the expected height is the quay's 4 plus the ride height 0.5.
    SceneObject* gate = solid("Gate", Vec3(-6, 5, 0), Vec3(4, 2, 4), Vec3(0));
    gate->get_component<BoxCollider>()->set_trigger(true);
    bike->ride_height = 0.5f;
    bike_object->add_component<BoxCollider>()->set_size(Vec3(0.5f, 1, 1.5f));
    bike_object->add_component<Rigidbody>()->set_kinematic(true);
    bike_object->transform().set_position(Vec3(-6, 4.5f, 0));
    physics().sync();
    frame();
    EXPECT_NEAR(bike_object->transform().position().y, 4.5f, 1e-3f);
    EXPECT_TRUE(bike->grounded());
    bike->follow_ground = false;
    bike_object->transform().set_position(Vec3(-6, 8, 0));
    frame();
    EXPECT_FLOAT_EQ(bike_object->transform().position().y, 8.0f) << "ground following switched off";
    world_.destroy(gate);
}

} // namespace
} // namespace th
