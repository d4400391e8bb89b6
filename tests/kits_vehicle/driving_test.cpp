// Vessel and truck handling: top speeds, braking into reverse, floating, capsizing, AI waypoints, determinism.
#include <cstring>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"

#include "tests/kits_vehicle/vehicle_test_support.h"

namespace th::vehicle_test {
namespace {

// -- Top speeds -------------------------------------------------------------------------------------------------

class VesselTopSpeed : public VehicleTest, public ::testing::WithParamInterface<float> {};

// The pedal is held for 1800 frames of 1/60 s, which is 30 s. The peak is taken only once i passes
// 1200, so the getaway is left out and just the last ten seconds must stay within 5% above the top
// speed.
TEST_P(VesselTopSpeed, HeldAtFullGasItSettlesAtTheTopSpeed) {
    float top = GetParam();
    VehicleController* v = vessel("Ship", Vec3(0, 2, 0), top);
    gas_->press();
    float peak = 0.0f;
    for (int i = 0; i < 30 * 60; ++i) {
        frame();
        if (i > 20 * 60) {
            peak = std::max(peak, v->current_speed());
        }
    }
    // Speeds are in km/h and the tolerance scales with them: at 15 the vessel may be 0.75 off, at
    // 70 it may be 3.5 off.
    EXPECT_NEAR(v->current_speed(), top, top * 0.05f);
    EXPECT_LE(peak, top * 1.05f) << "no overshoot once settled";
    EXPECT_GT(v->forward_speed(), 0.0f);
    // Afloat at its placed height, nearly level, and going straight ahead (+Z)
    const Transform& t = v->transform();
    EXPECT_NEAR(t.position().y, 2.0f, 0.2f);
    EXPECT_LT(tilt_degrees(t), 5.0f);
    EXPECT_NEAR(t.position().x, 0.0f, 0.5f);
    // Dividing by 3.6 turns km/h into m/s, so the vessel must have covered more than ten seconds'
    // worth at top speed. For 15 km/h that is about 41.7 m, which leaves the other 20 s of the run
    // for picking up speed.
    EXPECT_GT(t.position().z, top / 3.6f * 10.0f);
}

// The speed bands of the game's throttle: braking band, two forward bands, per vessel
INSTANTIATE_TEST_SUITE_P(Bands, VesselTopSpeed, ::testing::Values(15.0f, 20.0f, 25.0f, 30.0f, 45.0f, 60.0f, 70.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name, so 15.0f becomes "Top15" without a decimal point.
                             // Two speeds with the same whole part would give the same name, which
                             // GoogleTest rejects.
                             return "Top" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(VehicleTest, LoweringTheTopSpeedWhileHeldSettlesAtTheNewOne) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 70.0f);
    gas_->press();
    run(25.0f);
    // Stops the test here if 70 was not reached, since a vessel that had been slower all along
    // could pass the check at 60 without having slowed down.
    ASSERT_NEAR(v->current_speed(), 70.0f, 3.5f);
    // The field is written while the pedal is still down, so the controller has to pick up the new
    // limit as it drives and shed 10 km/h within the next 15 s.
    v->top_speed = 60.0f;
    run(15.0f);
    EXPECT_NEAR(v->current_speed(), 60.0f, 3.0f);
}

TEST_F(VehicleTest, VesselWithDragStillReachesItsTopSpeed) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 45.0f);
    // Drag takes speed away on top of whatever the controller does. The vessel must still settle
    // within 5% of 45, so the drive has to make up for that loss and not settle at a lower
    // balance.
    v->body()->set_drag(0.8f);
    v->body()->set_angular_drag(2.0f);
    gas_->press();
    run(30.0f);
    EXPECT_NEAR(v->current_speed(), 45.0f, 45.0f * 0.05f);
}

TEST_F(VehicleTest, TruckReachesItsTopSpeedOnFlatGround) {
    ground();
    VehicleController* v = truck("Truck", Vec3(0, 0.6f, 0), 60.0f);
    // Two seconds without gas let the suspension settle, so the height and ground contact are
    // measured at rest before the drive begins.
    run(2.0f);
    EXPECT_TRUE(v->grounded());
    EXPECT_NEAR(v->transform().position().y, 0.6f, 0.1f) << "rides on its suspension";
    gas_->press();
    // 57 is 95% of 60. After the truck first gets there, five more seconds show that it holds the
    // speed and does not run past 63.
    ASSERT_TRUE(run_until([v] { return v->current_speed() >= 57.0f; }, 30.0f));
    run(5.0f);
    EXPECT_NEAR(v->current_speed(), 60.0f, 3.0f);
    EXPECT_NEAR(v->transform().position().y, 0.6f, 0.1f);
    EXPECT_LT(tilt_degrees(v->transform()), 3.0f);
    EXPECT_TRUE(v->grounded());
}

