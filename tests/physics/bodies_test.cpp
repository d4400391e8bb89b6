// Rigid bodies: kinematic switching and carrying, forces, gravity, constraints, queries, content, determinism.
#include <cmath>
#include <cstring>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/mesh.h"
#include "engine/core/scene_file.h"
#include "engine/log/log.h"

#include "tests/physics/physics_test_support.h"

namespace th::physics_test {
namespace {

TEST_F(PhysicsTest, TogglingKinematicStopsAndResumesMotion) {
    SceneObject* crate = object("Crate", Vec3(0, 20, 0));
    box(crate, Vec3(1, 1, 1));
    Rigidbody* rb = body(crate);
    step(10);
    float y_falling = crate->transform().position().y;
    ASSERT_LT(y_falling, 19.9f);
    ASSERT_LT(rb->velocity().y, -2.0f);

    // Becoming kinematic wipes the speed straight away, before another step runs. Because the
    // speed is lost and not stored, the later fall starts again from rest.
    rb->set_kinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0)) << "stops at once";
    step(20);
    EXPECT_EQ(crate->transform().position().y, y_falling);
    EXPECT_EQ(rb->velocity(), Vec3(0));

    rb->set_kinematic(false);
    step(10);
    // Measured from the height where the crate was held, so it has to continue from there with
    // speed gained anew over ten steps.
    EXPECT_LT(crate->transform().position().y, y_falling - 0.3f);
    EXPECT_LT(rb->velocity().y, -2.0f);
}

TEST_F(PhysicsTest, CodeMovedKinematicGateCarriesItsCollider) {
    // A gate lowered over a parked car, the way a tween moves it between frames
    SceneObject* car = object("Car", Vec3(0, 0, 0));
    box(car, Vec3(1, 1, 1));
    Recorder* car_log = recorder(car);
    SceneObject* gate = object("Gate", Vec3(0, 6, 0));
    box(gate, Vec3(4, 0.2f, 4));
    body(gate, false, true);
    SceneObject* sensor = object("GateSensor", Vec3(0, 0, 0), &gate->transform());
    box(sensor, Vec3(4, 1, 4), true);

    // The gate drops 0.1 per step from y = 6 to y = -3. Its sensor and the car are both 1 high, so
    // they overlap while the gate is between 1 and -1, about 20 steps. That gives one enter, one
    // exit and more than ten stays.
    for (int i = 0; i < 90; ++i) {
        gate->transform().translate(Vec3(0, -0.1f, 0), false);
        step();
        float gate_y = gate->transform().position().y;
        RaycastHit hit;
        // The ray comes down at x = z = 1.5, inside the gate's half width of 2 but outside the
        // car's 0.5. Triggers are skipped, since the sensor around the bar would otherwise be hit
        // first.
        ASSERT_TRUE(physics_.raycast(Vec3(1.5f, 10, 1.5f), Vec3(0, -1, 0), 20.0f, hit, false));
        EXPECT_EQ(hit.object, gate);
        // The bar is 0.2 thick, so its top is 0.1 above the object's position. Being right on each
        // step means the collider doesn't lag behind the transform.
        EXPECT_NEAR(hit.point.y, gate_y + 0.1f, 1e-3f) << "the solid bar is where the transform says";
    }
    EXPECT_EQ(car_log->count("trigger:enter:GateSensor"), 1);
    EXPECT_EQ(car_log->count("trigger:exit:GateSensor"), 1);
    EXPECT_GT(car_log->count("trigger:stay:GateSensor"), 10);
    EXPECT_EQ(car_log->count("collision:enter:Gate"), 0) << "kinematic and static solids never collide";
}

