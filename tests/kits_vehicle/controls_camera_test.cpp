// The on-screen pedals and steering controls, the follow camera and its alternative views.
#include <gtest/gtest.h>

#include "engine/core/camera.h"
#include "engine/ui/pointer_event.h"

#include "tests/kits_vehicle/vehicle_test_support.h"

namespace th::vehicle_test {
namespace {

TEST_F(VehicleTest, PedalRampsWhilePressedAndFallsWhenReleased) {
    PointerEvent touch;
    gas_->on_pointer_down(touch);
    EXPECT_TRUE(gas_->pressed);
    // The pedal rises by 2 per second: 0.25 s gives 0.5, and full input takes half a second.
    run(0.25f);
    EXPECT_NEAR(gas_->input, 0.5f, 0.05f);
    run(0.5f);
    EXPECT_EQ(gas_->input, 1.0f);
    gas_->on_pointer_up(touch);
    EXPECT_FALSE(gas_->pressed);
    // Release is twice as fast, 4 per second: 1 - 4 * 0.125 = 0.5.
    run(0.125f);
    EXPECT_NEAR(gas_->input, 0.5f, 0.05f);
    run(0.5f);
    EXPECT_EQ(gas_->input, 0.0f);

    // Paused: the ramp stands still
    gas_->press();
    // With a time scale of 0 the frames still run but no game time passes, so a held pedal gains
    // nothing.
    clock_.set_time_scale(0.0f);
    run(1.0f);
    EXPECT_EQ(gas_->input, 0.0f);
}

TEST_F(VehicleTest, ThePressedFlagDrivesEvenWhenTheGameZeroesTheInput) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 30.0f);
    // Sets the flag directly, without press() or a pointer event. With the input zeroed before
    // each frame, the ramp can add only about 2 / 60 = 0.033, so the flag itself has to drive the
    // vessel.
    gas_->pressed = true;
    for (int i = 0; i < 10 * 60; ++i) {
        // What the throttle binding does on every slider move: input = speed / 100, rounded down
        gas_->input = 0.0f;
        frame();
    }
    EXPECT_GT(v->current_speed(), 25.0f);
}

TEST_F(VehicleTest, SteerControlsSumTheirDirectionsFromTheirNames) {
    // "Left" in the name gives -1 and "Right" gives +1. "Wheel" has neither, so its direction is
    // set by hand.
    auto* left = world_.create_object("SteerLeft")->add_component<SteerControl>();
    auto* right = world_.create_object("RightButton")->add_component<SteerControl>();
    auto* custom = world_.create_object("Wheel")->add_component<SteerControl>();
    custom->direction = 0.5f;
    PointerEvent touch;
    left->on_pointer_down(touch);
    run(0.5f);
    EXPECT_EQ(SteerControl::total(), -1.0f);
    right->on_pointer_down(touch);
    run(0.5f);
    EXPECT_EQ(SteerControl::total(), 0.0f);
    left->on_pointer_up(touch);
    custom->press();
    run(0.5f);
    // The right button gives 1 and the wheel 0.5; the sum of 1.5 is limited to 1.
    EXPECT_EQ(SteerControl::total(), 1.0f);
    right->set_enabled(false);
    // No frame runs in between: a disabled control drops out of the total at once, leaving the
    // wheel's 0.5.
    EXPECT_EQ(SteerControl::total(), 0.5f);

    // The player's vessel turns with them
    right->set_enabled(true);
    right->press();
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 30.0f);
    gas_->press();
    run(3.0f);
    EXPECT_GT(v->inputs().steer, 0.9f);
    EXPECT_GT(v->transform().euler_angles().y, 10.0f);
    // A right turn increases the yaw. The upper bound also rules out a left turn reported as an
    // angle just under 360.
    EXPECT_LT(v->transform().euler_angles().y, 180.0f);
}

