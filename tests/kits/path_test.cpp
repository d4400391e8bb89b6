/*
 * Moves a ship along waypoints, and pulses a button, in simulated time, checking positions and
 * recorded calls after chosen intervals. The PathMover tests share a ship, a Recorder and a square
 * of four points with sides of 5 units; they add calls, start the mover and then let time run. At
 * 5 units per second each leg takes one second, so a run from the origin reaches waypoint 0 at 1 s
 * and waypoint 1 at 2 s, and a full lap takes 4 s.
 */
#include "engine/kits/path/path_mover.h"

#include "tests/kits/kit_test_support.h"

namespace th {
namespace {

using kit_test::KitTest;
using kit_test::Recorder;

class PathMoverTest : public KitTest {
protected:
    // A ship at the origin, three waypoints 5 units apart, a handler object for the arrivals
    void SetUp() override {
        ship = world_.create_object("Ship");
        handler_object = world_.create_object("BoatMove");
        handler = handler_object->add_component<Recorder>();
        mover = ship->add_component<PathMover>();
        mover->points = {Vec3(5, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 5), Vec3(5, 0, 5)};
        mover->speed = 5.0f;
    }
    // Appends, so a test can attach several calls before the ship sets off. The last field is the
    // call's argument, left empty here.
    void call_at(int waypoint, const std::string& method) {
        mover->calls.push_back({waypoint, ObjectRef(handler_object), method, {}});
    }
    Vec3 pos() const { return ship->transform().position(); }

    SceneObject* ship = nullptr;
    SceneObject* handler_object = nullptr;
    Recorder* handler = nullptr;
    PathMover* mover = nullptr;
};

TEST_F(PathMoverTest, CallsItsMethodAtItsWaypointAndStaysPausedUntilResumed) {
    call_at(1, "ping");
    // What the map screen's arrival handler does: pause for 0 seconds
    handler->on_call = [&](const std::string&) { mover->pause(0.0f); };
    // A pause of 0 has no timed end: the ship waits for resume(), unlike the one-second pause in
    // the looping test.
    mover->start_moving(0);

    run_for(1.9f);
    EXPECT_EQ(handler->count("ping"), 0);
    run_for(0.2f);
    ASSERT_EQ(handler->count("ping"), 1);
    // Arrival is noticed in whole frames, so the time may be off by one frame.
    EXPECT_NEAR(handler->calls[0].time, 2.0f, 1.0f / 60.0f + 1e-4f);

    run_for(10.0f);
    EXPECT_EQ(handler->count("ping"), 1);
    EXPECT_TRUE(mover->paused());
    EXPECT_NEAR(glm::length(pos() - Vec3(10, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(mover->last_reached(), 1);
    // The target has already moved on while the ship is held, so resuming heads for waypoint 2 and
    // does not arrive at 1 again.
    EXPECT_EQ(mover->target_index(), 2);

    handler->on_call = nullptr;
    mover->resume();
    run_for(0.5f);
    // Half a second at 5 units per second is 2.5 units. The tolerance covers one frame of travel,
    // 5 / 60 = 0.083.
    EXPECT_NEAR(pos().z, 2.5f, 0.1f);
    run_for(5.0f);
    EXPECT_TRUE(mover->finished());
    EXPECT_FALSE(mover->moving());
    EXPECT_NEAR(glm::length(pos() - Vec3(5, 0, 5)), 0.0f, 1e-4f);
}

TEST_F(PathMoverTest, EnablingWithStartOnEnableHeadsForTheStartWaypoint) {
    call_at(0, "ping");
    call_at(1, "ping");
    call_at(2, "pong");
    mover->set_enabled(false);
    run_for(1.0f);
    EXPECT_FALSE(mover->moving());

    // The map screen's order: start waypoint, start-on-enable, then enable
    mover->start_index = 2;
    mover->start_on_enable = true;
    // Nothing calls start_moving here: enabling alone sets the ship off, so both fields have to be
    // set first.
    mover->set_enabled(true);
    EXPECT_EQ(mover->target_index(), 2);
    run_for(1.0f);

    // Disabled on the way, it stands still
    mover->set_enabled(false);
    Vec3 held = pos();
    EXPECT_GT(glm::length(held), 4.0f);
    run_for(1.0f);
    EXPECT_EQ(pos(), held);

    // Enabling again heads for waypoint 2 once more, from where the ship stood. It is 11.18 units
    // from the origin and 5 are done, so 6.18 plus the last leg of 5 takes about 2.2 s. Waypoints
    // 0 and 1 are skipped, so their calls never fire.
    mover->set_enabled(true);
    run_for(4.0f);
    EXPECT_EQ(handler->count("ping"), 0);
    EXPECT_EQ(handler->count("pong"), 1);
    EXPECT_TRUE(mover->finished());
}

TEST_F(PathMoverTest, TimedPauseResumesByItselfAndLoopingComesRound) {
    mover->loop = true;
    call_at(0, "ping");
    handler->on_call = [&](const std::string&) {
        // The call is recorded before on_call runs, so the count is already 1 on the first
        // arrival. The second lap passes without a pause.
        if (handler->count("ping") == 1) mover->pause(1.0f);
    };
    mover->start_moving(0);
    run_for(1.05f);
    ASSERT_EQ(handler->count("ping"), 1);
    // The ship arrives at 1 s and waits until 2 s. This stops at 1.95 s, still held; the next step
    // ends at 2.25 s, about 1.25 units further on.
    run_for(0.9f);
    EXPECT_NEAR(glm::length(pos() - Vec3(5, 0, 0)), 0.0f, 1e-4f);
    run_for(0.3f);
    EXPECT_GT(pos().x, 5.5f);
    // Round the square (20 units at 5 u/s) and back to waypoint 0
    run_for(4.0f);
    EXPECT_EQ(handler->count("ping"), 2);
    EXPECT_FALSE(mover->finished());
}

TEST_F(PathMoverTest, PathChildrenAndCallsLoadFromTheScene) {
    auto faults = load(R"({"objects": [
        {"name": "Selection", "components": [{"type": "Recorder"}]},
        {"name": "Route", "children": [{"name": "W0", "position": [0, 0, 2]}, {"name": "W1", "position": [0, 0, 4]}]},
        {"name": "Boat", "components": [{"type": "PathMover", "path": "Route", "speed": 4, "start_on_enable": true,
            "calls": [{"waypoint": 1, "target": "Selection", "method": "level", "arg": 12}]}]}]})");
    ASSERT_TRUE(faults.empty()) << faults.front();
    auto* rec = world_.find("Selection")->get_component<Recorder>();
    // The waypoints are the children of Route, at z = 2 and z = 4. At speed 4 the second is
    // reached after 1 s.
    run_for(1.1f);
    ASSERT_EQ(rec->count("level"), 1);
    // std::get throws if the variant holds another type, so this also checks that the 12 arrived
    // as an int.
    EXPECT_EQ(std::get<int>(rec->calls[0].arg), 12);
    EXPECT_NEAR(world_.find("Boat")->transform().position().z, 4.0f, 1e-4f);

    // A negative waypoint is reported while loading, with the object, the field and the index of
    // the entry.
    faults = load(R"({"objects": [{"name": "Bad", "components": [{"type": "PathMover",
        "calls": [{"waypoint": -1, "method": "x"}]}]}]})");
    EXPECT_TRUE(
        any_contains(faults, "test.json: object 'Bad': PathMover.calls: [0]: waypoint call: 'waypoint' must be"))
        << (faults.empty() ? "" : faults.front());
}