TEST_F(PhysicsTest, KinematicLiftCarriesALoad) {
    SceneObject* lift = object("Lift", Vec3(0, 0, 0));
    box(lift, Vec3(4, 0.5f, 4));
    Rigidbody* arm = body(lift, false, true);
    // The lift's top is at 0.25 and the load is 1 high, so a centre at 0.75 sets it down just
    // touching. The 20 steps before the lift moves let the contact settle.
    SceneObject* load = object("Load", Vec3(0, 0.75f, 0));
    box(load, Vec3(1, 1, 1));
    body(load);
    step(20);
    for (int i = 0; i < 100; ++i) {
        // Each target is worked out from where the transform is now, so a step that fell short
        // would add its error to the next ones. After 100 moves of 0.02 the lift must be at 2.0,
        // within 0.0001.
        arm->move_position(lift->transform().position() + Vec3(0, 0.02f, 0));
        step();
    }
    EXPECT_NEAR(lift->transform().position().y, 2.0f, 1e-4f) << "move_position lands on the transform";
    EXPECT_NEAR(load->transform().position().y, 2.75f, 0.1f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Worked out from the mode: time and mass count or drop out depending on which one it is.
    float expected_vy; // after one step, 2 kg body, (0, 10, 0)
};

void PrintTo(const ForceCase& c, std::ostream* out) {
    *out << c.name;
}

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Two equal bodies get the same push, one at its edge and one through its centre. Both must gain
// the same upward speed, and only the first may turn, so the offset adds spin without taking
// anything from the lift.
TEST_P(ForceModes, ForceOffTheCentreLiftsAndSpins) {
    const ForceCase& c = GetParam();
    SceneObject* crate = object("Crate", Vec3(0, 0, 0));
    box(crate, Vec3(1, 1, 1));
    Rigidbody* rb = body(crate, false);
    rb->set_mass(2.0f);
    SceneObject* other = object("Other", Vec3(5, 0, 0));
    box(other, Vec3(1, 1, 1));
    Rigidbody* centred = body(other, false);
    centred->set_mass(2.0f);
    step();

    rb->add_force_at_position(Vec3(0, 10, 0), Vec3(0.5f, 0, 0), c.mode);
    centred->add_force(Vec3(0, 10, 0), c.mode);
    step();
    EXPECT_NEAR(rb->velocity().y, c.expected_vy, c.expected_vy * 1e-3f);
    EXPECT_NEAR(centred->velocity().y, c.expected_vy, c.expected_vy * 1e-3f);
    // r x F = (0.5, 0, 0) x (0, 10, 0) points along +z
    Vec3 w = rb->angular_velocity();
    EXPECT_GT(w.z, 0.0f);
    EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.y, 0.0f, 1e-5f);
    EXPECT_EQ(centred->angular_velocity(), Vec3(0)) << "a central force does not spin";
    step(5);
    EXPECT_GT(crate->transform().position().y, 0.0f);
    EXPECT_GT(std::abs(crate->transform().euler_angles().z), 0.0f);
}

// For a push of 10 on 2 kg, Force divides by the mass and multiplies by the step time, and
// Acceleration leaves out the mass. Impulse leaves out the time and gives 5, and VelocityChange
// leaves out both and gives 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TorqueSpinsAboutItsAxis) {
    SceneObject* wheel = object("Wheel", Vec3(0, 0, 0));
    sphere(wheel, 0.5f);
    Rigidbody* rb = body(wheel, false);
    step();
    rb->add_torque(Vec3(0, 2, 0));
    step();
    Vec3 w = rb->angular_velocity();
    EXPECT_GT(w.y, 0.0f);
    EXPECT_NEAR(w.x, 0.0f, 1e-6f);
    // Exact zero: a pure torque must not move the body along, and gravity is off for it.
    EXPECT_EQ(rb->velocity(), Vec3(0));
}

