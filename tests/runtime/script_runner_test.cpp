/*
 * Runs small scripts against a live engine with a scene of buttons and checks what reaches the
 * game. In a frame, the input is reset, the runner feeds the script lines that are due, and the
 * engine then runs the frame; this order must hold, since feed writes into the input that the
 * frame reads. Buttons in the fixture scene call a method on a probe component, and the numbers it
 * collects show which taps arrived. A line that can't be carried out ends the run with a message
 * naming file and line, unless it is marked with "try".
 */
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/script_runner.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {

// Records the argument of each call, so both the number and the order of button presses can be
// checked. Its method is described under the name "hit", the name that targets such as @hit(1)
// use.
class RuntimeProbe : public Behaviour {
public:
    std::vector<int> hits;
    void hit(int n) { hits.push_back(n); }
    static void describe(TypeInfo<RuntimeProbe>& t) { t.method("hit", &RuntimeProbe::hit); }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The types have to be registered before the scene file is loaded, or the loader would not
        // know the components named in it.
        register_engine_types(registry());
        // The registry outlives a single test while SetUp runs before each one, so the probe is
        // added only the first time.
        if (!registry().find("RuntimeProbe")) registry().add<RuntimeProbe>("RuntimeProbe");
        EngineConfig config;
        config.prefs = make_memory_store();
        engine = std::make_unique<Engine>(std::move(config));
        ASSERT_TRUE(engine->world().load_scene_file_now(std::string(TIDEHAUL_TEST_FIXTURES) + "/buttons.json"));
        probe = engine->world().find("Probe")->get_component<RuntimeProbe>();
    }

    // Runs the script to its end; returns the runner's error ("" when it went through)
    std::string play(const std::string& text) {
        std::string error;
        auto script = parse_script(text, "s.txt", error);
        if (!script) return error;
        ScriptRunner runner(*engine, *script);
        // At most 600 frames, which is 10 s at 1/60 s. A script that needs longer is cut off there
        // and still returns "", so keep the waits in these tests well below that.
        for (int i = 0; i < 600 && !runner.finished(); ++i) {
            engine->input().begin_frame();
            // Stops before the frame runs, so nothing after the failing line reaches the game.
            if (!runner.feed(error)) return error;
            engine->frame(1.0f / 60.0f);
        }
        // One more frame with fresh input and nothing fed. Tests that look at the clock have to
        // count it.
        engine->input().begin_frame();
        engine->frame(1.0f / 60.0f);
        return "";
    }

    std::unique_ptr<Engine> engine;
    RuntimeProbe* probe = nullptr;
};

// Both targets lead to a button that calls hit(1): the first by object name, the second by the
// method and argument it is bound to. Hence two equal entries.
TEST_F(ScriptRunnerTest, TapsReachButtonsByNameAndByBinding) {
    EXPECT_EQ(play("tap Play\nwait 0.1\ntap @hit(1)\n"), "");
    EXPECT_EQ(probe->hits, (std::vector<int>{1, 1}));
}

// Two buttons are bound to hit(2), so the binding alone doesn't pick one. The runner names both
// paths and taps neither, as the empty hits show.
TEST_F(ScriptRunnerTest, AmbiguousBindingListsTheCandidates) {
    std::string error = play("tap @hit(2)\n");
    EXPECT_NE(error.find("s.txt:1: @hit(2) is ambiguous"), std::string::npos) << error;
    EXPECT_NE(error.find("'UI/Level2'"), std::string::npos) << error;
    EXPECT_NE(error.find("'UI/Level3'"), std::string::npos) << error;
    EXPECT_TRUE(probe->hits.empty());
}

TEST_F(ScriptRunnerTest, AButtonBehindADialogIsNotReached) {
    Transform* dialog = engine->world().find("UI")->transform().find("Dialog");
    ASSERT_NE(dialog, nullptr);
    // With the dialog active it covers the button. The tap is still carried out at that spot, so
    // the script succeeds, but the button doesn't get it.
    dialog->object().set_active(true);
    EXPECT_EQ(play("tap Play\n"), "");
    EXPECT_TRUE(probe->hits.empty());
}

