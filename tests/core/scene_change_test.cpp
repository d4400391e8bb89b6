// Checked references, persistent objects and scene changes (by index, by name, in the background).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

using Entries = std::vector<std::string>;

// Checks what survives a scene change, when the change takes place and which hooks run around it.
// Each test starts in the first scene of the build list, one frame old and with an empty hook log.
// From there load_scene and load_scene_async only file a request that a later frame carries out,
// while load_scene_now switches before it returns. The outcome is read from checked references,
// the hook log and the active scene.
class SceneChange : public ::testing::Test {
protected:
    void SetUp() override {
        // The position in this list is the build index the tests load by: 0, 1 and 2. The last
        // entry names a file that does not exist, for the test of a scene that cannot be read.
        engine_.world.set_build_list({{"First", "scenes/first.json"},
                                      {"Second", "scenes/second.json"},
                                      {"Broken", "scenes/does_not_exist.json"}});
        // This load counts as a scene change too, which is why a later test expects a total of 2
        // after asking for just one.
        ASSERT_TRUE(engine_.world.load_scene_now(0));
        ASSERT_TRUE(engine_.load_faults.empty()) << ::testing::PrintToString(engine_.load_faults);
        keeper_ = engine_.world.find("Keeper");
        local_ = engine_.world.find("Local");
        ASSERT_NE(keeper_, nullptr);
        ASSERT_NE(local_, nullptr);
        // Objects run their start hooks in the first frame after loading, so that frame is spent
        // here and its entries are cleared before the test begins.
        engine_.frame();
        hook_log().clear();
    }

    Engine engine_;
    // Plain pointers into the first scene. They dangle once the object is gone, so tests that look
    // at it afterwards take an ObjectRef or Ref before the change.
    SceneObject* keeper_ = nullptr;
    SceneObject* local_ = nullptr;
};

TEST_F(SceneChange, RefsTestFalseOnlyOnceTheRemovalHappens) {
    ObjectRef object(local_);
    Ref<Probe> behaviour(local_->get_component<Probe>());
    Ref<Transform> transform(&local_->transform());
    engine_.world.destroy(local_);
    // destroy only marks the object, so the references stay true until the frame carries out the
    // removal. Code running in between can still use it.
    EXPECT_TRUE(object);
    EXPECT_TRUE(behaviour);
    EXPECT_TRUE(local_->destroy_pending());
    engine_.frame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(behaviour);
    EXPECT_FALSE(transform);
    EXPECT_EQ(object.get(), nullptr);
    // The operator is called by name to get at the raw pointer: on a dead reference it yields
    // null.
    EXPECT_EQ(behaviour.operator->(), nullptr);
    // Dead refs compare equal to null and to each other
    EXPECT_TRUE(object == ObjectRef());
    EXPECT_TRUE(Ref<Probe>(behaviour) == Ref<Probe>(nullptr));
}

TEST_F(SceneChange, RefsIntoTheOldSceneTestFalseAfterItUnloads) {
    ObjectRef keeper(keeper_);
    ObjectRef badge(&keeper_->transform().find("Badge")->object());
    Ref<Probe> local(local_->get_component<Probe>());
    // The first scene links Local's target to Keeper's child, so this also shows that the
    // reference was resolved before it is tested for going dead.
    ASSERT_EQ(local->target.get(), &badge->transform().object());
    ASSERT_TRUE(engine_.world.load_scene(1));
    // The request waits for the end of the frame
    EXPECT_TRUE(keeper);
    engine_.frame();
    EXPECT_FALSE(keeper);
    EXPECT_FALSE(badge);
    EXPECT_FALSE(local);
    EXPECT_EQ(engine_.world.active_scene().name(), "Second");
}

