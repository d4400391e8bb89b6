// Timed calls and routines on scaled time: standing still at time scale 0, what survives deactivation and
// removal, several calls of one name, repeats, nesting, starting by name, chains that keep their total.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

using Entries = std::vector<std::string>;

// Counts live coroutine frames: a local of this type lives exactly as long as its frame
struct FrameCounter {
    // One count serves the whole process, so the fixture compares it with the value it saw at the
    // start of a test, not with zero.
    static int& live() {
        static int n = 0;
        return n;
    }
    FrameCounter() { ++live(); }
    ~FrameCounter() { --live(); }
    // A copy would run the destructor without having raised the count, and the total would drift.
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;
};

// Test behaviour whose calls and routines leave their trace in the shared hook log, or in ticks
// and finished_at, where the tests read back what ran, how often and in what order.
class Worker : public Behaviour {
public:
    int ticks = 0;
    int stop_after = 0; // tick_until cancels itself after this many ticks

    // The object's name is part of each entry, as in "tick:W", so two workers in one test can be
    // told apart.
    void record(const std::string& what) { hook_log().record(what + ":" + object().name()); }

    void tick() {
        ++ticks;
        record("tick");
    }
    void tick_until() {
        ++ticks;
        record("tick_until");
        if (ticks >= stop_after) {
            // Cancels the repeating call while the scheduler is still running it, so the scheduler
            // must not arm it again once this returns.
            scheduler().cancel_invoke(*this, "tick_until");
        }
    }
    void hide_self() {
        record("hide_self");
        object().set_active(false);
    }

    // Parameters by value: the routine outlives the caller's temporaries
    Routine wait_then(std::string tag, float seconds) {
        FrameCounter frame;
        co_await wait_seconds(seconds);
        record(tag);
    }
    // Has no end of its own: it goes on until it is stopped or the scheduler is cleared. The first
    // "step" is logged before the first wait, so it appears as soon as the routine starts.
    Routine ticker() {
        FrameCounter frame;
        for (;;) {
            record("step");
            co_await next_frame();
        }
    }
    Routine child(std::string tag) {
        FrameCounter frame;
        record(tag + ".begin");
        co_await wait_seconds(0.1f);
        record(tag + ".end");
    }
    // Awaiting a child holds the parent until the child has finished, so the two 0.1 s waits
    // follow each other and the whole takes about 0.2 s.
    Routine parent() {
        FrameCounter frame;
        record("parent.begin");
        co_await child("first");
        record("parent.middle");
        co_await child("second");
        record("parent.end");
    }
    Routine realtime_wait() {
        co_await wait_seconds_realtime(0.5f);
        record("realtime");
    }
    // Hides its own object before its first wait: the routine is cancelled while it runs
    Routine hide_then_wait() {
        FrameCounter frame;
        record("hide.begin");
        // Deactivation cancels this routine while its body is on the call stack, so its frame has
        // to stay alive until the next co_await hands control back.
        object().set_active(false);
        record("hide.after");
        co_await wait_seconds(0.1f);
        record("hide.never");
    }
    // The counterpart of hide_then_wait: the object is hidden after a first wait, when the
    // scheduler resumes the routine, and not inside start_routine.
    Routine hide_later() {
        FrameCounter frame;
        co_await next_frame();
        object().set_active(false);
        record("hide_later.after");
        co_await next_frame();
        record("hide_later.never");
    }
    Routine fail_later() {
        // The wait makes the exception come out of a later resume by the scheduler and not out of
        // the start_routine call.
        co_await next_frame();
        throw std::runtime_error("boom");
    }
    Routine start_other() {
        co_await next_frame();
        // Starts a second routine while the scheduler is busy resuming this one. Its zero wait
        // still suspends, so "started_other" is logged before "inner".
        scheduler().start_routine(*this, wait_then("inner", 0.0f));
        record("started_other");
    }