TEST_F(ScriptRunnerTest, WaitsPassWhileTheGameIsPaused) {
    // Waits count unscaled time. If they followed the game's time, the wait would not end at a
    // scale of 0 and the tap after it would never come.
    engine->clock().set_time_scale(0.0f);
    EXPECT_EQ(play("wait 1\ntap Play\n"), "");
    EXPECT_EQ(probe->hits, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(engine->clock().time(), 0.0f);
}

TEST_F(ScriptRunnerTest, ATrailingWaitKeepsTheScriptRunning) {
    EXPECT_EQ(play("tap Play\nwait 1\n"), "");
    EXPECT_EQ(probe->hits, (std::vector<int>{1}));
    // Finished once the wait has passed (play adds one frame after that)
    EXPECT_NEAR(engine->clock().unscaled_time(), 1.0 + 1.0 / 60.0, 1e-4);
}

TEST_F(ScriptRunnerTest, FrameLinesGiveEachFrameItsTimeAndItsInput) {
    // The position is taken from the loaded scene, so the pointer lands on the button even if the
    // fixture's layout changes.
    Vec2 play = UiSystem::screen_center(*engine->world().find("Play"));
    std::string at = std::to_string(play.x) + " " + std::to_string(play.y);
    std::string error;
    auto script = parse_script("pointerdown 4 " + at + "\nframe 0.025\nframe 0.01 2\npointerup 4 " + at +
                                   "\nframe 0.04\nkeydown space\nframe 0.02\n",
                               "r.txt", error);
    ASSERT_TRUE(script) << error;
    // Played by hand and not through play(), because the frame length has to come from the script
    // and not be a fixed 1/60 s.
    ScriptRunner runner(*engine, *script);
    std::vector<float> times;
    std::vector<int> touches;
    for (int i = 0; i < 10 && !runner.finished(); ++i) {
        engine->input().begin_frame();
        ASSERT_TRUE(runner.feed(error)) << error;
        // Set by the feed just before it, so it is read after feed and before the next one. A
        // frame line with a count of 2 gives the same time for two feeds in a row.
        ASSERT_TRUE(runner.frame_time());
        times.push_back(*runner.frame_time());
        // Read between feed and frame, so it shows the input as the coming frame will see it.
        touches.push_back(engine->input().touch_count());
        engine->frame(*runner.frame_time());
    }
    EXPECT_EQ(times, (std::vector<float>{0.025f, 0.01f, 0.01f, 0.04f, 0.02f}));
    // Down on the first frame, held over the repeated ones, up (still counted that frame) on the fourth
    EXPECT_EQ(touches, (std::vector<int>{1, 1, 1, 1, 0}));
    // Press and release fall on the same button three frames apart and make one click, not one per
    // frame held.
    EXPECT_EQ(probe->hits, (std::vector<int>{1}));
    // The script has no keyup, so the key is still held after the last frame.
    EXPECT_TRUE(engine->input().get_key("space"));
    // Compared exactly: the sum starts from a double 0 and adds the float times in the order the
    // clock does, so the rounding is the same at each step.
    EXPECT_EQ(engine->clock().exact_unscaled_time(), 0.0 + 0.025f + 0.01f + 0.01f + 0.04f + 0.02f);
    // After its last frame line the script gives no frame time
    engine->input().begin_frame();
    ASSERT_TRUE(runner.feed(error));
    EXPECT_FALSE(runner.frame_time());
}

TEST_F(ScriptRunnerTest, TryLinesWhoseTargetIsNotThereAreSkipped) {
    Transform* dialog = engine->world().find("UI")->transform().find("Dialog");
    ASSERT_NE(dialog, nullptr);
    // Missing, ambiguous, not held: each skipped, and the lines after them still run
    EXPECT_EQ(play("try tap Nowhere\ntry tap @hit(2)\ntry release Play\ntry slider Play 0.5\ntap @hit(1)\n"), "");
    // The single hit is from the last line, the only one without "try".
    EXPECT_EQ(probe->hits, (std::vector<int>{1}));
    // Covered by a dialog: the tap lands on the dialog, as a finger's would
    dialog->object().set_active(true);
    EXPECT_EQ(play("try tap Play\ntry press Play\nwait 0.1\ntry release Play\n"), "");
    // Still the one hit from the first script, since the probe isn't cleared between plays.
    // Neither the tap nor the press and release got past the dialog.
    EXPECT_EQ(probe->hits, (std::vector<int>{1}));
    // Without "try" the same line still fails the run
    EXPECT_EQ(play("try tap Nowhere\ntap Nowhere\n"), "s.txt:2: no active object named 'Nowhere'");
}

TEST_F(ScriptRunnerTest, MissingTargetIsAnError) {
    std::string error = play("wait 0.1\ntap Nowhere\n");
    // The target is looked up when its line is due, not when the script is parsed: the wait passes
    // first, and only then does the name fail.
    EXPECT_EQ(error, "s.txt:2: no active object named 'Nowhere'");
    // A long name is cut in the message
    error = play("tap " + std::string(50'000, 'N') + "\n");
    EXPECT_EQ(error.rfind("s.txt:1: no active object named 'NNN", 0), 0u) << error.substr(0, 200);
    EXPECT_NE(error.find("... (50000 bytes)'"), std::string::npos) << error.substr(0, 200);
    // The name is 50000 bytes long, but the message shows only its start and its length, which
    // keeps the log line short.
    EXPECT_LT(error.size(), 200u);
}

} // namespace
} // namespace th