// An angular acceleration is the same for every body, whatever its mass and shape: a 6-tonne hull whose box sits
// off its centre turns exactly as a small crate does
TEST_F(PhysicsTest, AngularAccelerationTurnsHeavyAndLightBodiesAlike) {
    struct Hull {
        const char* name;
        float mass;
        Vec3 size;
        Vec3 centre;
    };
    // The second hull is 6000 times heavier, long and off its centre. If its inertia were not
    // cancelled out fully, it would turn far less than the crate or about a tilted axis.
    const Hull hulls[] = {{"Crate", 1.0f, Vec3(1, 1, 1), Vec3(0)},
                          {"Vessel", 6000.0f, Vec3(4.4f, 2.6f, 13.2f), Vec3(0, -1.62f, 2.5f)}};
    for (const Hull& h : hulls) {
        SCOPED_TRACE(h.name);
        SceneObject* o = object(h.name, Vec3(0, 10, 0));
        box(o, h.size)->set_center(h.centre);
        Rigidbody* rb = body(o, false);
        rb->set_mass(h.mass);
        step();
        rb->add_torque(Vec3(1.5f, 0, -0.5f), ForceMode::Acceleration);
        step();
        Vec3 w = rb->angular_velocity();
        // One step at 1.5 rad/s² gives 1.5 * kStep, whichever hull it is, with 2% allowed for
        // damping and rounding.
        EXPECT_NEAR(w.x, 1.5f * kStep, 1.5f * kStep * 0.02f);
        EXPECT_NEAR(w.z, -0.5f * kStep, 0.5f * kStep * 0.02f);
        // Both hulls are placed at the same point, so the first has to be gone, with a step run
        // after it, before the next one is built there.
        world_.destroy(o);
        step();
    }
}

TEST_F(PhysicsTest, GravityOffKeepsABodyAfloat) {
    SceneObject* balloon = object("Balloon", Vec3(0, 5, 0));
    sphere(balloon, 0.5f);
    Rigidbody* floating = body(balloon, false);
    // The stone is the control: it falls under the same gravity, so a still balloon can't be put
    // down to a world without any.
    SceneObject* stone = object("Stone", Vec3(3, 5, 0));
    sphere(stone, 0.5f);
    body(stone, true);
    step(50);
    EXPECT_EQ(balloon->transform().position().y, 5.0f);
    EXPECT_LT(stone->transform().position().y, 4.0f);

    // A change of world gravity leaves it alone, asleep or not
    physics_.set_gravity(Vec3(0, -20, 0));
    step(100);
    EXPECT_EQ(balloon->transform().position().y, 5.0f);

    floating->set_use_gravity(true);
    step(10);
    float vy = floating->velocity().y;
    EXPECT_LT(vy, -3.0f);
    // Ten steps at 20 m/s² give 200 * kStep of downward speed. The 0.5 leaves room for damping.
    EXPECT_NEAR(vy, -20.0f * 10 * kStep, 0.5f);

    // Switched off mid-fall, it keeps the speed it had and gains no more
    floating->set_use_gravity(false);
    step(5);
    EXPECT_NEAR(floating->velocity().y, vy, 1e-4f);
}