    // Chains whose every step schedules the next one from inside itself; the end writes the time it came
    double finished_at = -1.0;
    int chain_left = 0;
    float chain_delay = 0.0f;
    void chain_call() {
        // Counts the call now running, so a chain_left of 28 gives 28 calls in all: the first is
        // scheduled by the test and the other 27 from here.
        if (--chain_left > 0) {
            scheduler().invoke(*this, "chain_call", chain_delay);
            return;
        }
        finished_at = clock().time();
    }
    Routine chain_waits(int steps, float seconds) {
        for (int i = 0; i < steps; ++i)
            co_await wait_seconds(seconds);
        finished_at = clock().time();
    }
    Routine chain_realtime_waits(int steps, float seconds) {
        for (int i = 0; i < steps; ++i)
            co_await wait_seconds_realtime(seconds);
        // Realtime waits are measured on the unscaled clock, as scaled time may stand still for
        // the whole chain.
        finished_at = clock().unscaled_time();
    }
    // Waits, then a timed call, then a routine started by that call, then its waits: 0.75 + 0.875 + 1.875 s
    Routine mixed_first() {
        for (int i = 0; i < 2; ++i)
            co_await wait_seconds(0.375f);
        // The routine ends right after this request, so the pending call must outlive the routine
        // that made it and keep the chain's exact time.
        scheduler().invoke(*this, "mixed_call", 0.875f);
    }
    void mixed_call() { scheduler().start_routine(*this, mixed_last()); }
    Routine mixed_last() {
        for (int i = 0; i < 3; ++i)
            co_await wait_seconds(0.625f);
        finished_at = clock().time();
    }
    // Steps that cannot keep their own time (a frame each at the least) before an ordinary wait
    Routine frames_then_wait(int frames, float seconds) {
        for (int i = 0; i < frames; ++i)
            co_await next_frame();
        co_await wait_seconds(seconds);
        finished_at = clock().time();
    }
    // Each 0.001 s wait is far shorter than a frame, yet the routine can only be resumed once a
    // frame, so every step costs a full frame.
    Routine short_waits_then_wait(int steps, float seconds) {
        for (int i = 0; i < steps; ++i)
            co_await wait_seconds(0.001f);
        co_await wait_seconds(seconds);
        finished_at = clock().time();
    }

    // Calls by name find only the methods listed here, and the strings must match those the tests
    // pass. Plain methods and routines are registered the same way; routines with parameters are
    // started from a Routine object instead.
    static void describe(TypeInfo<Worker>& t) {
        t.method("tick", &Worker::tick)
            .method("tick_until", &Worker::tick_until)
            .method("hide_self", &Worker::hide_self)
            .method("ticker", &Worker::ticker)
            .method("parent", &Worker::parent)
            .method("chain_call", &Worker::chain_call)
            .method("mixed_call", &Worker::mixed_call);
    }
};

class Scheduling : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for every test while the registry outlives them, so the type is added only
        // the first time.
        if (!registry().find("Worker")) {
            registry().add<Worker>("Worker");
        }
        SceneObject* o = engine_.world.create_object("W");
        worker_ = o->add_component<Worker>();
        // Lets the new object go through its first frame, then empties the log, so that tests see
        // only entries they caused themselves.
        engine_.frame();
        log_.clear();
        frames_at_start_ = FrameCounter::live();
    }
    void TearDown() override {
        // Drops routines still waiting, such as an endless ticker, before the count is compared. A
        // frame still alive after that has leaked.
        engine_.scheduler.clear();
        EXPECT_EQ(FrameCounter::live(), frames_at_start_) << "a routine frame was not freed";
    }
    // Frames of 0.01 s. The tests stop well before or after a due time, never right on it, so
    // rounding in the summed frame times cannot change a result.
    void run(float seconds) { engine_.run_for(seconds, 0.01f); }

    HookLog& log_ = hook_log();
    Engine engine_;
    // Belongs to its scene object, so it is gone once a test destroys the object, removes the
    // component or unloads the scene.
    Worker* worker_ = nullptr;
    int frames_at_start_ = 0;
};

TEST_F(Scheduling, TimedCallsAndRoutinesStandStillAtTimeScaleZero) {
    engine_.scheduler.invoke(*worker_, "tick", 0.5f);
    engine_.scheduler.start_routine(*worker_, worker_->wait_then("waited", 0.5f));
    run(0.3f);
    engine_.clock.set_time_scale(0.0f);
    run(5.0f);
    EXPECT_TRUE(log_.entries.empty()) << ::testing::PrintToString(log_.entries);
    EXPECT_TRUE(engine_.scheduler.is_invoking(*worker_, "tick"));
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 1);

    engine_.clock.set_time_scale(1.0f);
    // The 5 s at scale 0 must not count: 0.3 + 0.15 = 0.45 s is still short of 0.5, and the next
    // 0.1 s passes it. Both then come due in the same frame, with the call logged first.
    run(0.15f);
    EXPECT_TRUE(log_.entries.empty());
    run(0.1f);
    EXPECT_EQ(log_.entries, (Entries{"tick:W", "waited:W"}));
    EXPECT_FALSE(engine_.scheduler.is_invoking(*worker_));
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 0);
}