// -- Brake ------------------------------------------------------------------------------------------------------

struct BrakeCase {
    const char* name;
    // Holds a VehicleController mode value; the test compares it with Truck to choose the ground,
    // the builder and the starting height.
    int mode;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrakeCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BrakeCase& c, std::ostream* out) {
    *out << c.name;
}

class Braking : public VehicleTest, public ::testing::WithParamInterface<BrakeCase> {};

// One pedal does two jobs here: held down, it first slows the vehicle and then drives it
// backwards. The loop watches forward_speed(), which goes negative in reverse, because
// current_speed() is checked against positive values even where the direction is not known.
TEST_P(Braking, BrakeStopsThenReverses) {
    bool is_truck = GetParam().mode == VehicleController::Truck;
    if (is_truck) {
        // Only the truck needs something to stand on; the vessel floats at the height where it was
        // placed.
        ground();
    }
    VehicleController* v = is_truck ? truck("Truck", Vec3(0, 0.6f, 0), 30.0f) : vessel("Ship", Vec3(0, 0, 0), 30.0f);
    gas_->press();
    run(15.0f);
    ASSERT_GT(v->forward_speed(), 25.0f);

    gas_->release();
    brake_->press();
    float lowest = v->forward_speed();
    bool slowed_first = false;
    float loudest_brake = 0.0f;
    for (int i = 0; i < 25 * 60; ++i) {
        frame();
        float s = v->forward_speed();
        // The brake sound is sampled only while the vehicle still moves forwards between 1 and 25.
        // A speed of 12 counts, while -12 is reversing and would mix in the part that has to be
        // silent.
        if (s > 1.0f && s < 25.0f) {
            slowed_first = true;
            loudest_brake = std::max(loudest_brake, v->brake_volume());
        }
        // Keeps the most negative speed of the whole loop, so a brief overshoot in reverse is
        // caught even if the last frame looks right. The limits are 5% either side of 30: -28.5
        // and -31.5.
        lowest = std::min(lowest, s);
    }
    EXPECT_TRUE(slowed_first);
    EXPECT_NEAR(loudest_brake, v->max_brake_sound_volume, 1e-4f) << "the brake squeals while it slows";
    EXPECT_LT(v->forward_speed(), -28.5f) << "backing up at the top speed";
    EXPECT_GT(lowest, -31.5f);
    // The pedal is still down at this point, so the sound has to depend on the direction of travel
    // and not on the pedal alone.
    EXPECT_EQ(v->brake_volume(), 0.0f) << "silent in reverse";

    // Let go: it coasts to a stop
    brake_->release();
    run(15.0f);
    EXPECT_LT(v->current_speed(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, Braking,
                         ::testing::Values(BrakeCase{"Vessel", VehicleController::Vessel},
                                           BrakeCase{"Truck", VehicleController::Truck}),
                         [](const ::testing::TestParamInfo<BrakeCase>& info) { return std::string(info.param.name); });

// -- Steering, floating, capsizing -------------------------------------------------------------------------

TEST_F(VehicleTest, SteeringTurnsTheVesselTheWayItIsAsked) {
    // The two vessels start 100 m apart so they can't touch while turning. With use_pedals off,
    // the values given to set_inputs drive them, and the third value, 1 or -1, is the only input
    // that differs.
    VehicleController* right = vessel("Right", Vec3(0, 0, 0), 30.0f);
    right->use_pedals = false;
    right->set_inputs(DriveInput{1.0f, 0.0f, 1.0f});
    VehicleController* left = vessel("Left", Vec3(100, 0, 0), 30.0f);
    left->use_pedals = false;
    left->set_inputs(DriveInput{1.0f, 0.0f, -1.0f});
    run(1.5f);
    // Heading 0 is +Z; turning right swings it towards +X (left-handed world, +Y up)
    float yaw_right = right->transform().euler_angles().y;
    // Yaw is read in the range 0 to 360, so a left turn of 20 degrees shows up as 340. The bounds
    // therefore ask for more than 5 degrees of turn to the proper side and less than half a
    // circle.
    float yaw_left = left->transform().euler_angles().y;
    EXPECT_GT(yaw_right, 5.0f);
    EXPECT_LT(yaw_right, 180.0f);
    EXPECT_GT(yaw_left, 180.0f);
    EXPECT_LT(yaw_left, 355.0f);
}

TEST_F(VehicleTest, SettingTheCurrentSpeedToZeroStopsIt) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 30.0f);
    gas_->press();
    run(10.0f);
    ASSERT_GT(v->current_speed(), 25.0f);
    gas_->release();
    // No frame runs between setting and reading, so the setter has to act at once. The second
    // call, with 18, shows that it can also give speed to a stopped vessel.
    v->set_current_speed(0.0f);
    EXPECT_EQ(v->current_speed(), 0.0f);
    v->set_current_speed(18.0f);
    EXPECT_NEAR(v->current_speed(), 18.0f, 1e-3f);
}