TEST_F(KitTest, ButtonPulseLoopsAroundItsRestingScaleAndRestoresItWhenDisabled) {
    for (bool with_service : {false, true}) {
        SCOPED_TRACE(with_service ? "as a tween" : "by its own update");
        std::unique_ptr<TweenService> service;
        if (with_service) {
            service = std::make_unique<TweenService>();
            // The service is in place before the pulse is created, and the world has to drive it
            // as a listener. Both links are undone before the service is destroyed at the end of
            // the pass.
            set_tweens(service.get());
            world_.add_listener(service.get());
        }
        SceneObject* button = world_.create_object("Level3");
        button->transform().set_local_scale(Vec3(2, 2, 2));
        auto* pulse = button->add_component<ButtonPulse>();
        pulse->amount = 0.25f;
        pulse->period = 1.0f;
        // Fields set after creation take effect at the next enable
        pulse->set_enabled(false);
        pulse->set_enabled(true);
        EXPECT_EQ(pulse->tweened(), with_service);
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 120; ++i) {
            frame();
            float s = button->transform().local_scale().x;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        // The pulse only grows from the resting scale: 2 at its lowest, 2 * (1 + 0.25) = 2.5 at
        // its highest.
        EXPECT_NEAR(lo, 2.0f, 0.01f);
        EXPECT_NEAR(hi, 2.5f, 0.01f);
        // The 120 frames were two whole periods, back at rest. Half a period more reaches the
        // peak, so the restore below has something to undo.
        run_for(0.5f);
        EXPECT_NEAR(button->transform().local_scale().x, 2.5f, 0.01f);
        pulse->set_enabled(false);
        EXPECT_EQ(button->transform().local_scale(), Vec3(2, 2, 2));
        // More frames after the restore show that nothing is still animating the scale.
        run_for(0.3f);
        EXPECT_EQ(button->transform().local_scale(), Vec3(2, 2, 2));
        world_.destroy(button);
        frame();
        if (service) {
            world_.remove_listener(service.get());
            set_tweens(nullptr);
        }
    }
}

} // namespace
} // namespace th
