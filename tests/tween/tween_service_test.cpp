/*
 * Tests the tween service from request to completion on real scene objects. A request goes in
 * through move, rotate, scale, colour or punch_scale, frames advance it, and the tests read the
 * result back from the transform, the recorded completion calls or the captured log. The fixture's
 * world, clock and service are shared within a test, so many cases stop their tweens before the
 * next one begins. Steps are mostly 0.25 s, which is exact in binary, so sums of frames land
 * exactly on the sampled times.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/tween/tween_service.h"

#include "tests/tween/tween_test_support.h"

namespace th::test {
namespace {

// Not exact in binary, so long sums of it drift a little; tests that count frames allow for that.
constexpr float kFrame = 1.0f / 60.0f;
// Every ordered comparison with NaN is false, so a plain "less than zero" check would let it
// through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using TweenServiceTest = TweenFixture;

// -- The same-kind rule ------------------------------------------------------------------------------------

TEST_F(TweenServiceTest, IdenticalRequestReissuedEveryFrameStillArrives) {
    // If an identical request restarted the tween, the car would creep forward from a new start
    // each frame and never arrive on time. The service has to recognise the repeat and leave the
    // running tween alone.
    SceneObject& car = make("Car_7");
    const TweenRequest drive{.z = 210.0f, .duration = 25.0f, .loop = Loop::Loop, .local = true};
    int started = 0;
    int arrival_frame = -1;
    float max_z = 0.0f;
    for (int f = 1; f <= 1502; ++f) {
        // move() returns true when it starts a tween and false when the request changes nothing,
        // so the sum counts real starts.
        frame(kFrame, [&] { started += service.move(car, drive) ? 1 : 0; });
        float z = car.transform().local_position().z;
        max_z = std::max(max_z, z);
        // Exact equality works because the end of a pass shows the target value itself. Only the
        // first such frame is kept, since the loop carries on.
        if (z == 210.0f && arrival_frame < 0) {
            arrival_frame = f;
        }
        // 750 frames are 12.5 s, half of the 25 s, so z is half of 210. One frame moves the car
        // 0.14, more than the tolerance, so a start that slips by a frame fails here.
        if (f == 750) {
            EXPECT_NEAR(z, 105.0f, 0.1f);
        }
        ASSERT_EQ(service.count(), 1u);
    }
    // One start over 1502 requests: the first one.
    EXPECT_EQ(started, 1);
    EXPECT_LE(max_z, 210.0f);
    // 25 s at 60 frames a second, give or take the rounding of the frame sum
    EXPECT_GE(arrival_frame, 1499);
    EXPECT_LE(arrival_frame, 1501);
    // The loop then starts over from the start value
    EXPECT_LT(car.transform().local_position().z, 1.0f);
}

TEST_F(TweenServiceTest, DifferentRequestOfTheSameKindReplacesFromTheCurrentValue) {
    // One unit a second from 0, so each case changes its request at x = 5 with five units left to
    // go.
    const TweenRequest base{.x = 10.0f, .duration = 10.0f, .local = true};
    struct Case {
        const char* name;
        std::function<void(TweenRequest&)> change;
        bool replaced;
        float x_one_second_later;
    };
    // A replacement starts at x = 5 with its full duration ahead. The other target covers 15 units
    // in 10 s, giving 6.5 after one second; the other duration covers 5 units in 20 s, giving
    // 5.25. InQuad at a tenth of the way gives 5 + 5 * 0.01 = 5.05, and the delay has not yet
    // moved at all.
    const Case cases[] = {
        {"identical", [](TweenRequest&) {}, false, 6.0f},
        {"other target", [](TweenRequest& r) { r.x = 20.0f; }, true, 6.5f},
        {"other duration", [](TweenRequest& r) { r.duration = 20.0f; }, true, 5.25f},
        {"other ease", [](TweenRequest& r) { r.ease = Ease::InQuad; }, true, 5.05f},
        {"a delay", [](TweenRequest& r) { r.delay = 1.0f; }, true, 5.0f},
        {"a speed", [](TweenRequest& r) { r.speed = 2.5f; }, true, 7.5f},
        {"ping-pong", [](TweenRequest& r) { r.loop = Loop::PingPong; }, true, 5.5f},
        {"a second axis", [](TweenRequest& r) { r.y = 0.0f; }, true, 5.5f},
        {"a completion method", [](TweenRequest& r) { r.on_complete = "arrived"; }, true, 5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the start value is 0 again.
        SceneObject& o = make(c.name);
        ASSERT_TRUE(service.move(o, base));
        run(5.0f, 0.25f);
        ASSERT_FLOAT_EQ(o.transform().local_position().x, 5.0f);
        TweenRequest next = base;
        c.change(next);
        // Any field that differs makes it a new request, even one that leaves the path unchanged,
        // such as the completion method.
        EXPECT_EQ(service.move(o, next), c.replaced);
        run(1.0f, 0.25f);
        EXPECT_NEAR(o.transform().local_position().x, c.x_one_second_later, 1e-4f);
        EXPECT_TRUE(service.has_tween(o, TweenKind::Move));
        service.stop(o);
    }
    EXPECT_EQ(service.count(), 0u);
}

TEST_F(TweenServiceTest, KindsRunSideBySideAndStopByKind) {
    SceneObject& o = make("Title");
    service.move(o, {.y = 4.0f, .duration = 2.0f, .local = true});
    service.rotate(o, {.z = 90.0f, .duration = 2.0f, .local = true});
    // to() fills in all three axes, where naming only x would leave y and z as they are.
    service.scale(o, TweenRequest{.duration = 2.0f}.to(Vec3(2.0f)));
    EXPECT_EQ(service.count(), 3u);
    run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(o.transform().local_position().y, 2.0f);
    EXPECT_LT(angle_between(o.transform().local_rotation(), quat_from_euler(Vec3(0, 0, 45))), 0.01f);
    EXPECT_FLOAT_EQ(o.transform().local_scale().x, 1.5f);

    // Stopping leaves the object where the tween had brought it: the rotation stays at 45 degrees
    // while the other two run to their ends.
    service.stop(o, TweenKind::Rotate);
    EXPECT_FALSE(service.has_tween(o, TweenKind::Rotate));
    EXPECT_TRUE(service.has_tween(o, TweenKind::Move));
    run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(o.transform().local_position().y, 4.0f);
    EXPECT_EQ(o.transform().local_scale(), Vec3(2.0f));
    EXPECT_LT(angle_between(o.transform().local_rotation(), quat_from_euler(Vec3(0, 0, 45))), 0.01f);
    EXPECT_EQ(service.count(), 0u);
}

// -- Targets, spaces, loops --------------------------------------------------------------------------------

TEST_F(TweenServiceTest, AxesNotGivenKeepTheirValueInLocalAndWorldSpace) {
    // The parent's offset of 10 keeps local and world x apart, so a mix-up of the two spaces
    // shows.
    SceneObject& parent = make("Lift", Vec3(10.0f, 0.0f, 0.0f));
    SceneObject* arm = world.create_object("Arm", &parent.transform());
    arm->transform().set_local_position(Vec3(1.0f, 0.1f, 2.0f));

    service.move(*arm, {.y = 0.2f, .duration = 1.0f, .local = true});
    run(0.5f, 0.25f);
    // Something else moves the arm sideways meanwhile; the tween leaves x alone
    arm->transform().set_local_position(Vec3(3.0f, arm->transform().local_position().y, 2.0f));
    run(0.5f, 0.25f);
    // y arrives exactly, and x keeps the 3 written halfway. A tween that wrote back its whole
    // start position would have returned x to 1.
    EXPECT_EQ(arm->transform().local_position(), Vec3(3.0f, 0.2f, 2.0f));

    // Without local the target is in world space: world x 12 under a parent at 10 is local x 2.
    // The conversion costs some rounding, hence the tolerances below.
    service.move(*arm, {.x = 12.0f, .duration = 1.0f});
    run(1.0f, 0.25f);
    EXPECT_NEAR(arm->transform().position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(arm->transform().local_position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(arm->transform().local_position().y, 0.2f, 1e-6f);
    EXPECT_NEAR(arm->transform().local_position().z, 2.0f, 1e-6f);
}

TEST_F(TweenServiceTest, LoopAndPingPongValuesAtChosenTimes) {
    struct Case {
        Loop loop;
        Ease ease;
        float time;
        float expected_x;
    };
    // From 0 to 8 over 2 s; frames of 0.25 s land on every sample exactly
    const Case cases[] = {
        {Loop::None, Ease::Linear, 1.0f, 4.0f},
        {Loop::None, Ease::Linear, 2.0f, 8.0f},
        {Loop::None, Ease::Linear, 3.0f, 8.0f},
        {Loop::Loop, Ease::Linear, 1.0f, 4.0f},
        {Loop::Loop, Ease::Linear, 2.0f, 8.0f},
        {Loop::Loop, Ease::Linear, 2.5f, 2.0f},
        {Loop::Loop, Ease::Linear, 4.0f, 8.0f},
        {Loop::Loop, Ease::Linear, 4.25f, 1.0f},
        {Loop::PingPong, Ease::Linear, 1.0f, 4.0f},
        {Loop::PingPong, Ease::Linear, 2.0f, 8.0f},
        {Loop::PingPong, Ease::Linear, 2.5f, 6.0f},
        {Loop::PingPong, Ease::Linear, 4.0f, 0.0f},
        {Loop::PingPong, Ease::Linear, 5.0f, 4.0f},
        {Loop::PingPong, Ease::Linear, 6.0f, 8.0f},
        // The way back plays the forward leg backwards in time
        {Loop::PingPong, Ease::InQuad, 0.5f, 0.5f},
        {Loop::PingPong, Ease::InQuad, 2.5f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("loop " + std::to_string(static_cast<int>(c.loop)) + ", " + ease_name(c.ease) + ", at " +
                     std::to_string(c.time));
        SceneObject& o = make("Mover");
        service.move(o, {.x = 8.0f, .duration = 2.0f, .ease = c.ease, .loop = c.loop, .local = true});
        run(c.time, 0.25f);
        EXPECT_FLOAT_EQ(o.transform().local_position().x, c.expected_x);
        // A tween that does not loop is removed in the frame that reaches its end, so at 2 s it is
        // already gone while its value stays.
        EXPECT_EQ(service.has_tween(o, TweenKind::Move), c.loop != Loop::None || c.time < 2.0f);
        service.stop(o);
    }
}

TEST_F(TweenServiceTest, SpeedGivesTheDurationWhenTheTweenStarts) {
    SceneObject& o = make("Jack");
    // Speed beats the duration: 5 units at 5 units a second
    service.move(o, {.x = 3.0f, .y = 4.0f, .duration = 100.0f, .speed = 5.0f, .local = true});
    run(0.5f, 0.25f);
    // The distance is the length of the whole move, sqrt(9 + 16) = 5, not a distance per axis. At
    // 5 units a second that is 1 s, so half of it shows half of each axis.
    EXPECT_EQ(o.transform().local_position(), Vec3(1.5f, 2.0f, 0.0f));
    run(0.5f, 0.25f);
    EXPECT_EQ(o.transform().local_position(), Vec3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(service.count(), 0u);

    // The distance is measured once the delay is over, from wherever the object is then
    SceneObject& late = make("Late");
    service.move(late, {.x = 10.0f, .speed = 5.0f, .delay = 1.0f, .local = true});
    run(0.5f, 0.25f);
    // Shifts the object during the delay. From 5 there are 5 units left, so the move takes 1 s and
    // shows 7.5 halfway through. Measuring the distance at the request would give 10 units and 2
    // s.
    late.transform().set_local_position(Vec3(5.0f, 0.0f, 0.0f));
    run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(late.transform().local_position().x, 7.5f);
    run(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(late.transform().local_position().x, 10.0f);
    EXPECT_EQ(service.count(), 0u);

    // Three turns at 100 degrees a second take 10.8 s
    SceneObject& icon = make("Loading");
    service.rotate(icon, {.z = -1080.0f, .speed = 100.0f, .local = true});
    // For rotations the speed is in degrees a second, measured along the numbers given and not
    // along the shortest arc, so three full turns count as 1080 degrees.
    run(1.0f, 0.25f);
    EXPECT_LT(angle_between(icon.transform().local_rotation(), quat_from_euler(Vec3(0, 0, -100))), 0.01f);
    // 10.5 s in total, just short of the end; the next half second passes it.
    run(9.5f, 0.25f);
    EXPECT_TRUE(service.has_tween(icon, TweenKind::Rotate));
    run(0.5f, 0.25f);
    EXPECT_FALSE(service.has_tween(icon, TweenKind::Rotate));
}

TEST_F(TweenServiceTest, DelayHoldsTheObjectThenCarriesTheRestOfTheFrame) {
    SceneObject& o = make("Button");
    service.move(o, {.x = 10.0f, .duration = 1.0f, .delay = 1.0f, .local = true});
    // Stays inside the delay, so nothing may be written to the object yet.
    frame(0.75f);
    EXPECT_EQ(o.transform().local_position().x, 0.0f);
    o.transform().set_local_position(Vec3(3.0f, 0.0f, 0.0f));
    // 0.25 s of this frame finish the delay, the other 0.5 s move the object
    frame(0.75f);
    // The start value is read when the delay ends, so the move runs from 3 to 10. Half a second of
    // it gives 3 + 3.5 = 6.5.
    EXPECT_FLOAT_EQ(o.transform().local_position().x, 6.5f);
}

TEST_F(TweenServiceTest, ZeroDurationAppliesAtOnceAndCompletesWithTheNextMessages) {
    SceneObject& panel = make("panel");
    panel.add_component<CallRecorder>();
    service.move(panel,
                 {.x = -15.0f, .duration = 0.0f, .ease = Ease::InCubic, .local = true, .on_complete = "arrived"});
    // The value is there before any frame has run, whatever the curve.
    EXPECT_EQ(panel.transform().local_position().x, -15.0f);
    // The completion waits for the next frame, so the receiver is not called from inside move().
    EXPECT_TRUE(received_calls().empty());
    frame(kFrame);
    EXPECT_EQ(received_calls(), std::vector<std::string>{"arrived:panel"});
    EXPECT_EQ(service.count(), 0u);
}

// -- Rotation ----------------------------------------------------------------------------------------------

TEST_F(TweenServiceTest, RotationStartsFromTheEulerReadingAndInterpolatesNumerically) {
    // Each case sets a start rotation, runs one request for a while and compares orientations. The
    // targets are plain numbers of degrees, which may lie many turns away.
    struct Case {
        const char* name;
        Vec3 start;
        TweenRequest request;
        float at;
        Vec3 expected;
    };
    // With many turns the numbers are followed as given: a quarter of 1080 is 270, and 5 degrees
    // less one second at 20 a second is -15. Going by the shortest arc would barely move in the
    // many-turns case, since 1080 degrees is the same orientation as 0.
    const Case cases[] = {
        // Reads back as 343; the tween goes the 8.5 degrees, not round the other way
        {"small negative angle",
         Vec3(-17, 0, 0),
         {.x = 0.0f, .duration = 1.0f, .local = true},
         0.5f,
         Vec3(-8.5f, 0, 0)},
        // Past 90 degrees about x alone reads back as (-80, 180, 180); the tween still swings x
        {"x past 90", Vec3(-100, 0, 0), {.x = -160.0f, .duration = 1.0f, .local = true}, 0.5f, Vec3(-130, 0, 0)},
        {"many turns on two axes",
         Vec3(0),
         {.x = 1080.0f, .z = 1080.0f, .duration = 1.0f, .local = true},
         0.25f,
         Vec3(270, 0, 270)},
        {"other axes kept", Vec3(0, 30, 0), {.z = -1080.0f, .speed = 100.0f, .local = true}, 1.0f, Vec3(0, 30, -100)},
        {"world space", Vec3(0, 0, 5), {.z = -15000.0f, .speed = 20.0f}, 1.0f, Vec3(0, 0, -15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& o = make(c.name);
        o.transform().set_local_euler_angles(c.start);
        service.rotate(o, c.request);
        run(c.at, 0.25f);
        // Compares orientations because one orientation has several Euler readings, such as -17
        // and 343.
        EXPECT_LT(angle_between(o.transform().local_rotation(), quat_from_euler(c.expected)), 0.01f);
        service.stop(o);
    }
}

TEST_F(TweenServiceTest, SetDurationChangesTheRateWithoutAJump) {
    SceneObject& pedal = make("pedal");
    // 108000 degrees at 200 a second take 540 s, so one second in, the tween is 1/540 of the way.
    service.rotate(pedal, {.x = 108000.0f, .speed = 200.0f, .loop = Loop::Loop, .local = true});
    run(1.0f, 0.25f);
    EXPECT_LT(angle_between(pedal.transform().local_rotation(), quat_from_euler(Vec3(200, 0, 0))), 0.01f);

    // The fraction done is kept and the elapsed time rescaled: 1/540 of 360 s is 0.667 s, which is
    // still 200 degrees.
    EXPECT_TRUE(service.set_duration(pedal, TweenKind::Rotate, 360.0f));
    // Keeping the elapsed seconds instead would jump to 300 degrees here
    frame(0.001f);
    EXPECT_LT(angle_between(pedal.transform().local_rotation(), quat_from_euler(Vec3(200.3f, 0, 0))), 0.01f);
    // 108000 degrees in 360 s: 300 degrees a second from here
    run(1.0f, 0.25f);
    EXPECT_LT(angle_between(pedal.transform().local_rotation(), quat_from_euler(Vec3(500.3f, 0, 0))), 0.01f);

    // During the delay a given duration beats the speed
    SceneObject& o = make("Delayed");
    service.move(o, {.x = 10.0f, .speed = 10.0f, .delay = 1.0f, .local = true});
    EXPECT_TRUE(service.set_duration(o, TweenKind::Move, 4.0f));
    // One second of delay and two of the four seconds of motion: half of 10. With the speed still
    // in force the move would have ended at 2 s.
    run(3.0f, 0.25f);
    EXPECT_FLOAT_EQ(o.transform().local_position().x, 5.0f);

    log::Capture capture;
    EXPECT_FALSE(service.set_duration(o, TweenKind::Move, -1.0f));
    EXPECT_TRUE(logged(capture, "tween: 'Delayed' (move): duration must be more than zero seconds, got -1"));
    // There is no scale tween on this object, so there is nothing to change.
    EXPECT_FALSE(service.set_duration(o, TweenKind::Scale, 2.0f));
    run(1.0f, 0.25f);
    // Three of four seconds: neither refused call disturbed the tween.
    EXPECT_FLOAT_EQ(o.transform().local_position().x, 7.5f);
}

// -- Completion --------------------------------------------------------------------------------------------

TEST_F(TweenServiceTest, CompletionMethodIsSentByNameOnceWhenANonLoopingTweenEnds) {
    SceneObject& director = make("GamePlay");
    director.add_component<CallRecorder>();
    SceneObject& dialog = make("LevelCompleteDialog");
    dialog.add_component<CallRecorder>();

    // The object already stands at its target, yet the tween lasts its full second and completes
    // only then, so a move over no distance also works as a timer.
    service.move(dialog, {.x = 0.0f, .duration = 1.0f, .complete_target = &director, .on_complete = "arrived"});
    run(0.75f, 0.25f);
    EXPECT_TRUE(received_calls().empty());
    run(0.25f, 0.25f);
    // The message arrives in the same frame that ends the tween.
    EXPECT_EQ(received_calls(), std::vector<std::string>{"arrived:GamePlay"});
    // Keeps running past the end, to catch a completion that is sent twice.
    run(1.0f, 0.25f);
    EXPECT_EQ(received_calls().size(), 1u);

    // Without a target the tweened object gets it; tweens ending in one frame report in request order
    received_calls().clear();
    // The scale is requested first and on another object, so the order checked below holds across
    // kinds and objects.
    service.scale(director, {.x = 2.0f, .duration = 0.5f, .on_complete = "other"});
    service.move(dialog, {.y = 1.0f, .duration = 0.5f, .on_complete = "arrived"});
    run(0.5f, 0.25f);
    EXPECT_EQ(received_calls(), (std::vector<std::string>{"other:GamePlay", "arrived:LevelCompleteDialog"}));

    // Looping tweens never complete; a stopped tween sends nothing
    received_calls().clear();
    service.move(dialog, {.y = 2.0f, .duration = 0.5f, .loop = Loop::PingPong, .on_complete = "arrived"});
    service.scale(dialog, {.x = 3.0f, .duration = 0.5f, .on_complete = "arrived"});
    // Half of the scale's duration, so it is stopped before it could complete. The ping-pong then
    // runs on past several ends of its legs.
    run(0.25f, 0.25f);
    service.stop(dialog, TweenKind::Scale);
    run(5.0f, 0.25f);
    EXPECT_TRUE(received_calls().empty());
}

TEST_F(TweenServiceTest, CompletionToARemovedTargetIsDropped) {
    SceneObject& target = make("Receiver");
    target.add_component<CallRecorder>();
    SceneObject& o = make("Mover");
    service.move(o, {.x = 1.0f, .duration = 0.5f, .complete_target = &target, .on_complete = "arrived"});
    // Removed while the tween is running. The completion must notice this and not call into a dead
    // object.
    world.destroy(&target);
    log::Capture capture;
    run(1.0f, 0.25f);
    EXPECT_TRUE(received_calls().empty());
    EXPECT_TRUE(capture.contains("tween: completion 'arrived': its target object is gone"));
    // Losing the receiver does not stop the move itself.
    EXPECT_EQ(o.transform().local_position().x, 1.0f);
}

// Two-leg movers: each leg's completion starts the other leg
class Shuttle : public Behaviour {
public:
    // Completion methods are looked up by name, so these strings must match the on_complete values
    // used below.
    static void describe(TypeInfo<Shuttle>& t) {
        t.method("startMoving", &Shuttle::start_moving);
        t.method("moveDown", &Shuttle::move_down);
    }
    void start_moving() {
        ++legs;
        // Names no completion target, so the message comes back to this object. It is sent once
        // the old move has ended, so the two legs never replace each other midway.
        tweens().move(object(), {.y = -0.5f, .speed = 3.0f, .delay = 0.5f, .local = true, .on_complete = "moveDown"});
    }
    void move_down() {
        ++legs;
        tweens().move(object(), {.y = -1.4f, .speed = 3.0f, .local = true, .on_complete = "startMoving"});
    }
    // Counts legs started, including the first one that the test starts by hand.
    int legs = 0;
};

TEST_F(TweenServiceTest, CompletionsChainLegsForEver) {
    // The registry may already hold the type, for example when the test is repeated in one
    // process.
    if (!registry().find("TweenTestShuttle")) {
        registry().add<Shuttle>("TweenTestShuttle");
    }
    SceneObject& jack = make("jack", Vec3(0.0f, -1.4f, 0.0f));
    auto* shuttle = jack.add_component<Shuttle>();
    shuttle->start_moving();
    // Each leg: 0.9 units at 3 units/s is 0.3 s, the way up waits 0.5 s first
    float lowest = 0.0f;
    float highest = -2.0f;
    for (int i = 0; i < 160; ++i) {
        frame(0.05f);
        lowest = std::min(lowest, jack.transform().local_position().y);
        highest = std::max(highest, jack.transform().local_position().y);
    }
    // The lowest and highest samples match the two ends, so each leg reaches its target and
    // neither overshoots.
    EXPECT_FLOAT_EQ(lowest, -1.4f);
    EXPECT_FLOAT_EQ(highest, -0.5f);
    // 8 s at 1.1 s per round trip: a new leg for every completion
    EXPECT_GE(shuttle->legs, 14);
    // Each finished leg is removed, so the chain does not pile up tweens.
    EXPECT_EQ(service.count(), 1u);
}

// -- Pause, time scale, removal ----------------------------------------------------------------------------

TEST_F(TweenServiceTest, PauseAndResumeActOnAllTweensOfTheObject) {
    SceneObject& barrel = make("weapon");
    SceneObject& other = make("other");
    // 17 degrees at 10 a second take 1.7 s, so the pause at 0.85 s falls halfway. The move is 0.35
    // s past its own delay by then.
    service.rotate(barrel, {.x = -17.0f, .speed = 10.0f, .local = true});
    service.move(barrel, {.y = 1.0f, .duration = 1.0f, .delay = 0.5f, .local = true});
    service.move(other, {.y = 1.0f, .duration = 1.0f, .local = true});
    run(0.85f, 0.05f);
    service.pause(barrel);
    EXPECT_TRUE(service.is_paused(barrel, TweenKind::Rotate));
    // A paused tween still exists but does not count as running, and one call pauses both kinds.
    EXPECT_FALSE(service.is_running(barrel, TweenKind::Move));
    Quat held = barrel.transform().local_rotation();
    float held_y = barrel.transform().local_position().y;
    run(2.0f, 0.05f);
    // Exact equality: a paused tween writes nothing new, not even a rounding difference.
    EXPECT_EQ(barrel.transform().local_rotation(), held);
    EXPECT_EQ(barrel.transform().local_position().y, held_y);
    // The pause is per object, so the other one finishes meanwhile.
    EXPECT_EQ(other.transform().local_position().y, 1.0f);

    // An identical request leaves the paused tween paused
    EXPECT_FALSE(service.rotate(barrel, {.x = -17.0f, .speed = 10.0f, .local = true}));
    EXPECT_TRUE(service.is_paused(barrel, TweenKind::Rotate));

    service.resume(barrel);
    EXPECT_TRUE(service.is_running(barrel, TweenKind::Rotate));
    // 0.85 s before the pause plus 0.85 s after: 17 degrees, the limit
    run(0.85f, 0.05f);
    EXPECT_LT(angle_between(barrel.transform().local_rotation(), quat_from_euler(Vec3(-17, 0, 0))), 0.05f);
    EXPECT_NEAR(barrel.transform().local_position().y, 1.0f, 1e-4f);
    // Steps of 0.05 are not exact in binary, so the sum may fall just short of 1.7 s. These extra
    // frames carry both tweens past their ends.
    run(0.2f, 0.05f);
    EXPECT_EQ(service.count(), 0u);
}

TEST_F(TweenServiceTest, TimeScaleZeroFreezesTweensAndDelays) {
    SceneObject& loop = make("Looping");
    SceneObject& late = make("Late");
    service.move(loop, {.x = 1.0f, .duration = 0.5f, .loop = Loop::Loop, .local = true});
    service.move(late, {.x = 1.0f, .duration = 0.5f, .delay = 0.5f, .local = true});
    // Stop on the frame that shows the loop's end value
    run(0.5f, 0.25f);
    ASSERT_EQ(loop.transform().local_position().x, 1.0f);

    clock.set_time_scale(0.0f);
    run(3.0f, 0.25f);
    // A frame of zero length must not wrap the loop to its start value, although the pass is
    // complete.
    EXPECT_EQ(loop.transform().local_position().x, 1.0f);
    EXPECT_EQ(late.transform().local_position().x, 0.0f);

    clock.set_time_scale(1.0f);
    run(0.25f, 0.25f);
    // A quarter second into the next pass of 0.5 s; the late object is as far into its only pass,
    // with none of the frozen time counted.
    EXPECT_FLOAT_EQ(loop.transform().local_position().x, 0.5f);
    EXPECT_FLOAT_EQ(late.transform().local_position().x, 0.5f);
}

TEST_F(TweenServiceTest, TweensOfRemovedObjectsVanish) {
    SceneObject& a = make("A");
    service.move(a, {.x = 1.0f, .duration = 5.0f});
    service.scale(a, {.x = 2.0f, .duration = 5.0f});
    SceneObject& b = make("B");
    service.move(b, {.x = 1.0f, .duration = 5.0f});
    world.destroy(&a);
    frame(kFrame);
    EXPECT_EQ(service.count(), 1u);

    // A service the world does not tell still drops them: its handles test false
    TweenService unlisted;
    SceneObject& c = make("C");
    unlisted.move(c, {.x = 1.0f, .duration = 5.0f, .loop = Loop::PingPong});
    unlisted.move(b, {.y = 1.0f, .duration = 5.0f});
    world.destroy(&c);
    // Ends the frame so that the destroyed object is really gone before the service advances.
    world.end_frame(clock.time());
    unlisted.advance(kFrame);
    EXPECT_EQ(unlisted.count(), 1u);
    // The survivor must be b's tween, not just any one.
    EXPECT_TRUE(unlisted.has_tween(b, TweenKind::Move));
}

TEST_F(TweenServiceTest, ControlsStillFindTheirTweensAfterOthersAreRemoved) {
    SceneObject& a = make("A");
    SceneObject& b = make("B");
    SceneObject& c = make("C");
    // One unit a second for each, so a position also tells how long its tween has been running.
    for (SceneObject* o : {&a, &b, &c}) {
        service.move(*o, {.x = 4.0f, .duration = 4.0f, .local = true});
    }
    // A second tween on c, so that pausing has to find two entries after the packing.
    service.scale(c, {.x = 2.0f, .duration = 4.0f});
    // Removing the first tweens makes the service pack the survivors into the freed places
    service.stop(a);
    frame(1.0f);
    // These calls come after a frame has run with a's tween gone, so a lookup that kept the old
    // places would pause or stop the wrong tween.
    service.pause(c);
    service.stop(b, TweenKind::Move);
    frame(1.0f);
    EXPECT_EQ(a.transform().local_position().x, 0.0f);
    // b moved for one frame before its stop, and c for one frame before its pause; a was stopped
    // before any frame.
    EXPECT_EQ(b.transform().local_position().x, 1.0f);
    EXPECT_EQ(c.transform().local_position().x, 1.0f);
    EXPECT_TRUE(service.is_paused(c, TweenKind::Move));
    EXPECT_TRUE(service.is_paused(c, TweenKind::Scale));
    EXPECT_EQ(service.count(), 2u);
    service.resume(c);
    frame(1.0f);
    // Two frames of running in total: 2 of 4 units, and a scale halfway from 1 to 2.
    EXPECT_EQ(c.transform().local_position().x, 2.0f);
    EXPECT_EQ(c.transform().local_scale().x, 1.5f);
}

// -- Colour and punch --------------------------------------------------------------------------------------

TEST_F(TweenServiceTest, ColourTweenFadesTheColourOfTheObjectsColourTarget) {
    SceneObject& black = make("blackTexture");
    auto* image = black.add_component<Swatch>();
    black.add_component<CallRecorder>();
    // Set before the request, as the fade starts from the colour the component has. Alpha goes
    // from 0 to 0.5, so it shows 0.25 halfway.
    image->colour = Color{0, 0, 0, 0};
    service.colour(black, {.colour = Color{1, 1, 1, 0.5f}, .duration = 0.5f, .on_complete = "arrived"});
    run(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(image->colour.r, 0.5f);
    EXPECT_FLOAT_EQ(image->colour.a, 0.25f);
    run(0.25f, 0.25f);
    EXPECT_EQ(image->colour, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(received_calls(), std::vector<std::string>{"arrived:blackTexture"});

    // Removing the image takes its tween with it
    service.colour(black, {.colour = Color{1, 1, 1, 0}, .duration = 0.5f});
    // The object itself stays, so the tween has to follow the life of the component and not only
    // that of the object.
    black.remove_component(image);
    frame(kFrame);
    EXPECT_FALSE(service.has_tween(black, TweenKind::Colour));

    log::Capture capture;
    // The call recorder is still on the object, but a component without a colour does not serve as
    // a target.
    EXPECT_FALSE(service.colour(black, {.colour = Color{1, 1, 1, 1}}));
    EXPECT_TRUE(logged(capture, "tween: 'blackTexture' (colour): the object has no component with a colour"));
}

TEST_F(TweenServiceTest, PunchSwingsAroundTheRestScaleAndReturnsToIt) {
    SceneObject& o = make("Pulse");
    o.transform().set_local_scale(Vec3(2.0f));
    // Two swings in 2 s make one swing a second. The punch is added to the rest scale, not
    // multiplied by it, so the peak before fading is 2.5. A repeat count of -1 means without end.
    const TweenRequest pulse{.duration = 2.0f, .punch = Vec3(0.5f), .vibrato = 2, .elasticity = 0.75f, .repeats = -1};
    ASSERT_TRUE(service.punch_scale(o, pulse));
    // A quarter swing in: full forward push, shrunk by the fading envelope
    run(0.25f, 0.25f);
    // An eighth of the play is over, so the envelope is 1 - 0.125 = 0.875 and the scale is 2.4375.
    EXPECT_FLOAT_EQ(o.transform().local_scale().x, 2.0f + 0.5f * 0.875f);
    // Three quarters: the backward push, scaled by the elasticity
    run(0.5f, 0.25f);
    // At three eighths of the play the envelope is 0.625. The elasticity of 0.75 shrinks only the
    // backward push, which gives 1.765625.
    EXPECT_FLOAT_EQ(o.transform().local_scale().x, 2.0f - 0.5f * 0.75f * 0.625f);
    run(1.25f, 0.25f);
    EXPECT_EQ(o.transform().local_scale(), Vec3(2.0f));
    // Endless: still going after ten plays, and each play ends on the rest scale
    run(18.0f, 0.25f);
    // 20 s are ten whole plays, so any drift added by a repeat would show here.
    EXPECT_EQ(o.transform().local_scale(), Vec3(2.0f));
    EXPECT_TRUE(service.has_tween(o, TweenKind::Punch));

    // Two plays, no backward swing, then the completion
    SceneObject& p = make("Once");
    p.add_component<CallRecorder>();
    // repeats counts the plays after the first, so 1 means two plays. With three swings a second,
    // the first frame lands at the full backward push, where zero elasticity must hold the scale
    // at 1.
    service.punch_scale(p, {.duration = 1.0f,
                            .on_complete = "arrived",
                            .punch = Vec3(1.0f),
                            .vibrato = 3,
                            .elasticity = 0.0f,
                            .repeats = 1});
    float lowest = 1.0f;
    for (int i = 0; i < 8; ++i) {
        frame(0.25f);
        lowest = std::min(lowest, p.transform().local_scale().x);
        // The fourth frame ends the first play, which must not send the completion.
        if (i == 3) {
            EXPECT_TRUE(received_calls().empty());
        }
    }
    EXPECT_EQ(lowest, 1.0f);
    EXPECT_EQ(received_calls(), std::vector<std::string>{"arrived:Once"});
    EXPECT_EQ(p.transform().local_scale(), Vec3(1.0f));
}

// -- Bad input ---------------------------------------------------------------------------------------------

TEST_F(TweenServiceTest, BadRequestsAreRejectedWithTheObjectAndTheField) {
    // Each case spoils one field of a valid request and names a piece of the error expected for
    // it.
    struct Case {
        TweenKind kind;
        std::function<void(TweenRequest&)> spoil;
        const char* field;
    };
    const Case cases[] = {
        {TweenKind::Move, [](TweenRequest& r) { r.duration = -1.0f; }, "duration must be zero or more seconds, got -1"},
        {TweenKind::Move, [](TweenRequest& r) { r.delay = kNaN; }, "delay must"},
        {TweenKind::Rotate, [](TweenRequest& r) { r.speed = 0.0f; }, "speed must be more than zero"},
        {TweenKind::Move, [](TweenRequest& r) { r.y = kNaN; }, "y must be a number"},
        {TweenKind::Scale, [](TweenRequest& r) { r.ease = static_cast<Ease>(99); }, "ease is not a known curve"},
        {TweenKind::Move, [](TweenRequest& r) { r.colour = Color{}; }, "colour is used by colour tweens only"},
        {TweenKind::Punch, [](TweenRequest& r) { r.vibrato = 0; }, "vibrato must be 1 or more"},
        {TweenKind::Punch, [](TweenRequest& r) { r.elasticity = 1.5f; }, "elasticity must be in 0..1"},
        {TweenKind::Punch, [](TweenRequest& r) { r.repeats = -2; }, "repeats must be -1"},
        {TweenKind::Punch, [](TweenRequest& r) { r.speed = 1.0f; }, "speed is not used by punch tweens"},
    };
    SceneObject& root = make("UI");
    // A child object, so the log has to show the path from the root and not just the name.
    SceneObject* button = world.create_object("BtnPlay", &root.transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Valid for the axis-based kinds. Punch cases need a request of their own, with a punch
        // and no axis value.
        TweenRequest r{.x = 1.0f};
        if (c.kind == TweenKind::Punch) {
            r = TweenRequest{.punch = Vec3(1.0f)};
        }
        c.spoil(r);
        // A new capture for each case, so the line count below covers this request only.
        log::Capture capture;
        EXPECT_FALSE(service.start(*button, c.kind, r));
        // Must be an assertion that stops the test, since the lines below read the first entry.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, log::Level::Error);
        const std::string& text = capture.lines()[0].text;
        EXPECT_NE(text.find("'UI/BtnPlay' (" + std::string(tween_kind_name(c.kind)) + ")"), std::string::npos) << text;
        EXPECT_NE(text.find(c.field), std::string::npos) << text;
        // A refused request leaves no entry behind, not even an idle one.
        EXPECT_EQ(service.count(), 0u);
    }
    // A rejected request leaves the running tween alone
    service.move(*button, {.x = 1.0f, .duration = 1.0f});
    log::Capture quiet;
    // With a valid duration this other target would have replaced the running move. The check has
    // to come before the replacement, or the old tween would be lost.
    EXPECT_FALSE(service.move(*button, {.x = 2.0f, .duration = -1.0f}));
    run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(button->transform().position().x, 1.0f);
}

} // namespace
} // namespace th::test