TEST_F(VehicleTest, VesselPlacedByCodeFloatsAtItsNewHeight) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 30.0f);
    run(2.0f);
    // The transform is moved and not the body, so the controller has to notice the jump and take
    // the new y as its float height. Otherwise the vessel would be pulled back up towards 0.
    v->transform().set_position(Vec3(50, -12, 40));
    run(3.0f);
    EXPECT_NEAR(v->transform().position().y, -12.0f, 0.1f);
    // The stored height must match almost exactly, while the position above gets 0.1 m of slack
    // for bobbing.
    EXPECT_NEAR(v->float_height(), -12.0f, 1e-4f);
}

TEST_F(VehicleTest, DisabledControllerLetsTheVesselSink) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 30.0f);
    run(2.0f);
    // The controller is what holds the vessel up, so once it is off gravity takes over. At 9.81
    // m/s² two seconds of free fall come to nearly 20 m, which makes 5 m a loose bound.
    v->set_enabled(false);
    run(2.0f);
    EXPECT_LT(v->transform().position().y, -5.0f);
}

// Two equal hulls get a torque about their length axis for 60 frames, 20000 on one and 1500 on the
// other. Six seconds later the first must still lie over and the second must be upright, so the
// capsize limit has to fall between them.
TEST_F(VehicleTest, StrongForcesCapsizeAVesselAndSmallOnesDoNot) {
    VehicleController* hit = vessel("Hit", Vec3(0, 0, 0), 30.0f);
    VehicleController* nudged = vessel("Nudged", Vec3(50, 0, 0), 30.0f);
    run(1.0f);
    // A second of a hard shove along one side (a blast, a ramming), and of a gentle one (a wave)
    for (int i = 0; i < 60; ++i) {
        hit->body()->add_torque(Vec3(0, 0, 20000.0f));
        nudged->body()->add_torque(Vec3(0, 0, 1500.0f));
        frame();
    }
    // Measured straight after the push. Without this, the last check would also pass if the small
    // torque had not reached the vessel at all.
    EXPECT_GT(tilt_degrees(nudged->transform()), 5.0f) << "it did lean";
    run(6.0f);
    EXPECT_TRUE(hit->capsized());
    EXPECT_GT(tilt_degrees(hit->transform()), 70.0f);
    EXPECT_NEAR(hit->transform().position().y, 0.0f, 0.3f) << "still afloat";
    EXPECT_FALSE(nudged->capsized());
    EXPECT_LT(tilt_degrees(nudged->transform()), 3.0f) << "righted itself";
}

TEST_F(VehicleTest, FrozenVesselStaysPutAndDrivesOnWhenReleased) {
    VehicleController* v = vessel("Ship", Vec3(0, 0, 0), 30.0f);
    gas_->press();
    run(5.0f);
    v->body()->set_kinematic(true);
    Vec3 frozen = v->transform().position();
    run(3.0f);
    // Compared exactly, because a kinematic body may not drift even slightly while the gas is
    // held.
    EXPECT_EQ(v->transform().position(), frozen);
    EXPECT_EQ(v->current_speed(), 0.0f);
    // The pedal has been down since the start, so the vessel must drive on without a new press.
    v->body()->set_kinematic(false);
    run(5.0f);
    EXPECT_GT(v->current_speed(), 20.0f);
}