TEST_F(Scheduling, TimeScaleStretchesWaits) {
    // At double speed a 1 s delay is due after 0.5 s of real time: 0.45 s gives 0.9 scaled seconds
    // and the next 0.1 s brings 1.1.
    engine_.clock.set_time_scale(2.0f);
    engine_.scheduler.invoke(*worker_, "tick", 1.0f);
    run(0.45f);
    EXPECT_EQ(worker_->ticks, 0);
    run(0.1f);
    EXPECT_EQ(worker_->ticks, 1);
}

TEST_F(Scheduling, RealtimeWaitsAndNextFrameGoOnAtTimeScaleZero) {
    engine_.clock.set_time_scale(0.0f);
    engine_.scheduler.start_routine(*worker_, worker_->realtime_wait());
    engine_.scheduler.start_routine(*worker_, worker_->ticker());
    // No frame has run yet: start_routine itself runs the body up to its first wait.
    EXPECT_EQ(log_.entries, Entries{"step:W"});
    run(0.6f);
    EXPECT_EQ(log_.count("realtime:W"), 1);
    // One step at the start and one for each of the 60 frames in 0.6 s.
    EXPECT_EQ(log_.count("step:W"), 61);
}

// What a pending call and a waiting routine do when their object changes before they are due
struct Change {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get all they need
    // as arguments.
    void (*apply)(Engine&, Worker&);
    bool call_fires;
    bool routine_goes_on;
};

class SchedulingAcrossChanges : public Scheduling, public ::testing::WithParamInterface<Change> {};

TEST_P(SchedulingAcrossChanges, PendingWorkFollowsTheRules) {
    const Change& change = GetParam();
    engine_.scheduler.invoke(*worker_, "tick", 0.5f);
    engine_.scheduler.start_routine(*worker_, worker_->wait_then("waited", 0.5f));
    run(0.2f);
    // Comes at 0.2 s, with 0.3 s left on both the call and the routine. Some changes destroy the
    // worker, so from here on the test reads only the log and leaves worker_ alone.
    change.apply(engine_, *worker_);
    run(1.0f);
    EXPECT_EQ(log_.count("tick:W"), change.call_fires ? 1 : 0);
    EXPECT_EQ(log_.count("waited:W"), change.routine_goes_on ? 1 : 0);
}

