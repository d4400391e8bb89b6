// Contact notifications: enter, stay and exit for triggers and collisions, on both sides, whatever moves.
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/log/log.h"

#include "tests/physics/physics_test_support.h"

namespace th::physics_test {
namespace {

// -- A mover passing through a volume ----------------------------------------------------------------------

class PassThrough;

// One way for a trigger pair to meet and part. The builder assigns both object pointers, and the
// test hangs its recorders on whatever objects those are, which need not be the ones that hold the
// colliders.
struct PassCase {
    const char* name;
    // Builds the mover and the volume; returns a per-step driver (may be empty)
    std::function<std::function<void()>(PassThrough& t, SceneObject*& mover, SceneObject*& volume)> build;
    // Notifications carry the collider's own object, so this is the name of the object holding the
    // collider, even when the body sits on its parent.
    const char* mover_sees;  // the other object named in the mover's notifications
    const char* volume_sees; // the other object named in the volume's notifications
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it a failure would show the struct's raw bytes.
void PrintTo(const PassCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture's helpers are protected. Re-exporting them as public lets the builder lambdas, which
// are not members, call them through the reference they are given.
class PassThrough : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {
public:
    using PhysicsTest::body;
    using PhysicsTest::box;
    using PhysicsTest::object;
    using PhysicsTest::sphere;
};

// Both logs must read enter, a stay on each step strictly between, then exit. With an enter at
// step 19 and an exit at step 36, the stays have to be exactly 20 to 35, so neither end step
// carries a stay as well.
TEST_P(PassThrough, OneEnterOneExitAndAStayOnEveryStepBetween) {
    const PassCase& c = GetParam();
    SceneObject* mover = nullptr;
    SceneObject* volume = nullptr;
    // The build has to come first, because it fills in the two pointers that the recorders are
    // attached to.
    std::function<void()> drive = c.build(*this, mover, volume);
    Recorder* mover_log = recorder(mover);
    Recorder* volume_log = recorder(volume);
    // All the cases close in at about 0.15 m per step. The shapes start to overlap with the
    // centres 1.25 m apart (1 + 0.25), so from 4 m away that is around step 19 and the overlap
    // ends around step 35. Ninety steps leave ample room for a late or repeated event to show up.
    for (int i = 0; i < 90; ++i) {
        // An empty driver means the body's own velocity does the moving. Otherwise the transform
        // is changed before the step, so that same step has to notice it.
        if (drive) {
            drive();
        }
        step();
    }
    for (auto [log, other] :
         {std::pair{mover_log, std::string(c.mover_sees)}, std::pair{volume_log, std::string(c.volume_sees)}}) {
        SCOPED_TRACE(log->object().name());
        std::vector<int> enters = log->steps_of("trigger:enter:" + other);
        std::vector<int> exits = log->steps_of("trigger:exit:" + other);
        std::vector<int> stays = log->steps_of("trigger:stay:" + other);
        // These two must stop the test on failure, since the first element of both lists is read
        // next.
        ASSERT_EQ(enters.size(), 1u);
        ASSERT_EQ(exits.size(), 1u);
        // At least three steps between the two events means at least two expected stays, so the
        // comparison below can't pass on two empty lists.
        ASSERT_LT(enters[0] + 2, exits[0]) << "the pass should take several steps";
        std::vector<int> expected;
        for (int s = enters[0] + 1; s < exits[0]; ++s) {
            expected.push_back(s);
        }
        EXPECT_EQ(stays, expected);
        // The total catches what the filtered lists miss: collision events for the same pair, or
        // events naming some other object.
        EXPECT_EQ(log->log.size(), 2 + expected.size()) << "nothing but the one pass";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Movers, PassThrough,
    ::testing::Values(PassCase{"DynamicSphereThroughStaticTrigger",
                               [](PassThrough& t, SceneObject*& mover, SceneObject*& volume) -> std::function<void()> {
                                   // No body is added to the volume, which makes it static. Its
                                   // half size is 1, so it spans x = -1 to 1.
                                   volume = t.object("Volume", Vec3(0, 0, 0));
                                   t.box(volume, Vec3(2, 2, 2), true);
                                   mover = t.object("Mover", Vec3(-4, 0, 0));
                                   t.sphere(mover, 0.25f);
                                   // Gravity is off so the path stays on the x axis. At 5 m/s and
                                   // 0.03 s per step the sphere advances 0.15 m per step.
                                   t.body(mover, false)->set_velocity(Vec3(5, 0, 0));
                                   return {};
                               },
                               "Volume", "Mover"},
                      PassCase{"KinematicBoxMovedByCodeThroughStaticTrigger",
                               [](PassThrough& t, SceneObject*& mover, SceneObject*& volume) -> std::function<void()> {
                                   volume = t.object("Volume", Vec3(0, 0, 0));
                                   t.box(volume, Vec3(2, 2, 2), true);
                                   mover = t.object("Mover", Vec3(-4, 0, 0));
                                   t.box(mover, Vec3(0.5f, 0.5f, 0.5f));
                                   // A kinematic body ignores forces and velocity from the
                                   // simulation, so the translation in the driver is what carries
                                   // it.
                                   t.body(mover, true, true);
                                   // The pointer is captured by value, which works because it was
                                   // assigned above. The shift of 0.15 m per step matches the 5
                                   // m/s of the dynamic cases.
                                   return [mover] { mover->transform().translate(Vec3(0.15f, 0, 0), false); };
                               },
                               "Volume", "Mover"},
                      PassCase{"TriggerOnABodysChildThroughStaticSolid",
                               [](PassThrough& t, SceneObject*& mover, SceneObject*& volume) -> std::function<void()> {
                                   volume = t.object("Volume", Vec3(0, 0, 0));
                                   // This volume is solid. The pair still has to report trigger
                                   // events, because one trigger of the two is enough.
                                   t.box(volume, Vec3(2, 2, 2));
                                   mover = t.object("Mover", Vec3(-4, 0, 0));
                                   // The trigger lives on a child while the body and the recorder
                                   // are on the parent. The parent must therefore hear about the
                                   // volume, and the volume must name the child.
                                   SceneObject* sensor = t.object("Sensor", Vec3(0, 0, 0), &mover->transform());
                                   t.sphere(sensor, 0.25f, true);
                                   t.body(mover, false)->set_velocity(Vec3(5, 0, 0));
                                   return {};
                               },
                               "Volume", "Sensor"},
                      PassCase{"StaticTriggerMovedByCodeOverASleepingBody",
                               [](PassThrough& t, SceneObject*& mover, SceneObject*& volume) -> std::function<void()> {
                                   // The roles are swapped here: the moving object is a static
                                   // trigger without a body, and the object called volume in the
                                   // test is a parked dynamic body.
                                   mover = t.object("Mover", Vec3(-4, 0, 0));
                                   t.box(mover, Vec3(2, 2, 2), true);
                                   volume = t.object("Parked", Vec3(0, 0, 0));
                                   t.box(volume, Vec3(0.5f, 0.5f, 0.5f));
                                   // Without gravity the body stays at the origin, as there is no
                                   // floor in this case.
                                   Rigidbody* parked = t.body(volume, false);
                                   return [mover, parked] {
                                       // Putting the body to sleep before every step means it
                                       // can't be its own activity that reveals the overlap; the
                                       // moved static trigger has to be noticed.
                                       parked->sleep();
                                       mover->transform().translate(Vec3(0.15f, 0, 0), false);
                                   };
                               },
                               "Parked", "Mover"}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// -- Collisions ----------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, LandingBoxGetsOneCollisionEnterWithContactsThenStays) {
    // The crate's underside starts at y = 2, so it lands after roughly 0.64 s, about step 21 of
    // 120.
    SceneObject* floor = ground();
    SceneObject* crate = object("Crate", Vec3(0, 2.5f, 0));
    box(crate, Vec3(1, 1, 1));
    body(crate);
    Recorder* crate_log = recorder(crate);
    Recorder* floor_log = recorder(floor);
    step(120);

    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    // Stops the test if no enter came, because the recorded collision is read by index below.
    ASSERT_EQ(crate_log->count("collision:enter:Ground"), 1);
    EXPECT_EQ(crate_log->count("collision:exit:Ground"), 0);
    // Nearly a hundred steps remain after the landing, so 50 leaves a wide margin for settling.
    EXPECT_GT(crate_log->count("collision:stay:Ground"), 50);
    ASSERT_EQ(floor_log->count("collision:enter:Crate"), 1);

    // The recorder stores a copy for enter events alone, so the first entry is the landing, taken
    // before the contact was resolved into rest.
    const Collision& hit = crate_log->collisions.at(0);
    EXPECT_EQ(hit.object, floor);
    EXPECT_EQ(hit.rigidbody, nullptr) << "the floor is static";
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "away from the floor, towards the crate";
        // Seen from the crate, the other collider in a contact is the floor's.
        EXPECT_EQ(p.other_collider, floor->get_component<Collider>());
    }
    // Fell 2 m: about 6.3 m/s downwards, so the floor moves up relative to the crate
    EXPECT_GT(hit.relative_velocity.y, 5.0f);

    // The floor gets the same landing mirrored: the body is now the crate's, and both the normal
    // and the relative velocity change sign.
    const Collision& seen_by_floor = floor_log->collisions.at(0);
    EXPECT_EQ(seen_by_floor.rigidbody, crate->get_component<Rigidbody>());
    ASSERT_FALSE(seen_by_floor.contacts.empty());
    EXPECT_NEAR(seen_by_floor.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_LT(seen_by_floor.relative_velocity.y, -5.0f);
}

TEST_F(PhysicsTest, ColliderOnAChildIsPartOfTheBodyAndTellsTheBodyObject) {
    ground();
    SceneObject* cart = object("Cart", Vec3(0, 3, 0));
    // The body is added before the child and its collider exist, so the collider has to find its
    // body further up the hierarchy when it arrives later.
    Rigidbody* rb = body(cart);
    // The position is local to the cart: 3 - 1 puts the wheel at y = 2, with its underside 1.5 m
    // above the floor.
    SceneObject* wheel = object("Wheel", Vec3(0, -1, 0), &cart->transform());
    BoxCollider* part = box(wheel, Vec3(1, 1, 1));
    Recorder* cart_log = recorder(cart);
    Recorder* wheel_log = recorder(wheel);
    step(150);

    EXPECT_EQ(part->attached_rigidbody(), rb);
    // The part rests on the floor, the body's origin one metre above it
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(cart->transform().position().y, 1.5f, 0.05f);
    // One contact is reported on two objects, the one that owns the collider and the one that owns
    // the body, once to each.
    EXPECT_EQ(cart_log->count("collision:enter:Ground"), 1);
    EXPECT_EQ(wheel_log->count("collision:enter:Ground"), 1);
}

// -- Ending contacts -------------------------------------------------------------------------------------------

struct EndCase {
    const char* name;
    // Breaks the overlap by some means other than the ball drifting out.
    std::function<void(PhysicsTest& t, World& w, SceneObject* ball)> end;
    std::function<void(PhysicsTest& t, World& w, SceneObject* ball)> resume; // may be empty
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EndingContacts : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {
public:
    // The world is a protected member of the fixture; this lets the test body hand it to the
    // case's actions.
    World& world() { return world_; }
};

// The ball floats at the centre of the trigger, so nothing but the case's action can end the
// overlap. Just the volume's log is checked, because some cases destroy the ball or its collider.
TEST_P(EndingContacts, TheVolumeHearsOneExitAndNoMoreStays) {
    const EndCase& c = GetParam();
    SceneObject* volume = object("Volume", Vec3(0, 0, 0));
    box(volume, Vec3(2, 2, 2), true);
    SceneObject* ball = object("Ball", Vec3(0, 0, 0));
    sphere(ball, 0.25f);
    body(ball, false);
    Recorder* volume_log = recorder(volume);
    step(5);
    ASSERT_EQ(volume_log->count("trigger:enter:Ball"), 1);

    c.end(*this, world(), ball);
    step(5);
    EXPECT_EQ(volume_log->count("trigger:exit:Ball"), 1);
    // Taken after the exit has been delivered. Five more steps must not raise it, which shows that
    // the pair was dropped and not merely announced as ended.
    int stays = volume_log->count("trigger:stay:Ball");
    step(5);
    EXPECT_EQ(volume_log->count("trigger:stay:Ball"), stays);

    // The destroying cases have no resume: the ball pointer or its collider is gone by now and
    // must not be used.
    if (c.resume) {
        c.resume(*this, world(), ball);
        step(5);
        EXPECT_EQ(volume_log->count("trigger:enter:Ball"), 2);
        EXPECT_GT(volume_log->count("trigger:stay:Ball"), stays);
    }
    // Checked again at the end, so that resuming the overlap can't bring a second exit.
    EXPECT_EQ(volume_log->count("trigger:exit:Ball"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingContacts,
    ::testing::Values(
        EndCase{"DisableCollider",
                [](PhysicsTest&, World&, SceneObject* b) { b->get_component<Collider>()->set_enabled(false); },
                [](PhysicsTest&, World&, SceneObject* b) { b->get_component<Collider>()->set_enabled(true); }},
        EndCase{"DeactivateObject", [](PhysicsTest&, World&, SceneObject* b) { b->set_active(false); },
                [](PhysicsTest&, World&, SceneObject* b) { b->set_active(true); }},
        EndCase{"DestroyObject",
                [](PhysicsTest&, World& w, SceneObject* b) {
                    w.destroy(b);
                    // The fixture's step never ends a frame, so the case does it by hand to
                    // complete the destruction.
                    w.end_frame(0.0f);
                },
                {}},
        EndCase{"DestroyCollider",
                [](PhysicsTest&, World& w, SceneObject* b) {
                    // The ball and its body outlive this; losing the collider alone has to end the
                    // pair.
                    w.destroy(b->get_component<Collider>());
                    w.end_frame(0.0f);
                },
                {}},
        EndCase{"TeleportAwayAndBack",
                [](PhysicsTest&, World&, SceneObject* b) { b->transform().set_position(Vec3(10, 0, 0)); },
                [](PhysicsTest&, World&, SceneObject* b) { b->transform().set_position(Vec3(0, 0, 0)); }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A volume that hides whatever enters it, as the game's goal and pickup volumes do
class Hider : public Behaviour {
public:
    // Deactivates the other object while the notification is still being delivered, so the pair is
    // broken from inside its own enter event.
    void on_trigger_enter(Collider& other) override { other.object().set_active(false); }
};

// Every ball must yield one enter and one exit and no stay, even though the exit is caused during
// the enter.
TEST_F(PhysicsTest, HidingTheOtherObjectFromAHandlerEndsThePairCleanly) {
    SceneObject* volume = object("Volume", Vec3(0, 0, 0));
    box(volume, Vec3(2, 2, 2), true);
    volume->add_component<Hider>();
    Recorder* volume_log = recorder(volume);
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 3; ++i) {
        // The balls start at x = -3, -4 and -5 and touch the volume near steps 12, 19 and 25, so
        // the hiding happens on separate steps. They share a name, hence the single count of 3.
        SceneObject* b = object("Ball", Vec3(-3.0f - static_cast<float>(i), 0, 0));
        sphere(b, 0.25f);
        body(b, false)->set_velocity(Vec3(5, 0, 0));
        recorder(b);
        balls.push_back(b);
    }
    step(60);
    EXPECT_EQ(volume_log->count("trigger:enter:Ball"), 3);
    EXPECT_EQ(volume_log->count("trigger:exit:Ball"), 3);
    EXPECT_EQ(volume_log->count("trigger:stay:Ball"), 0);
    for (SceneObject* b : balls) {
        EXPECT_FALSE(b->active_self());
        EXPECT_EQ(b->get_component<Recorder>()->count("trigger:stay:Volume"), 0);
    }
}

// -- Ignoring a pair -------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, IgnoredPairProducesNoContact) {
    // The control sphere differs from the shot in its x position alone, so its landing proves that
    // the floor is solid and that the ignored pair is the sole exception.
    SceneObject* floor = ground("Water");
    SceneObject* shot = object("Shot", Vec3(0, 2, 0));
    sphere(shot, 0.25f);
    body(shot);
    SceneObject* control = object("Control", Vec3(3, 2, 0));
    sphere(control, 0.25f);
    body(control);
    Recorder* shot_log = recorder(shot);
    Recorder* control_log = recorder(control);
    physics_.ignore_collision(*shot->get_component<Collider>(), *floor->get_component<Collider>());
    // The arguments are swapped on purpose: ignoring applies to the pair, not to an order.
    EXPECT_TRUE(physics_.is_ignoring(*floor->get_component<Collider>(), *shot->get_component<Collider>()));
    step(60);

    // In 1.8 s of free fall the shot drops about 16 m, far beyond this limit.
    EXPECT_LT(shot->transform().position().y, -1.0f) << "fell through the water";
    EXPECT_TRUE(shot_log->log.empty());
    EXPECT_NEAR(control->transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(control_log->count("collision:enter:Water"), 1);
}

TEST_F(PhysicsTest, IgnoringATouchingPairDropsItWithOneExit) {
    SceneObject* floor = ground();
    // With a half height of 0.5 the crate starts exactly at rest on the floor, so contact exists
    // from the outset.
    SceneObject* crate = object("Crate", Vec3(0, 0.5f, 0));
    box(crate, Vec3(1, 1, 1));
    body(crate);
    Recorder* crate_log = recorder(crate);
    step(20);
    ASSERT_EQ(crate_log->count("collision:enter:Ground"), 1);
    ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.05f);

    physics_.ignore_collision(*crate->get_component<Collider>(), *floor->get_component<Collider>());
    step(30);
    // The crate sinks through the one metre thick floor and overlaps it on the way. Those steps
    // must not produce a new enter, and a crate left hanging at 0.5 would fail here.
    EXPECT_LT(crate->transform().position().y, -0.5f);
    EXPECT_EQ(crate_log->count("collision:exit:Ground"), 1);
    EXPECT_EQ(crate_log->count("collision:enter:Ground"), 1);
}

// -- Run-time changes --------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, SwitchingABridgeToTriggerLetsTheLoadFallThrough) {
    ground();
    SceneObject* bridge = object("Bridge", Vec3(0, 5, 0));
    BoxCollider* deck = box(bridge, Vec3(4, 0.5f, 4));
    SceneObject* load = object("Load", Vec3(0, 6, 0));
    box(load, Vec3(1, 1, 1));
    body(load);
    Recorder* load_log = recorder(load);
    step(60);
    // The deck's top is at 5 + 0.25, so the load's centre rests at 5.25 + 0.5 = 5.75.
    ASSERT_NEAR(load->transform().position().y, 5.75f, 0.05f);
    ASSERT_EQ(load_log->count("collision:enter:Bridge"), 1);

    // Changes the kind of a pair that is already touching. The collision has to close with its own
    // exit and the overlap has to open as a trigger enter; neither may carry over into the other
    // kind.
    deck->set_trigger(true);
    // The fall from 5.75 to 0.5 takes about 35 steps, so the load leaves the deck and settles on
    // the ground within these 90.
    step(90);
    EXPECT_NEAR(load->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(load_log->count("collision:exit:Bridge"), 1);
    EXPECT_EQ(load_log->count("trigger:enter:Bridge"), 1);
    EXPECT_EQ(load_log->count("trigger:exit:Bridge"), 1);
    EXPECT_EQ(load_log->count("collision:enter:Ground"), 1);
}

TEST_F(PhysicsTest, TriggerVolumeResizedInPlaceKeepsItsOverlap) {
    SceneObject* volume = object("Volume", Vec3(0, 0, 0));
    BoxCollider* zone = box(volume, Vec3(2, 2, 2), true);
    // The ball covers x = 0.7 to 0.9. That lies inside half sizes 1 and 1.5 but outside 0.5, so
    // the first resize must keep the pair and the second must end it.
    SceneObject* ball = object("Ball", Vec3(0.8f, 0, 0));
    sphere(ball, 0.1f);
    body(ball, false);
    Recorder* log = recorder(volume);
    step(3);
    zone->set_size(Vec3(3, 3, 3));
    step(3);
    // A resize that rebuilt the shape and forgot its overlaps would show up here as a second enter
    // or an early exit.
    EXPECT_EQ(log->count("trigger:enter:Ball"), 1);
    EXPECT_EQ(log->count("trigger:exit:Ball"), 0);
    zone->set_size(Vec3(1, 1, 1));
    step(3);
    EXPECT_EQ(log->count("trigger:exit:Ball"), 1);
}

} // namespace
} // namespace th::physics_test