TEST_F(SceneChange, PersistentObjectsSurviveAndHearTheNewScene) {
    engine_.world.dont_destroy_on_load(keeper_);
    EXPECT_TRUE(engine_.world.is_persistent(*keeper_));
    ObjectRef keeper(keeper_);
    // Only Keeper is marked persistent. Its child is tracked separately to show that the whole
    // hierarchy below it is carried over.
    ObjectRef badge(&keeper_->transform().find("Badge")->object());
    ObjectRef local(local_);
    ASSERT_TRUE(engine_.world.load_scene("Second"));
    engine_.frame();

    ASSERT_TRUE(keeper);
    EXPECT_TRUE(badge);
    EXPECT_FALSE(local);
    EXPECT_EQ(engine_.world.find("Keeper"), keeper.get());
    EXPECT_TRUE(engine_.world.is_persistent(*badge));
    // The old scene's object went with its hooks; the survivor only heard about the new scene
    EXPECT_EQ(hook_log().only({"on_disable", "on_destroy", "on_scene_loaded(Second)"}),
              (Entries{"on_disable:Local", "on_destroy:Local", "on_scene_loaded(Second):Keeper",
                       "on_scene_loaded(Second):Arrival"}));
    // The new scene may name a persistent object
    SceneObject* arrival = engine_.world.find("Arrival");
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(arrival->get_component<Probe>()->target.get(), keeper.get());
    EXPECT_TRUE(engine_.load_faults.empty()) << ::testing::PrintToString(engine_.load_faults);
    // Its behaviours keep running; it is not started again
    hook_log().clear();
    engine_.frame();
    // Arrival's start comes ahead of both updates, even that of Keeper, which updates first.
    EXPECT_EQ(hook_log().only({"start", "update"}), (Entries{"start:Arrival", "update:Keeper", "update:Arrival"}));
}

TEST_F(SceneChange, LoadByIndexHappensAtTheEndOfTheFrame) {
    // Asked for in the middle of the frame's updates: the frame finishes in the old scene
    hook_log().actions["update:Keeper"] = [&] { engine_.world.load_scene(1); };
    engine_.frame();
    // The request is made in the first update, yet Local still gets its update and both objects
    // their late update before the switch.
    EXPECT_EQ(hook_log().only({"update", "late_update"}),
              (Entries{"update:Keeper", "update:Local", "late_update:Keeper", "late_update:Local"}));
    EXPECT_EQ(engine_.world.active_scene().name(), "Second");
    EXPECT_EQ(engine_.world.active_scene().build_index(), 1);
    EXPECT_EQ(engine_.world.scene_changes(), 2);
    EXPECT_NE(engine_.world.find("Arrival"), nullptr);
    EXPECT_EQ(engine_.world.find("Keeper"), nullptr);
}

TEST_F(SceneChange, UnknownScenesAreRefusedWithADebugLine) {
    log::Capture capture;
    EXPECT_FALSE(engine_.world.load_scene(7));
    EXPECT_FALSE(engine_.world.load_scene("Nowhere"));
    EXPECT_TRUE(capture.contains("scene: no scene with build index 7"));
    EXPECT_TRUE(capture.contains("scene: no scene named 'Nowhere' in the build list"));
    // Even a refused background load returns an operation, already marked done, so a caller that
    // polls it does not wait forever.
    auto op = engine_.world.load_scene_async(-1);
    EXPECT_TRUE(op->done);
    // Running a frame proves that none of the refused calls left a request behind.
    engine_.frame();
    EXPECT_EQ(engine_.world.active_scene().name(), "First");
}

TEST_F(SceneChange, AMissingSceneFileRunsEmptyWithAnError) {
    log::Capture capture;
    // The request is accepted because index 2 is in the build list. The missing file does not
    // cancel the change: the world still moves to the named scene, with no objects in it.
    ASSERT_TRUE(engine_.world.load_scene(2));
    engine_.frame();
    EXPECT_EQ(engine_.world.active_scene().name(), "Broken");
    EXPECT_EQ(engine_.world.active_scene().object_count(), 0u);
    EXPECT_EQ(capture.count("scene: 'Broken' (" + fixture_path("scenes/does_not_exist.json") +
                            ") did not load; running it empty"),
              1);
}

