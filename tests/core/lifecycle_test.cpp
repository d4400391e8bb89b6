// Hook order at scene load, within a frame, and when objects and behaviours change state.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

using Entries = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // scene that failed to load.
        ASSERT_TRUE(engine_.load_fixture("scenes/load_order.json")) << ::testing::PrintToString(engine_.load_faults);
    }
    // Takes the name of a root, or a root's name followed by a path below it. "B/C" matches the
    // root B and then looks up "C" from its transform. It goes through the hierarchy and not the
    // world's find, so it also reaches inactive objects such as "B/Hidden". The result is null
    // when nothing matches.
    Probe* probe(const std::string& path) {
        for (SceneObject* root : engine_.world.active_scene().roots()) {
            if (root->name() == path) {
                return root->get_component<Probe>();
            }
            auto slash = path.find('/');
            if (slash != std::string::npos && root->name() == path.substr(0, slash)) {
                Transform* t = root->transform().find(path.substr(slash + 1));
                return t ? t->object().get_component<Probe>() : nullptr;
            }
        }
        return nullptr;
    }
    HookLog& log_ = hook_log();
    Engine engine_;
};

TEST_F(Lifecycle, LoadRunsEveryCreationThenEveryEnableThenStartsOnTheFirstFrame) {
    // A creation hook (a singleton registering itself) precedes every other object's enable hook
    Entries expected_load = {"awake:A",
                             "awake:B",
                             "awake:C",
                             "awake:Off",
                             "on_enable:A",
                             "on_enable:B",
                             "on_enable:C",
                             "on_scene_loaded(LoadOrder):A",
                             "on_scene_loaded(LoadOrder):B",
                             "on_scene_loaded(LoadOrder):C"};
    // The whole log is compared, so a surplus hook fails too. Off wakes but gets neither the
    // enable nor the scene-loaded hook, because its behaviour is disabled; Hidden is absent
    // because its object is inactive.
    EXPECT_EQ(log_.entries, expected_load);

    log_.clear();
    engine_.frame();
    // There is no fixed_update here: the first frame after loading runs no physics step.
    Entries first_frame = {"start:A",  "start:B",       "start:C",       "update:A",     "update:B",
                           "update:C", "late_update:A", "late_update:B", "late_update:C"};
    EXPECT_EQ(log_.entries, first_frame);
}

TEST_F(Lifecycle, FrameRunsFixedStepsThenUpdatesThenSchedulerThenLateUpdates) {
    engine_.frame();
    log_.clear();
    // Even with a delay of zero the call does not run at once. It waits for the scheduler's turn
    // in the next frame, between the updates and the late updates.
    engine_.scheduler.invoke(*probe("A"), "ping", 0.0f);
    engine_.scheduler.start_routine(*probe("B/C"), "blink");
    // A routine, in contrast, runs its first part inside start_routine. The exact match also
    // proves that ping has not run yet.
    ASSERT_EQ(log_.entries, Entries{"blink1:C"});
    log_.clear();

    // 0.0333 s have passed: one 0.02 s physics step is due this frame
    engine_.frame();
    Entries expected = {"fixed_update:A", "fixed_update:B", "fixed_update:C", "update:A",
                        "update:B",       "update:C",       "ping:A",         "blink2:C",
                        "late_update:A",  "late_update:B",  "late_update:C"};
    EXPECT_EQ(log_.entries, expected);
}

TEST_F(Lifecycle, SetActiveRunsHooksAtOnceAndFindSeesTheChangeRightAway) {
    engine_.frame();
    log_.clear();
    SceneObject& b = probe("B")->object();

    // Switching B off reaches its child C as well, parent first, and the hooks have run by the
    // time the call returns.
    b.set_active(false);
    EXPECT_EQ(log_.entries, (Entries{"on_disable:B", "on_disable:C"}));
    EXPECT_EQ(engine_.world.find("C"), nullptr);

    log_.clear();
    b.set_active(true);
    // Creation ran once already; only the enable hooks repeat
    EXPECT_EQ(log_.entries, (Entries{"on_enable:B", "on_enable:C"}));
    EXPECT_EQ(engine_.world.find("C"), &probe("B/C")->object());

    log_.clear();
    // Hidden has been inactive since the load and so never woke.
    SceneObject& hidden = probe("B/Hidden")->object();
    hidden.set_active(true);
    // Its first activation therefore brings the awake hook that the load left out, unlike B and C
    // above.
    EXPECT_EQ(log_.entries, (Entries{"awake:Hidden", "on_enable:Hidden"}));

    log_.clear();
    engine_.frame();
    // A newly active behaviour starts before the frame's first update
    EXPECT_EQ(log_.only({"start", "update"}),
              (Entries{"start:Hidden", "update:A", "update:B", "update:C", "update:Hidden"}));
}

