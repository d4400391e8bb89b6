// Keys and pedals for the vehicles, and the small camera behaviours of the cannon.
#include "engine/input/input.h"

#include "game/vehicles/cameffect.h"
#include "game/vehicles/cameractive.h"
#include "game/vehicles/key_driving.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Drives the key component through the engine's real input, so a test covers the path from a key
// event to the slider or pedal and on to the vehicle.
class KeysTest : public GameTest {
protected:
    void start(int level) {
        d = build_director(world(), level);
        // The component gets its slider and pedals before the first frame runs, so it never
        // updates without them.
        keys = d.gameplay->add_component<KeyDriving>();
        keys->throttle = ObjectRef(d.widgets[3]);
        keys->gas = ObjectRef(&d.gas->object());
        keys->brake = ObjectRef(&d.brake->object());
        frames(1);
    }
    // One frame lets the component see the event. begin_frame then ends that input frame, so a
    // later frame does not take the same press for a new one.
    void key(const std::string& name, bool down) {
        engine().input().key_event(name, down);
        frames(1);
        engine().input().begin_frame();
    }
    Director d;
    KeyDriving* keys = nullptr;
};

TEST_F(KeysTest, ThrottleStepsThroughItsBands) {
    struct Case {
        float from;
        bool up;
        float to;
    };
    // The bands are 0.1, 0.2, 0.35, 0.45, 0.6 and 0.75. A value between two bands goes to the next
    // one in the chosen direction, so 0.5 becomes 0.6 or 0.45. At either end the value stays where
    // it is.
    const Case cases[] = {{0.35f, true, 0.45f}, {0.45f, true, 0.6f}, {0.75f, true, 0.75f}, {0.35f, false, 0.2f},
                          {0.2f, false, 0.1f},  {0.1f, false, 0.1f}, {0.5f, true, 0.6f},   {0.5f, false, 0.45f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(KeyDriving::step_throttle(c.from, c.up), c.to) << c.from;
}

TEST_F(KeysTest, OnTheVesselEachPressStepsTheSliderThroughItsOwnEvent) {
    start(1);
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.35f);
    key("up", true);
    key("up", false);
    key("w", true);
    key("w", false);
    // Two presses make two steps, 0.35 to 0.45 to 0.6. The releases in between change nothing.
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.6f);
    frames(1);
    EXPECT_FLOAT_EQ(d.vessel->get_component<VehicleController>()->top_speed, 60.0f) << "the steering took the band";
    key("down", true);
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.45f);
}

TEST_F(KeysTest, OnTheTruckThePedalsDriveAndNeutralNoLongerHoldsIt) {
    start(8);
    key("up", true);
    EXPECT_TRUE(d.gas->pressed);
    EXPECT_GT(d.throttle->value(), 0.5f) << "taken out of neutral, which stops a vehicle dead";
    run_for(2.0f);
    EXPECT_GT(d.truck->get_component<VehicleController>()->current_speed(), 5.0f);
    key("up", false);
    EXPECT_FALSE(d.gas->pressed);
    key("s", true);
    EXPECT_TRUE(d.brake->pressed);
    EXPECT_LT(d.throttle->value(), 0.35f);
    // Stopped levels take no keys
    key("s", false);
    // The slider is read after the pause is set and compared after the press, so any step taken
    // while paused would show.
    gm().pause = true;
    float v = d.throttle->value();
    key("up", true);
    EXPECT_FLOAT_EQ(d.throttle->value(), v);
}

// Needs no built level: the camera components are tried on bare objects.
class CameraTest : public GameTest {};

TEST_F(CameraTest, ShotShakeStaysWithinADegreeAndEndsAQuarterSecondLater) {
    SceneObject* cam = make("Cam");
    cam->add_component<cameffect>();
    frames(1);
    gm().shootcheck = true;
    float worst = 0.0f;
    for (int k = 0; k < 10; ++k) {
        frames(1);
        Vec3 e = cam->transform().local_euler_angles();
        // A tilt just below zero can read as nearly 360, so the shorter way round is measured:
        // 359.2 counts as 0.8. The heading is left out of the check.
        for (float a : {e.x, e.z})
            worst = std::max(worst, std::min(a, 360.0f - a));
    }
    EXPECT_LE(worst, 1.0001f);
    EXPECT_GT(worst, 0.0f);
    run_for(0.3f);
    EXPECT_FALSE(gm().shootcheck);
    // The flag is already down here. One more frame gives the camera the chance to return to
    // exactly zero, with no tilt left over from the last shake.
    frames(1);
    EXPECT_EQ(cam->transform().local_euler_angles(), Vec3(0.0f));
}

TEST_F(CameraTest, TheToggleShowsTheFirstCameraFirst) {
    SceneObject* a = make("A");
    SceneObject* b = make("B");
    auto* t = make("Btn")->add_component<cameractive>();
    t->cam = ObjectRef(a);
    t->cam1 = ObjectRef(b);
    // The first call picks the first camera even though neither object was switched off
    // beforehand. After that the calls alternate.
    t->camer();
    EXPECT_TRUE(a->active_self());
    EXPECT_FALSE(b->active_self());
    t->camer();
    EXPECT_FALSE(a->active_self());
    EXPECT_TRUE(b->active_self());
}

} // namespace
} // namespace th::test