TEST_F(VehicleTest, EngineSoundFollowsSpeedAndCanBeSilenced) {
    // Built by hand because vessel() adds no AudioSource, and the source is put on the object
    // before the controller.
    SceneObject* o = world_.create_object("Ship");
    auto* hum = o->add_component<AudioSource>();
    o->add_component<BoxCollider>()->set_size(Vec3(2, 1, 5));
    o->add_component<Rigidbody>()->set_mass(1000.0f);
    auto* v = o->add_component<VehicleController>();
    run(1.0f);
    EXPECT_EQ(hum->pitch, v->engine_pitch());
    EXPECT_EQ(hum->volume, v->engine_volume());
    EXPECT_NEAR(v->engine_pitch(), v->min_engine_pitch, 1e-3f);
    EXPECT_NEAR(v->engine_volume(), v->min_engine_volume, 1e-3f);
    gas_->press();
    run(15.0f);
    EXPECT_NEAR(v->engine_pitch(), v->max_engine_pitch, 0.1f);
    EXPECT_NEAR(v->engine_volume(), v->max_engine_volume, 0.05f);
    EXPECT_EQ(hum->pitch, v->engine_pitch()) << "the hum follows";
    // Both ends of each range become zero, so pitch and volume come out as zero at whatever speed
    // the vessel has. The gas is still held here, which means the silence can't come from slowing
    // down.
    v->max_engine_pitch = v->min_engine_pitch = v->max_engine_volume = v->min_engine_volume = 0.0f;
    run(0.1f);
    EXPECT_EQ(v->engine_pitch(), 0.0f);
    EXPECT_EQ(v->engine_volume(), 0.0f);
    EXPECT_EQ(hum->volume, 0.0f);
}

TEST_F(VehicleTest, ControllerWithoutABodySaysSoOnce) {
    log::Capture capture;
    SceneObject* o = world_.create_object("Hull");
    o->add_component<VehicleController>();
    // Half a second is 30 frames, so a message written per frame would be counted about 30 times
    // instead of once.
    run(0.5f);
    EXPECT_EQ(capture.count("vehicle: 'Hull' has a VehicleController but no Rigidbody; it won't move"), 1);
}

// -- AI driver --------------------------------------------------------------------------------------------------

struct AiCase {
    const char* name;
    int mode;
};

void PrintTo(const AiCase& c, std::ostream* out) {
    *out << c.name;
}

class AiDriving : public VehicleTest, public ::testing::WithParamInterface<AiCase> {};