TEST_F(Lifecycle, DisabledBehaviourWakesButNeitherEnablesNorUpdatesUntilEnabled) {
    Probe* off = probe("Off");
    ASSERT_NE(off, nullptr);
    // Being disabled does not hold back awake; being on an inactive object does.
    EXPECT_TRUE(off->awoken());
    engine_.frames(2);
    EXPECT_EQ(log_.count("update:Off"), 0);
    EXPECT_EQ(log_.count("start:Off"), 0);

    log_.clear();
    // Enabling runs on_enable at once and does not repeat awake. The start that has been pending
    // since the load comes with the next frame.
    off->set_enabled(true);
    EXPECT_EQ(log_.entries, Entries{"on_enable:Off"});
    engine_.frame();
    EXPECT_EQ(log_.only({"start"}), Entries{"start:Off"});
    EXPECT_EQ(log_.count("update:Off"), 1);

    log_.clear();
    off->set_enabled(false);
    EXPECT_EQ(log_.entries, Entries{"on_disable:Off"});
    engine_.frame();
    EXPECT_EQ(log_.count("update:Off"), 0);
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndRunsDisableThenDestroy) {
    engine_.frame();
    log_.clear();
    Probe* b = probe("B");
    // Removal asked for during an update: the rest of the frame still sees the object
    log_.actions["update:A"] = [&] { engine_.world.destroy(&b->object()); };
    engine_.frame();
    // At the end of the frame the whole subtree is disabled before any of it is destroyed, with
    // the parent first in both rounds. An on_destroy hook of B can therefore count on C having
    // been disabled already.
    Entries expected = {"update:A",      "update:B",     "update:C",     "late_update:A", "late_update:B",
                        "late_update:C", "on_disable:B", "on_disable:C", "on_destroy:B",  "on_destroy:C"};
    EXPECT_EQ(log_.only({"update", "late_update", "on_disable", "on_destroy"}), expected);
    EXPECT_EQ(engine_.world.find("B"), nullptr);
    EXPECT_EQ(engine_.world.find("C"), nullptr);
    // The inactive child went with its parent, without hooks: it never woke
    EXPECT_EQ(log_.count("on_destroy:Hidden"), 0);
    // A and Off remain; B took both C and Hidden with it.
    EXPECT_EQ(engine_.world.active_scene().object_count(), 2u);
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
    engine_.frame();
    SceneObject& a = probe("A")->object();
    // Only scaled time counts towards the half second: 0.45 passes, then a full second at scale 0
    // adds nothing, and the last 0.1 brings the total to 0.55.
    engine_.world.destroy(&a, 0.5f);
    engine_.run_for(0.45f);
    EXPECT_NE(engine_.world.find("A"), nullptr);
    engine_.clock.set_time_scale(0.0f);
    engine_.run_for(1.0f);
    EXPECT_NE(engine_.world.find("A"), nullptr);
    engine_.clock.set_time_scale(1.0f);
    engine_.run_for(0.1f);
    EXPECT_EQ(engine_.world.find("A"), nullptr);
    EXPECT_EQ(log_.count("on_destroy:A"), 1);
}

TEST_F(Lifecycle, BehaviourAddedInCodeWakesAtOnceAndStartsNextFrame) {
    engine_.frame();
    log_.clear();
    Probe* d = add_probe(engine_.world, "D");
    EXPECT_EQ(log_.entries, (Entries{"awake:D", "on_enable:D"}));
    // Awake and on_enable ran inside add_probe, but start needs a frame.
    EXPECT_FALSE(d->started());
    engine_.frame();
    EXPECT_EQ(log_.only({"start"}), Entries{"start:D"});
}

TEST_F(Lifecycle, ObjectsCreatedDuringAnUpdateStartInTheNextFrame) {
    engine_.frame();
    log_.clear();
    log_.actions["update:A"] = [&] {
        // Makes the spawn happen once; without it the second frame would create another object of
        // the same name.
        log_.actions.erase("update:A");
        add_probe(engine_.world, "Spawned");
    };
    engine_.frame();
    EXPECT_EQ(log_.count("awake:Spawned"), 1);
    // This frame's starts were over before A's update created the object, and a behaviour that has
    // not started gets no update.
    EXPECT_EQ(log_.count("start:Spawned"), 0);
    EXPECT_EQ(log_.count("update:Spawned"), 0);
    log_.clear();
    engine_.frame();
    EXPECT_EQ(log_.only({"start"}), Entries{"start:Spawned"});
    EXPECT_EQ(log_.count("update:Spawned"), 1);
}

TEST_F(Lifecycle, RemovedComponentStopsAtOnceAndGoesAtTheEndOfTheFrame) {
    engine_.frame();
    log_.clear();
    Probe* a = probe("A");
    // Taken before the removal, to tell apart a component that is merely detached from one that is
    // gone.
    Ref<Probe> ref(a);
    a->object().remove_component(a);
    EXPECT_EQ(log_.entries, Entries{"on_disable:A"});
    EXPECT_EQ(a->object().get_component<Probe>(), nullptr);
    // The component can no longer be found on its object, but it still exists until the frame
    // ends, so references to it hold until then.
    EXPECT_TRUE(ref);
    engine_.frame();
    EXPECT_EQ(log_.count("update:A"), 0);
    EXPECT_EQ(log_.count("on_destroy:A"), 1);
    // Once the component is destroyed the reference tests false by itself; nobody has to clear it.
    EXPECT_FALSE(ref);
    EXPECT_NE(engine_.world.find("A"), nullptr);
}

} // namespace
} // namespace th::test