const Change kChanges[] = {
    {"Nothing", [](Engine&, Worker&) {}, true, true},
    // A level's finish hides its own root before its pending calls run: the calls still arrive
    {"ObjectDeactivated", [](Engine&, Worker& w) { w.object().set_active(false); }, true, false},
    {"ParentDeactivated",
     [](Engine& e, Worker& w) {
         // Only the parent is switched off. The worker's object is inactive through its parent
         // alone, and that must stop its routine just as hiding it directly does.
         SceneObject* root = e.world.create_object("Root");
         w.transform().set_parent(&root->transform());
         root->set_active(false);
     },
     true, false},
    // Reactivating does not bring a stopped routine back
    {"DeactivatedAndReactivated",
     [](Engine&, Worker& w) {
         w.object().set_active(false);
         w.object().set_active(true);
     },
     true, false},
    {"BehaviourDisabled", [](Engine&, Worker& w) { w.set_enabled(false); }, true, true},
    {"ObjectDestroyed", [](Engine& e, Worker& w) { e.world.destroy(&w.object()); }, false, false},
    {"BehaviourRemoved", [](Engine&, Worker& w) { w.object().remove_component(&w); }, false, false},
    {"SceneUnloaded", [](Engine& e, Worker&) { e.world.load_scene_file_now(fixture_path("scenes/second.json")); },
     false, false},
    {"StoppedByHand",
     [](Engine& e, Worker& w) {
         // Calls and routines are cancelled separately: without a name cancel_invoke takes every
         // pending call of the worker but leaves its routines, hence the second line.
         e.scheduler.cancel_invoke(w);
         e.scheduler.stop_all_routines(w);
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, SchedulingAcrossChanges, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

TEST_F(Scheduling, SeveralPendingCallsOfOneNameCoexist) {
    // Two of the three requests are identical and still count as two: both arrive by 0.15 s, and
    // the 0.3 s one stays pending until the second run.
    engine_.scheduler.invoke(*worker_, "tick", 0.3f);
    engine_.scheduler.invoke(*worker_, "tick", 0.1f);
    engine_.scheduler.invoke(*worker_, "tick", 0.1f);
    run(0.15f);
    EXPECT_EQ(worker_->ticks, 2);
    EXPECT_TRUE(engine_.scheduler.is_invoking(*worker_, "tick"));
    run(0.2f);
    EXPECT_EQ(worker_->ticks, 3);
    EXPECT_FALSE(engine_.scheduler.is_invoking(*worker_, "tick"));

    // Cancelling by name takes every one of them
    engine_.scheduler.invoke(*worker_, "tick", 0.1f);
    engine_.scheduler.invoke(*worker_, "tick", 0.2f);
    // A call of another name, to show that cancelling "tick" leaves it alone. Without a name,
    // is_invoking asks about any pending call.
    engine_.scheduler.invoke(*worker_, "hide_self", 0.2f);
    engine_.scheduler.cancel_invoke(*worker_, "tick");
    EXPECT_TRUE(engine_.scheduler.is_invoking(*worker_));
    run(0.5f);
    EXPECT_EQ(worker_->ticks, 3);
    EXPECT_EQ(log_.count("hide_self:W"), 1);
}

TEST_F(Scheduling, CallsFallDueInTimeOrderNotRequestOrder) {
    SceneObject* o = engine_.world.create_object("V");
    Worker* other = o->add_component<Worker>();
    engine_.scheduler.invoke(*worker_, "tick", 0.2f);
    engine_.scheduler.invoke(*other, "tick", 0.1f);
    // Due at the same 0.2 s as W's tick but requested after it; calls with equal due times run in
    // the order they were requested.
    engine_.scheduler.invoke(*other, "hide_self", 0.2f);
    run(0.5f);
    EXPECT_EQ(log_.entries, (Entries{"tick:V", "tick:W", "hide_self:V"}));
}

TEST_F(Scheduling, ACallForAMethodTheTypeLacksIsRefusedWithADebugLine) {
    log::Capture capture;
    engine_.scheduler.invoke(*worker_, "nope", 0.1f);
    // No frame has passed, so the name is checked when the call is requested and not when it would
    // fall due.
    EXPECT_FALSE(engine_.scheduler.is_invoking(*worker_));
    EXPECT_EQ(capture.count("scheduler: timed call: 'Worker' on 'W' has no method 'nope'"), 1);
}

TEST_F(Scheduling, RepeatingCallsRunUntilCancelledEvenFromInside) {
    engine_.scheduler.invoke_repeating(*worker_, "tick", 0.1f, 0.25f);
    run(0.62f);
    // 0.1, 0.35, 0.6
    EXPECT_EQ(worker_->ticks, 3);
    engine_.scheduler.cancel_invoke(*worker_, "tick");
    run(1.0f);
    EXPECT_EQ(worker_->ticks, 3);

    // The second tick cancels the repetition from inside itself. If the scheduler armed it again
    // after the call returned, this one second would bring about ten ticks in place of two.
    worker_->ticks = 0;
    worker_->stop_after = 2;
    engine_.scheduler.invoke_repeating(*worker_, "tick_until", 0.0f, 0.1f);
    run(1.0f);
    EXPECT_EQ(worker_->ticks, 2);
    EXPECT_FALSE(engine_.scheduler.is_invoking(*worker_));
}

TEST_F(Scheduling, NestedRoutinesRunInOrderAndStopTogether) {
    engine_.scheduler.start_routine(*worker_, worker_->parent());
    // Starting the parent runs straight on into the first child and stops at the child's wait, all
    // before the first frame.
    EXPECT_EQ(log_.entries, (Entries{"parent.begin:W", "first.begin:W"}));
    run(0.15f);
    EXPECT_EQ(log_.entries,
              (Entries{"parent.begin:W", "first.begin:W", "first.end:W", "parent.middle:W", "second.begin:W"}));
    // Parent and child frames are both alive while the child waits; stopping frees both
    EXPECT_EQ(FrameCounter::live(), frames_at_start_ + 2);
    engine_.scheduler.stop_all_routines(*worker_);
    EXPECT_EQ(FrameCounter::live(), frames_at_start_);
    // Runs well past 0.2 s, when the second child would have ended and let the parent go on.
    run(0.5f);
    EXPECT_EQ(log_.count("second.end:W"), 0);
    EXPECT_EQ(log_.count("parent.end:W"), 0);
}

TEST_F(Scheduling, NestedRoutinesFinish) {
    RoutineHandle h = engine_.scheduler.start_routine(*worker_, worker_->parent());
    EXPECT_TRUE(h);
    run(0.5f);
    EXPECT_EQ(log_.only({"parent.end"}), Entries{"parent.end:W"});
    // Asks about this worker alone, while routine_count below covers the whole scheduler; both
    // must drop to zero when a routine ends by itself.
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 0);
    EXPECT_EQ(engine_.scheduler.routine_count(), 0u);
}

TEST_F(Scheduling, RoutineStartedByName) {
    // Started the way a button or a timed call starts it: by method name
    EXPECT_TRUE(engine_.scheduler.start_routine(*worker_, "ticker"));
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 1);
    // A routine called by name is started, not just created. Its waiting child is not counted on
    // its own, so ticker and parent make two.
    EXPECT_TRUE(call_method(*worker_, "parent"));
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 2);
    engine_.scheduler.invoke(*worker_, "ticker", 0.05f);
    run(0.1f);
    // The parent is still in its second child at 0.1 s, and the timed call has started a second
    // ticker beside the first, which makes three.
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 3);

    log::Capture capture;
    EXPECT_FALSE(engine_.scheduler.start_routine(*worker_, "nope"));
    EXPECT_EQ(capture.count("scheduler: 'Worker' on 'W' has no routine 'nope'"), 1);
}