TEST_F(PhysicsTest, ConstraintsFreezeChosenAxes) {
    SceneObject* crate = object("Crate", Vec3(0, 0, 0));
    box(crate, Vec3(1, 1, 1));
    Rigidbody* rb = body(crate, false);
    rb->set_constraints(constraints::FreezePositionY | constraints::FreezeRotation);
    step();
    // The push has a part along the frozen y axis and acts off the centre, so it tries both kinds
    // of freeze at once. Only the x part of 3 may get through.
    rb->add_force_at_position(Vec3(3, 50, 0), Vec3(0.5f, 0.5f, 0), ForceMode::Impulse);
    step(10);
    EXPECT_EQ(crate->transform().position().y, 0.0f);
    EXPECT_GT(crate->transform().position().x, 0.5f);
    EXPECT_EQ(rb->angular_velocity(), Vec3(0));

    rb->set_constraints(constraints::None);
    // The crate has slid along x by now, so the point of attack is taken from its current
    // position. A fixed point would give a different lever arm and perhaps the opposite spin.
    rb->add_force_at_position(Vec3(0, 5, 0), rb->position() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
    step();
    EXPECT_GT(rb->velocity().y, 0.0f);
    EXPECT_GT(rb->angular_velocity().z, 0.0f);
}

TEST_F(PhysicsTest, BodyMovedByCodeContinuesFromThere) {
    SceneObject* ball = object("Ball", Vec3(0, 0, 0));
    sphere(ball, 0.25f);
    Rigidbody* rb = body(ball, false);
    rb->set_velocity(Vec3(2, 0, 0));
    step(10);
    // The jump goes through the transform and not the body. The simulation has to take over the
    // new place and keep the old speed, so ten steps at 2 m/s are added to 100.
    ball->transform().set_position(Vec3(100, 3, 0));
    step(10);
    EXPECT_NEAR(ball->transform().position().x, 100.0f + 2.0f * 10 * kStep, 1e-3f);
    EXPECT_EQ(ball->transform().position().y, 3.0f);
    EXPECT_EQ(rb->position(), ball->transform().position());
}

TEST_F(PhysicsTest, RestingBodiesFallAsleepAndWakeWhenPushed) {
    ground();
    SceneObject* crate = object("Crate", Vec3(0, 0.5f, 0));
    box(crate, Vec3(1, 1, 1));
    Rigidbody* rb = body(crate);
    ASSERT_TRUE(step_until([rb] { return rb->is_sleeping(); }, 200));
    // The ground doesn't count as an awake body, so a sleeping crate brings the number to zero.
    EXPECT_EQ(physics_.stats().awake_bodies, 0);
    rb->add_force(Vec3(0, 0, 500));
    // Checked before a step runs, so the push itself has to wake the crate. Without that, the
    // force could be lost on a sleeping body.
    EXPECT_FALSE(rb->is_sleeping());
    step(5);
    EXPECT_GT(crate->transform().position().z, 0.01f);
}

// Along z the zone fills 2 to 4, the wall 4.5 to 5.5 and the cart's bumper 8.5 to 9.5. The roof
// sits higher, from y = 1.5 to 2.5. The rays below pick between these by height, direction and
// options.
TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndCanSkipTriggers) {
    SceneObject* wall = object("Wall", Vec3(0, 0, 5));
    box(wall, Vec3(4, 4, 1));
    SceneObject* zone = object("Zone", Vec3(0, 0, 3));
    box(zone, Vec3(2, 2, 2), true);
    SceneObject* cart = object("Cart", Vec3(0, 0, 10));
    body(cart, false);
    SceneObject* bumper = object("Bumper", Vec3(0, 0, -1), &cart->transform());
    box(bumper, Vec3(1, 1, 1));
    SceneObject* roof = object("Roof", Vec3(0, 2, 0), &cart->transform());
    box(roof, Vec3(1, 1, 1));

    RaycastHit hit;
    // The direction has length 2, yet the distance must come out as 2.0 in world units and not as
    // 1.0, so the length of the direction vector may not scale the result.
    ASSERT_TRUE(physics_.raycast(Vec3(0, 0, 0), Vec3(0, 0, 2), 50.0f, hit));
    EXPECT_EQ(hit.object, zone);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    ASSERT_TRUE(physics_.raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 50.0f, hit, false));
    EXPECT_EQ(hit.object, wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The wall's near face is at 4.5, just out of reach for a ray of 4.
    EXPECT_FALSE(physics_.raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), 4.0f, hit, false)) << "beyond max distance";

    // Each part of a multi-collider body is told apart
    ASSERT_TRUE(physics_.raycast(Vec3(0, 2, 20), Vec3(0, 0, -1), 50.0f, hit));
    EXPECT_EQ(hit.object, roof);
    // The object is the child that carries the collider, while the rigidbody is the one on the
    // cart above it.
    EXPECT_EQ(hit.rigidbody, cart->get_component<Rigidbody>());
    ASSERT_TRUE(physics_.raycast(Vec3(0, 0, 7), Vec3(0, 0, 1), 50.0f, hit));
    EXPECT_EQ(hit.object, bumper);
    // From inside the cart, ignoring it: out through the back to the wall
    ASSERT_TRUE(physics_.raycast(Vec3(0, 0, 10), Vec3(0, 0, -1), 50.0f, hit, false, cart->get_component<Rigidbody>()));
    EXPECT_EQ(hit.object, wall);
}