// The legs are 60, 60, 60 and about 85 m, roughly 265 m in all. At 35 km/h, or 9.7 m/s, that takes
// about 27 s, so the 90 s limit leaves room for turns and only ends the loop if the vehicle gets
// lost.
TEST_P(AiDriving, ReachesEachWaypointInOrder) {
    bool is_truck = GetParam().mode == VehicleController::Truck;
    if (is_truck) {
        ground();
    }
    VehicleController* v = is_truck ? truck("Traffic", Vec3(0, 0.6f, 0), 50.0f) : vessel("Enemy", Vec3(0, 0, 0), 50.0f);
    auto* ai = v->object().add_component<AiDriver>();
    ai->speed = 35.0f;
    ai->loop = false;
    const std::vector<Vec3> route = {Vec3(0, 0, 60), Vec3(60, 0, 60), Vec3(60, 0, 0), Vec3(-20, 0, -30)};
    for (size_t i = 0; i < route.size(); ++i) {
        ai->waypoints.emplace_back(&marker("Waypoint" + std::to_string(i), route[i])->transform());
    }
    // The pedals are not the AI vehicle's: held gas changes nothing
    gas_->press();

    std::vector<int> order;
    float closest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (int f = 0; f < 90 * 60 && !ai->finished(); ++f) {
        frame();
        int i = ai->current_waypoint();
        // A waypoint is noted only when it differs from the last one noted, so many frames on the
        // same target give one entry. The final frame is noted as well, so current_waypoint() has
        // to stay at 3 after the finish for the list to match.
        if (order.empty() || order.back() != i) {
            order.push_back(i);
        }
        for (size_t k = 0; k < route.size(); ++k) {
            Vec3 d = v->transform().position() - route[k];
            // Distance is measured on the ground plane alone, because the markers lie at y = 0
            // while the truck rides 0.6 m higher.
            closest[k] = std::min(closest[k], std::sqrt(d.x * d.x + d.z * d.z));
        }
        // The limit comes from the driver's own speed of 35 and not from the vehicle's top speed
        // of 50.
        EXPECT_LE(v->current_speed(), 35.0f * 1.05f);
    }
    EXPECT_TRUE(ai->finished());
    EXPECT_EQ(ai->reached_count(), 4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (float d : closest) {
        EXPECT_LT(d, ai->reach_distance);
    }
    // Done: it stops and stays stopped
    run(15.0f);
    EXPECT_LT(v->current_speed(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, AiDriving,
                         ::testing::Values(AiCase{"Vessel", VehicleController::Vessel},
                                           AiCase{"Truck", VehicleController::Truck}),
                         [](const ::testing::TestParamInfo<AiCase>& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, SwitchedOffAiDriverStopsTheVehicleAndLoopsWhenOn) {
    VehicleController* v = vessel("Enemy", Vec3(0, 0, 0), 40.0f);
    auto* ai = v->object().add_component<AiDriver>();
    ai->waypoints.emplace_back(&marker("A", Vec3(0, 0, 50))->transform());
    ai->waypoints.emplace_back(&marker("B", Vec3(0, 0, -50))->transform());
    run(10.0f);
    ASSERT_GT(v->current_speed(), 10.0f);
    ai->set_driving(false);
    run(20.0f);
    EXPECT_LT(v->current_speed(), 0.5f);
    ai->set_driving(true);
    // With two waypoints, five arrivals mean A, B, A, B, A, which can only happen if the route
    // starts over after B. Arrivals from before the pause count too.
    ASSERT_TRUE(run_until([ai] { return ai->reached_count() >= 5; }, 120.0f)) << "laps back and forth";
}

// -- Determinism ------------------------------------------------------------------------------------------------

std::vector<float> drive_for_ten_seconds() {
    // Runs a fixed scene of two vessels and a truck in its own world and returns their final poses
    // as plain numbers. Nothing is carried over from the calling test, so two calls start from the
    // same state.
    PhysicsWorld physics;
    Clock clock;
    // The caller's fixture has its own physics world and clock installed. They are kept here and
    // put back at the end, so that the fixture goes on with its own.
    PhysicsWorld* saved_physics = &th::physics();
    Clock* saved_clock = &th::clock();
    set_physics(&physics);
    set_clock(&clock);
    clock.set_fixed_delta_time(0.03f);
    std::vector<float> out;
    {
        // The inner scope destroys the World while its physics world and clock are still alive and
        // installed.
        World world;
        auto* gas = world.create_object("Gas")->add_component<PedalControl>();
        world.create_object("Brake")->add_component<PedalControl>();
        SceneObject* floor = world.create_object("Ground");
        // Centred at z = 480 and 1000 long, the floor runs from -20 to 980 with its top at y = 0,
        // so the truck has a long way ahead. It is 40 wide, so the vessels at x = 100 and 130 are
        // clear of it.
        floor->transform().set_position(Vec3(0, -0.5f, 480));
        floor->add_component<BoxCollider>()->set_size(Vec3(40, 1, 1000));
        std::vector<SceneObject*> movers;
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = world.create_object("Vehicle");
            bool is_truck = i == 2;
            o->transform().set_position(is_truck ? Vec3(0, 0.6f, 0)
                                                 : Vec3(100.0f + 30.0f * static_cast<float>(i), 0, 0));
            auto* box = o->add_component<BoxCollider>();
            box->set_size(is_truck ? Vec3(2, 0.8f, 4.5f) : Vec3(2, 1, 5));
            o->add_component<Rigidbody>()->set_mass(1200.0f);
            auto* v = o->add_component<VehicleController>();
            v->mode = is_truck ? VehicleController::Truck : VehicleController::Vessel;
            v->top_speed = 40.0f;
            if (i == 1) {
                auto* ai = o->add_component<AiDriver>();
                ai->waypoints.emplace_back(&world.create_object("W")->transform());
                ai->waypoints.back()->set_position(Vec3(160, 0, 80));
            }
            movers.push_back(o);
        }
        for (int f = 0; f < 600; ++f) {
            // The gas changes every 120 frames: down for two seconds, up for two. It is down again
            // for frames 480 to 599, so the run ends under power.
            gas->pressed = (f / 120) % 2 == 0;
            // These steps follow the same order as VehicleTest::frame and should change together
            // with it. 600 frames of 1/60 s make the ten seconds.
            clock.begin_frame(1.0f / 60.0f);
            while (clock.fixed_step_due()) {
                clock.begin_fixed_step();
                world.run_fixed_updates();
                physics.step(clock.fixed_delta_time());
                clock.end_fixed_step();
            }
            world.run_starts();
            world.run_updates();
            world.run_late_updates();
            world.end_frame(clock.time());
        }
        for (SceneObject* o : movers) {
            Vec3 p = o->transform().position();
            Quat q = o->transform().rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    set_physics(saved_physics);
    set_clock(saved_clock);
    return out;
}

TEST_F(VehicleTest, SameInputsGiveTheSamePositionsAfterTenSeconds) {
    std::vector<float> first = drive_for_ten_seconds();
    std::vector<float> second = drive_for_ten_seconds();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes allows no tolerance at all: the smallest difference in rounding between the
    // two runs fails the test.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Seven floats are stored per vehicle, position first, so 2 * 7 + 2 = 16 is the z of the third
    // one, the truck. It guards against two runs that match only because nothing moved.
    EXPECT_GT(first[2 * 7 + 2], 20.0f) << "the truck went somewhere";
}

} // namespace
} // namespace th::vehicle_test