TEST_F(Scheduling, StopOneRoutineByItsHandle) {
    RoutineHandle a = engine_.scheduler.start_routine(*worker_, worker_->wait_then("a", 0.2f));
    engine_.scheduler.start_routine(*worker_, worker_->wait_then("b", 0.2f));
    // Both routines come from the same method on the same worker, so only the handle tells them
    // apart.
    engine_.scheduler.stop_routine(a);
    run(0.3f);
    EXPECT_EQ(log_.entries, Entries{"b:W"});
}

TEST_F(Scheduling, RoutineThatHidesItsOwnObjectStopsSafely) {
    engine_.scheduler.start_routine(*worker_, worker_->hide_then_wait());
    // The rest of the current step runs; the routine ends at its next wait
    EXPECT_EQ(log_.entries, (Entries{"hide.begin:W", "hide.after:W"}));
    EXPECT_EQ(engine_.scheduler.running_routines(*worker_), 0);
    // A routine cannot start on an inactive object, so the object must be shown again before the
    // second case. This also gives the first routine a chance to come back, which it must not
    // take.
    worker_->object().set_active(true);
    engine_.scheduler.start_routine(*worker_, worker_->hide_later());
    run(0.2f);
    EXPECT_EQ(log_.count("hide_later.after:W"), 1);
    EXPECT_EQ(log_.count("hide.never:W"), 0);
    EXPECT_EQ(log_.count("hide_later.never:W"), 0);
}

TEST_F(Scheduling, RoutineOnAnInactiveObjectDoesNotStart) {
    log::Capture capture;
    worker_->object().set_active(false);
    RoutineHandle h = engine_.scheduler.start_routine(*worker_, worker_->wait_then("x", 0.0f));
    // A refused start gives an empty handle, which tests as false.
    EXPECT_FALSE(h);
    EXPECT_EQ(capture.count("scheduler: routine not started: 'W' is inactive"), 1);
}

TEST_F(Scheduling, RoutineStartedFromARoutineRunsAtOnce) {
    engine_.scheduler.start_routine(*worker_, worker_->start_other());
    run(0.05f);
    EXPECT_EQ(log_.entries, (Entries{"started_other:W", "inner:W"}));
}

TEST_F(Scheduling, FailingRoutineIsLoggedAndDropped) {
    log::Capture capture;
    engine_.scheduler.start_routine(*worker_, worker_->fail_later());
    run(0.05f);
    EXPECT_EQ(engine_.scheduler.routine_count(), 0u);
    // Asserts so that the test stops here when nothing was logged; the lines below read the first
    // entry.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Error);
    EXPECT_EQ(capture.lines()[0].text, "scheduler: routine on 'W' failed: boom");
}