TEST_F(SceneChange, BackgroundLoadReportsProgressThenSwitches) {
    auto op = engine_.world.load_scene_async(1);
    // The first sample is taken before any frame has run, which is why the front of the list must
    // be exactly 0.
    std::vector<float> progress{op->progress};
    int frames = 0;
    // The limit of 20 frames keeps a load that never finishes from hanging the test; the assertion
    // after the loop then fails instead.
    while (!op->done && frames < 20) {
        // Checked ahead of each frame, so the old scene has to stay active for as long as the
        // operation is not done.
        EXPECT_EQ(engine_.world.active_scene().name(), "First");
        engine_.frame();
        progress.push_back(op->progress);
        ++frames;
    }
    ASSERT_TRUE(op->done);
    EXPECT_GE(frames, 2) << "a background load takes more than one frame";
    EXPECT_EQ(progress.front(), 0.0f);
    EXPECT_EQ(progress.back(), 1.0f);
    // Progress may stand still between frames but must not fall.
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
    }
    EXPECT_EQ(engine_.world.active_scene().name(), "Second");
}

TEST_F(SceneChange, BackgroundLoadWaitsForPermissionToActivate) {
    auto op = engine_.world.load_scene_async(1);
    op->allow_activation = false;
    // Ten frames are far more than asked for, yet without permission the progress stops short of 1
    // and the old scene keeps running.
    engine_.frames(10);
    EXPECT_FALSE(op->done);
    EXPECT_LT(op->progress, 1.0f);
    EXPECT_GT(op->progress, 0.0f);
    EXPECT_EQ(engine_.world.active_scene().name(), "First");
    op->allow_activation = true;
    // A single frame is enough once permission is given, because the loading itself was not held
    // back.
    engine_.frame();
    EXPECT_TRUE(op->done);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine_.world.active_scene().name(), "Second");
}

TEST_F(SceneChange, HooksThatRearrangeTheDyingSceneAreSafe) {
    // While the scene goes, one object's disable hook moves another root under itself
    hook_log().actions["on_disable:Local"] = [&] { keeper_->transform().set_parent(&local_->transform()); };
    ObjectRef keeper(keeper_);
    ASSERT_TRUE(engine_.world.load_scene_now(1));
    EXPECT_FALSE(keeper);
    // The move puts Keeper under Local in the middle of the teardown, where it could be met twice,
    // as a root and as a child, or be skipped. Exactly one destroy hook for each object rules out
    // both.
    EXPECT_EQ(hook_log().count("on_destroy:Keeper"), 1);
    EXPECT_EQ(hook_log().count("on_destroy:Local"), 1);
    engine_.frame();
}

TEST_F(SceneChange, PendingRemovalsAndTimedCallsDoNotOutliveAnImmediateLoad) {
    Probe* local = local_->get_component<Probe>();
    // Three things are left pending on purpose: an object's removal, a component's removal and a
    // timed call. No frame runs before the load, so the load itself has to settle them.
    engine_.world.destroy(keeper_);
    local->object().remove_component(local);
    engine_.scheduler.invoke(*local, "ping", 0.5f);
    ASSERT_TRUE(engine_.world.load_scene_now(1));
    // Both the pending removal and the unloading reach these objects, but the destroy hook must
    // run only once.
    EXPECT_EQ(hook_log().count("on_destroy:Keeper"), 1);
    EXPECT_EQ(hook_log().count("on_destroy:Local"), 1);
    // One second goes well past the 0.5 the call was due at, so a call that outlived its target
    // would show up here.
    engine_.run_for(1.0f);
    EXPECT_EQ(hook_log().count("ping:Local"), 0);
}

} // namespace
} // namespace th::test