TEST_F(PhysicsTest, RaycastOnAHugeBoxIsExact) {
    // Suspension rays probe the ground from a few centimetres up: big ground boxes must answer exactly
    SceneObject* floor = object("Ground", Vec3(0, -0.5f, 0));
    box(floor, Vec3(4000, 1, 4000));
    SceneObject* slab = object("Slab", Vec3(300, 0, 0));
    slab->transform().set_euler_angles(Vec3(0, 0, 30));
    box(slab, Vec3(1000, 1, 1000));
    // At z = 1500 the rays are clear of the slab, which reaches only 500 either way, so the floor
    // alone answers. Its top is at y = 0, which makes the expected distance equal to the starting
    // height.
    for (float h : {0.02f, 0.3f, 1.7f}) {
        for (float x : {-900.0f, 0.0f, 1234.5f}) {
            RaycastHit hit;
            ASSERT_TRUE(physics_.raycast(Vec3(x, h, 1500), Vec3(0, -1, 0), 2.0f, hit));
            EXPECT_NEAR(hit.distance, h, 1e-4f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        }
    }
    RaycastHit hit;
    ASSERT_TRUE(physics_.raycast(Vec3(300, 10, 0), Vec3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.object, slab);
    // Along a vertical line, half the slab's thickness grows to 0.5 / cos 30°, about 0.577. The
    // ray from y = 10 therefore meets the surface after about 9.423.
    EXPECT_NEAR(hit.distance, 10.0f - 0.5f / std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(hit.normal.y, std::cos(glm::radians(30.0f)), 1e-4f);
}

TEST_F(PhysicsTest, StaticMeshColliderUsesItsScaledTriangles) {
    SceneObject* ramp = object("Ramp", Vec3(0, 0, 0));
    ramp->transform().set_local_scale(Vec3(6, 1, 6));
    ramp->add_component<MeshFilter>()->mesh = "box";
    ramp->add_component<MeshCollider>();
    // At x = z = 2 the ball is above the ramp only if the scale of 6 is applied. An unscaled box
    // would reach 0.5 from the middle and the ball would drop past it.
    SceneObject* ball = object("Ball", Vec3(2, 3, 2));
    sphere(ball, 0.25f);
    body(ball);

    // On a moving body a mesh collides as its hull, with a warning said once
    log::Capture capture;
    SceneObject* crate = object("Crate", Vec3(-2, 3, -2));
    crate->add_component<MeshFilter>()->mesh = "box";
    crate->add_component<MeshCollider>();
    body(crate);
    step(100);
    // The ramp's top is at 0.5, so the ball of radius 0.25 rests at 0.75 and the crate of half
    // height 0.5 at 1.0.
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.05f);
    EXPECT_NEAR(crate->transform().position().y, 1.0f, 0.08f);
    EXPECT_EQ(capture.count("physics: 'Crate' (MeshCollider): a mesh on a moving body collides as its convex hull"), 1);
}

TEST_F(PhysicsTest, BadValuesAreReportedAndNeverFatal) {
    log::Capture capture;
    SceneObject* rock = object("Rock", Vec3(0, 0, 0));
    MeshCollider* shapeless = rock->add_component<MeshCollider>();
    SceneObject* crate = object("Crate", Vec3(0, 0, 0));
    Rigidbody* rb = body(crate);
    rb->set_mass(-1.0f);
    box(crate, Vec3(1, 1, 1))->set_size(Vec3(NAN, 1, 1));
    step();
    // NaN compares false with everything, so a plain check for "zero or less" would let it
    // through. The ordinary steps before and after show that the world keeps running.
    physics_.step(NAN);
    physics_.step(0.0f);
    step();

    EXPECT_FALSE(shapeless->in_simulation());
    // A refused value leaves the earlier one in place, here the mass of 1 and below it the size of
    // 1.
    EXPECT_EQ(rb->mass(), 1.0f);
    EXPECT_EQ(crate->get_component<BoxCollider>()->size(), Vec3(1));
    // Said once each, not every step
    EXPECT_EQ(capture.count("physics: 'Rock' (MeshCollider): no mesh to collide with (the object needs a MeshFilter "
                            "with a mesh); the collider is left out"),
              1);
    EXPECT_EQ(capture.count("physics: 'Crate' (Rigidbody): mass must be > 0; keeping the old value"), 1);
    EXPECT_EQ(capture.count("physics: 'Crate' (BoxCollider): size must be finite; keeping the old value"), 1);
    EXPECT_EQ(capture.count("physics: step length must be a number > 0, got nan; step skipped"), 1);
    EXPECT_EQ(capture.count("physics: step length must be a number > 0, got 0.000000; step skipped"), 1);
    // Five messages for five bad values, so nothing was repeated by the second good step and
    // nothing else was logged.
    EXPECT_EQ(capture.lines().size(), 5u);
}

TEST_F(PhysicsTest, SceneFileFieldsReachTheSimulation) {
    register_physics_types(registry());
    const char* text = R"({ "scene": "Fixture", "objects": [
        { "name": "Crate", "position": [0, 4, 0], "components": [
            { "type": "Rigidbody", "mass": 3, "use_gravity": false, "constraints": 112 },
            { "type": "BoxCollider", "size": [2, 2, 2], "is_trigger": true, "center": [0, 1, 0] } ] } ] })";
    SceneLoadResult result = load_scene_text(world_, text, "fixture.json", "");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.faults.empty());
    SceneObject* crate = world_.find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->get_component<Rigidbody>();
    auto* col = crate->get_component<BoxCollider>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(rb->mass(), 3.0f);
    // The file's plain number 112 must arrive as the same bits as FreezeRotation.
    EXPECT_EQ(rb->constraints(), constraints::FreezeRotation);
    step(10);
    EXPECT_TRUE(col->in_simulation());
    EXPECT_EQ(col->attached_rigidbody(), rb);
    EXPECT_EQ(crate->transform().position().y, 4.0f);
    Bounds b = col->bounds();
    // The object is at y = 4 and the box centre is 1 above it, so a box 2 high spans 4 to 6. That
    // shows both center and size were read.
    EXPECT_NEAR(b.min.y, 4.0f, 1e-5f);
    EXPECT_NEAR(b.max.y, 6.0f, 1e-5f);
}