// Every chain below adds up to 3.5 s in steps that are no whole number of 1/60 s frames (0.125 s is 7.5 of
// them). Counting each step from the frame that ran the last one would end from 3.55 to 3.73 s.
struct Chain {
    const char* name;
    void (*start)(Engine&, Worker&);
    // Chooses the clock the chain is timed on, which must be the one its last step writes into
    // finished_at.
    bool realtime;
};

class SchedulingChains : public Scheduling, public ::testing::WithParamInterface<Chain> {};

TEST_P(SchedulingChains, AChainOfStepsEndsAtTheSumOfItsDelays) {
    const Chain& chain = GetParam();
    // Not zero, as SetUp has already run a frame. The sum of the delays counts from here.
    double start = chain.realtime ? engine_.clock.unscaled_time() : engine_.clock.time();
    chain.start(engine_, *worker_);
    // The limit of 600 frames, about 10 s, keeps a chain that never ends from hanging the test.
    for (int i = 0; i < 600 && worker_->finished_at < 0.0; ++i)
        engine_.frame();
    ASSERT_GE(worker_->finished_at, 0.0) << "the chain never ended";
    double took = worker_->finished_at - start;
    EXPECT_GE(took, 3.5 - 1e-4);
    // A step can only run on a frame, so the end may come up to one frame late, at about 3.517 s.
    // That is still below the 3.55 s at which a drifting chain would begin to show.
    EXPECT_LE(took, 3.5 + Engine::kFrame + 1e-4);
}

const Chain kChains[] = {
    {"TimedCalls",
     [](Engine& e, Worker& w) {
         // 28 calls of 0.125 s make the 3.5 s. The delay of the first call below has to equal
         // chain_delay for the sum to hold.
         w.chain_left = 28;
         w.chain_delay = 0.125f;
         e.scheduler.invoke(w, "chain_call", 0.125f);
     },
     false},
    {"RoutineWaits", [](Engine& e, Worker& w) { e.scheduler.start_routine(w, w.chain_waits(28, 0.125f)); }, false},
    {"WaitsAndCallsMixed", [](Engine& e, Worker& w) { e.scheduler.start_routine(w, w.mixed_first()); }, false},
    // Frozen game time: realtime waits chain on the unscaled clock
    {"RealtimeWaitsAtTimeScaleZero",
     [](Engine& e, Worker& w) {
         e.clock.set_time_scale(0.0f);
         e.scheduler.start_routine(w, w.chain_realtime_waits(28, 0.125f));
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Chains, SchedulingChains, ::testing::ValuesIn(kChains),
                         [](const ::testing::TestParamInfo<Chain>& info) { return info.param.name; });

TEST_F(Scheduling, StepsThatTakeAWholeFrameCountFromTheFrameThatRanThem) {
    const double frame = Engine::kFrame;
    struct Case {
        const char* name;
        Routine (*make)(Worker&, int, float);
        int steps;
        double expected; // seconds from the start
    };
    // 60 next_frame steps, or 100 waits shorter than a frame, take a frame each; the wait after them is a whole
    // second from the last of them, never shortened by time those steps did not take
    const Case cases[] = {
        {"next_frame", [](Worker& w, int n, float s) { return w.frames_then_wait(n, s); }, 60, 60 * frame + 1.0},
        {"short waits", [](Worker& w, int n, float s) { return w.short_waits_then_wait(n, s); }, 100,
         100 * frame + 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one worker. Left over from the first, the time would end the second
        // case's loop before a single frame.
        worker_->finished_at = -1.0;
        double start = engine_.clock.time();
        engine_.scheduler.start_routine(*worker_, c.make(*worker_, c.steps, 1.0f));
        for (int i = 0; i < 600 && worker_->finished_at < 0.0; ++i)
            engine_.frame();
        double took = worker_->finished_at - start;
        // Guards against crediting too much: the 100 short waits ask for 0.1 s in all but take 100
        // frames, about 1.667 s. Counted from the requested times, the last wait would be due at
        // 1.1 s and end far short of 2.667.
        EXPECT_GE(took, c.expected - 1e-4);
        EXPECT_LE(took, c.expected + frame + 1e-4);
    }
}

} // namespace
} // namespace th::test