TEST_F(VehicleTest, FollowCameraSettlesBehindAndAboveItsTarget) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 40.0f);
    SceneObject* cam_object = marker("Camera", Vec3(30, 10, 30));
    auto* follow = cam_object->add_component<FollowCamera>();
    follow->target = Ref<Transform>(&v->transform());
    follow->distance = 10.0f;
    follow->height = 3.0f;
    // The camera starts about 50 units from its place behind the ship, too far to glide there in a
    // tenth of a second.
    run(0.1f);
    // A new target: the camera jumps into place
    Vec3 behind = v->transform().position() - v->transform().forward() * 10.0f + Vec3(0, 3, 0);
    EXPECT_NEAR(glm::distance(cam_object->transform().position(), behind), 0.0f, 0.5f);

    // Drive in a curve; the camera trails and catches up once the turn ends
    gas_->press();
    // With the pedals switched off, the inputs set by hand below stay in force. The third value is
    // the steering: 1 for the curve, then 0 to run straight.
    v->use_pedals = false;
    v->set_inputs(DriveInput{1.0f, 0.0f, 1.0f});
    run(2.0f);
    v->set_inputs(DriveInput{1.0f, 0.0f, 0.0f});
    run(6.0f);
    const Transform& ship = v->transform();
    Vec3 offset = cam_object->transform().position() - ship.position();
    // Height is taken out so that the distance of 10 is measured along the ground; the height of 3
    // is checked separately.
    Vec3 flat_offset(offset.x, 0, offset.z);
    EXPECT_NEAR(glm::length(flat_offset), 10.0f, 0.5f);
    EXPECT_NEAR(offset.y, 3.0f, 0.3f);
    Vec3 flat_forward = glm::normalize(Vec3(ship.forward().x, 0, ship.forward().z));
    // Exactly behind gives -1; -0.97 allows about 14 degrees to either side.
    EXPECT_LT(glm::dot(glm::normalize(flat_offset), flat_forward), -0.97f) << "behind, not beside";
    Vec3 look = glm::normalize(ship.position() - cam_object->transform().position());
    EXPECT_GT(glm::dot(cam_object->transform().forward(), look), 0.999f);

    // No target: it stays put
    follow->target.reset();
    // The ship still has full throttle, so a camera that kept following would move during the next
    // second.
    Vec3 parked = cam_object->transform().position();
    run(1.0f);
    EXPECT_EQ(cam_object->transform().position(), parked);
}

TEST_F(VehicleTest, CameraConfigurationSwitchesTheViewAndGivesItBack) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 40.0f);
    SceneObject* cam_object = marker("MainCamera", Vec3(0, 5, -10));
    // The configuration is never handed a camera: it has to find this one as the main camera and
    // reach the FollowCamera on it.
    cam_object->set_tag("MainCamera");
    cam_object->add_component<Camera>();
    auto* follow = cam_object->add_component<FollowCamera>();
    follow->target = Ref<Transform>(&v->transform());
    SceneObject* finish_view = marker("FinishView", Vec3(0, 0, 0));
    auto* config = finish_view->add_component<CameraConfiguration>();
    // Kept off while its fields are filled in, so that the switch happens with all of them set.
    config->set_enabled(false);
    config->distance = 4.0f;
    config->height = 1.5f;
    SceneObject* other = marker("Other", Vec3(20, 0, 0));
    config->target = Ref<Transform>(&other->transform());

    config->set_enabled(true);
    EXPECT_TRUE(config->applied()) << "found the main camera's follow camera";
    // No frame has run since enabling, so the new view is written to the follow camera at once.
    EXPECT_EQ(follow->distance, 4.0f);
    EXPECT_EQ(follow->height, 1.5f);
    EXPECT_EQ(follow->target.get(), &other->transform());
    run(0.5f);
    // 4 back and 1.5 up make a straight distance of about 4.27.
    EXPECT_NEAR(glm::distance(cam_object->transform().position(), other->transform().position()),
                std::sqrt(4.0f * 4.0f + 1.5f * 1.5f), 0.1f);

    config->set_enabled(false);
    // This test never set these two on the follow camera, so 10 and 3 are the values it had before
    // the switch. The target goes back to the ship as well.
    EXPECT_EQ(follow->distance, 10.0f);
    EXPECT_EQ(follow->height, 3.0f);
    EXPECT_EQ(follow->target.get(), &v->transform());
}

} // namespace
} // namespace th::vehicle_test

namespace th::vehicle_test {
namespace {

TEST_F(VehicleTest, EveryKitTypeBuildsFromItsName) {
    for (const char* name :
         {"VehicleController", "PedalControl", "SteerControl", "FollowCamera", "CameraConfiguration", "AiDriver"}) {
        const TypeDesc* type = registry().find(name);
        // These two checks end the test on failure, because the lines after them use the type and
        // call its create function.
        ASSERT_NE(type, nullptr) << name;
        ASSERT_TRUE(type->create) << name;
        EXPECT_NE(type->create(), nullptr) << name;
        EXPECT_FALSE(type->fields.empty()) << name;
    }
    // The lookups are used without a null check because the loop has already ended the test if a
    // type was not found.
    EXPECT_NE(registry().find("VehicleController")->field("top_speed"), nullptr);
    EXPECT_NE(registry().find("AiDriver")->field("waypoints"), nullptr);
    EXPECT_NE(registry().find("PedalControl")->method("press"), nullptr);
}

} // namespace
} // namespace th::vehicle_test