TEST_F(PhysicsTest, EveryTypeBuildsFromItsNameAndCopiesWithATemplate) {
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"}) {
        const TypeDesc* type = registry().find(name);
        ASSERT_NE(type, nullptr) << name;
        ASSERT_TRUE(type->create) << name;
        EXPECT_NE(type->create(), nullptr) << name;
        // The four colliders share these two fields, while the Rigidbody is left out because it is
        // not a collider.
        if (std::string(name) != "Rigidbody") {
            EXPECT_NE(type->field("is_trigger"), nullptr) << name;
            EXPECT_NE(type->field("center"), nullptr) << name;
        }
    }

    // A projectile kept as an inactive template, copied at run time
    SceneObject* shelf = object("Templates", Vec3(0, 0, 0));
    // The shelf is switched off and not the shot, so a child has to follow the state of its parent
    // to stay out of the simulation.
    shelf->set_active(false);
    SceneObject* shot = object("Shot", Vec3(0, 0, 0), &shelf->transform());
    sphere(shot, 0.3f);
    body(shot)->set_mass(5.0f);
    ground();
    step();
    EXPECT_FALSE(shot->get_component<Collider>()->in_simulation()) << "templates take no part";

    SceneObject* copy = world_.instantiate(*shot, Vec3(0, 5, 0), Quat(1, 0, 0, 0));
    // With no parent, the copy can't be held inactive by the shelf. It is then switched on itself,
    // which lets it join the simulation and fall.
    copy->transform().set_parent(nullptr);
    copy->set_active(true);
    step(100);
    auto* copied = copy->get_component<SphereCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->radius(), 0.3f);
    EXPECT_EQ(copy->get_component<Rigidbody>()->mass(), 5.0f);
    EXPECT_NEAR(copy->transform().position().y, 0.3f, 0.05f) << "it fell and landed";
}

