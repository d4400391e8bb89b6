/*
 * Turns a throttle slider position into a top speed, pressed pedals and a clamped slider, and
 * checks each result. gm().cars picks the vehicle, 0 the vessel and 1 the truck. Forwad reacts to
 * a slider change, while a further step each frame can adjust the speed again or hold the vehicle
 * in neutral, so tests look both before and after a frame.
 */
#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class SteeringTest : public GameTest {
protected:
    // The frame lets start-up finish, including setting the slider to neutral, before a test
    // writes its own value.
    Director start_level(int level) {
        Director d = build_director(world(), level);
        frames(1);
        return d;
    }
};

TEST_F(SteeringTest, ThrottleBands) {
    struct Case {
        float slider;
        int cars;
        float after_change; // top speed right after Forwad; -1: unchanged
        float per_frame;    // top speed after the next frame; -1: unchanged from after_change
        bool gas, brake;    // pedals pressed after Forwad
        float clamped;      // slider value after Forwad
    };
    // Slider 0.6 on the vessel gives 70 right after Forwad and 60 after the next frame, while 0.9
    // is pulled back to 0.75 and stays at 70. At the low end 0.05 is raised to 0.1. The value 0.5
    // falls in no band and changes nothing.
    const Case cases[] = {
        {0.6f, 0, 70, 60, true, false, 0.6f},  {0.6f, 1, 45, 45, true, false, 0.6f},
        {0.4f, 0, 30, 30, true, false, 0.4f},  {0.4f, 1, 25, 25, true, false, 0.4f},
        {0.2f, 0, 20, 20, false, true, 0.2f},  {0.2f, 1, 15, 15, false, true, 0.2f},
        {0.9f, 0, 70, 70, true, false, 0.75f}, {0.9f, 1, 45, 45, true, false, 0.75f},
        {0.05f, 0, 20, -1, false, true, 0.1f}, {0.5f, 0, -1, -1, false, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slider " + std::to_string(c.slider) + " cars " + std::to_string(c.cars));
        // The framework sets the fixture up once per test, so it is rebuilt by hand to give each
        // case a new world. The calls stay paired with the framework's own.
        TearDown();
        SetUp();
        Director d = start_level(c.cars == 0 ? 1 : 3);
        gm().cars = c.cars;
        auto* active = (c.cars == 0 ? d.vessel : d.truck)->get_component<VehicleController>();
        auto* other = (c.cars == 0 ? d.truck : d.vessel)->get_component<VehicleController>();
        // 99 is not a speed of any band, so an untouched vehicle can be told from a driven one.
        active->top_speed = 99.0f;
        other->top_speed = 99.0f;
        d.gas->pressed = false;
        d.brake->pressed = false;
        d.throttle->set_value_without_notify(c.slider);
        d.steering->Forwad();
        // A -1 falls back to the earlier value: for slider 0.5 both expectations become 99, and
        // for 0.05 the second becomes 20.
        float expect_change = c.after_change < 0 ? 99.0f : c.after_change;
        EXPECT_FLOAT_EQ(active->top_speed, expect_change);
        EXPECT_EQ(d.gas->pressed, c.gas);
        EXPECT_EQ(d.brake->pressed, c.brake);
        EXPECT_FLOAT_EQ(d.throttle->value(), c.clamped);
        frames(1);
        EXPECT_FLOAT_EQ(active->top_speed, c.per_frame < 0 ? expect_change : c.per_frame);
        EXPECT_FLOAT_EQ(other->top_speed, 99.0f) << "only the active vehicle is driven";
    }
}

TEST_F(SteeringTest, NeutralHoldsTheVesselStill) {
    Director d = start_level(1);
    auto* v = d.vessel->get_component<VehicleController>();
    d.throttle->set_value_without_notify(0.6f);
    d.steering->Forwad();
    EXPECT_TRUE(d.gas->pressed);
    // Forwad is not called this time, so releasing the gas has to come from the per-frame step.
    d.throttle->set_value_without_notify(0.35f);
    frames(1);
    EXPECT_FALSE(d.gas->pressed);
    EXPECT_FLOAT_EQ(v->current_speed(), 0.0f);
}

TEST_F(SteeringTest, TheSliderBindingDrivesForwad) {
    Director d = start_level(1);
    // Object, component and method are given as content gives them, and set_value must notify and
    // reach Forwad by name.
    Binding b;
    b.target = ObjectRef(d.gameplay);
    b.component = "shipconrols";
    b.method = "Forwad";
    d.throttle->on_value_changed = {b};
    d.throttle->set_value(0.9f);
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.75f);
    EXPECT_TRUE(d.gas->pressed);
    EXPECT_FLOAT_EQ(d.vessel->get_component<VehicleController>()->top_speed, 70.0f);
}

TEST_F(SteeringTest, CreationSetsNeutralAndTheInstance) {
    Director d = start_level(1);
    EXPECT_EQ(shipconrols::instance.get(), d.steering);
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.35f);
}

} // namespace
} // namespace th::test