// Same world, same inputs: the same poses, to the bit, after 10 s
std::vector<float> run_sandbox() {
    PhysicsWorld physics;
    // The fixture's own physics world is kept aside and put back before returning, so the test
    // that called this can go on using it.
    PhysicsWorld* saved = &th::physics();
    set_physics(&physics);
    std::vector<float> poses;
    {
        // The World lives in an inner scope so that its objects are gone before the physics world
        // is swapped back and destroyed.
        World world;
        SceneObject* floor = world.create_object("Ground");
        floor->transform().set_position(Vec3(0, -0.5f, 0));
        floor->add_component<BoxCollider>()->set_size(Vec3(60, 1, 60));
        for (int i = 0; i < 12; ++i) {
            SceneObject* wall = world.create_object("Block");
            // Three rows of four: x runs through -4.5, -1.5, 1.5 and 4.5, and the whole-number
            // division i / 4 gives z as -3, 0 and 3.
            wall->transform().set_position(Vec3(static_cast<float>(i % 4) * 3 - 4.5f, 0.5f, (i / 4) * 3.0f - 3));
            wall->transform().set_euler_angles(Vec3(0, static_cast<float>(i) * 17.0f, 0));
            wall->add_component<BoxCollider>()->set_size(Vec3(1.5f, 1, 0.6f));
        }
        std::vector<SceneObject*> movers;
        for (int i = 0; i < 16; ++i) {
            SceneObject* o = world.create_object("Mover");
            // The movers start on a 4 by 4 grid with 1 m spacing, each 0.7 higher than the one
            // before, from 2.0 up to 12.5. They land one after another and hit each other, which
            // gives many contacts for the runs to differ in.
            o->transform().set_position(Vec3(static_cast<float>(i % 4) - 1.5f, 2.0f + static_cast<float>(i) * 0.7f,
                                             static_cast<float>(i / 4) - 1.5f));
            if (i % 2 == 0) {
                o->add_component<BoxCollider>()->set_size(Vec3(0.6f, 0.4f, 0.8f));
            } else {
                o->add_component<SphereCollider>()->set_radius(0.3f);
            }
            auto* rb = o->add_component<Rigidbody>();
            rb->set_mass(1.0f + static_cast<float>(i % 3));
            rb->set_velocity(Vec3(std::sin(static_cast<float>(i)) * 3, 0, std::cos(static_cast<float>(i)) * 3));
            movers.push_back(o);
        }
        SceneObject* sweeper = world.create_object("Sweeper");
        sweeper->add_component<BoxCollider>()->set_size(Vec3(0.5f, 2, 8));
        sweeper->add_component<Rigidbody>()->set_kinematic(true);
        for (int s = 0; s < 334; ++s) {
            // The sweeper is moved by code across 6 m to either side. Over 334 steps the angle
            // reaches about 6.7, a little more than one full swing, so it goes through the blocks'
            // area more than once.
            sweeper->transform().set_position(Vec3(std::sin(static_cast<float>(s) * 0.02f) * 6, 1, 0));
            // True at steps 0, 50 and so on up to 300, so movers 0 to 6 get one kick each. The
            // point is 0.2 off the centre, which makes them spin as well.
            if (s % 50 == 0) {
                movers[static_cast<size_t>(s / 50)]->get_component<Rigidbody>()->add_force_at_position(
                    Vec3(0, 40, 10), movers[static_cast<size_t>(s / 50)]->transform().position() + Vec3(0.2f, 0, 0),
                    ForceMode::Impulse);
            }
            physics.step(kStep);
        }
        for (SceneObject* o : movers) {
            Vec3 p = o->transform().position();
            Quat q = o->transform().rotation();
            // Seven floats per mover, so 16 movers give 112 values in the order they were created.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    set_physics(saved);
    return poses;
}

TEST_F(PhysicsTest, SameInputsGiveTheSamePositionsAfterTenSeconds) {
    std::vector<float> first = run_sandbox();
    std::vector<float> second = run_sandbox();
    ASSERT_EQ(first.size(), second.size());
    // Compared as bytes, so even a last-digit difference in one rotation fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Something happened: not everything is where it started
    EXPECT_LT(first[1], 2.0f);
}

} // namespace
} // namespace th::physics_test
