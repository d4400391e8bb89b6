// The desktop loop's flags, in SDL's offscreen window: --seconds counts frame time, a script run ends with its
// script unless --keep-open, --mute never opens the sound device, --record refuses a file it cannot write.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "engine/runtime/script.h"

#include "app/all_types.h"
#include "app/desktop.h"
#include "app/game_start.h"

namespace th {
namespace {

namespace fs = std::filesystem;

// Options and hooks live in the fixture and carry over from one run() to the next, so a test that
// loops over cases sets what it varies in each round.
class DesktopLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("tidehaul-desktop-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Comes before any engine is made, as loading a scene needs its types to be registered.
        register_all_types(registry());
        options.scene = std::string(TIDEHAUL_TEST_FIXTURES) + "/spinner.json";
        options.window_width = 320;
        options.window_height = 180;
        hooks.hidden_window = true;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the loop on a fresh engine; the frames it ran and its unscaled time come back in `frames`, `seconds`
    int run(std::optional<Script> script = std::nullopt) {
        EngineConfig config;
        config.content_dir = TIDEHAUL_CONTENT_DIR;
        config.data_dir = dir.string();
        Engine engine(std::move(config));
        install_game(engine);
        int code = run_desktop(engine, options, std::move(script), hooks);
        frames = engine.clock().frame_count();
        seconds = engine.clock().exact_unscaled_time();
        shutdown_game(engine);
        return code;
    }
    // A script that doesn't parse is reported as a failure and an empty one is returned, so the
    // test goes on without reading an empty optional.
    Script script(const std::string& text) {
        std::string error;
        auto s = parse_script(text, "s.txt", error);
        EXPECT_TRUE(s) << error;
        return s ? *s : Script{};
    }
    // Closes the window at this frame
    void quit_at(long long frame) {
        hooks.before_pump = [frame](long long i) {
            if (i != frame) return;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        };
    }

    fs::path dir;
    Options options;
    DesktopHooks hooks;
    int frames = 0;
    double seconds = 0;
};

TEST_F(DesktopLoopTest, SecondsAreFrameTimeNotFrames) {
    // Fixes the length of a frame in place of the real clock. One second is then 1.0 / 0.05 = 20
    // frames; a loop that took 60 frames for a second would give 60.
    hooks.frame_time = [](long long) { return 0.05f; };
    options.seconds = 1.0f;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(frames, 20);
    EXPECT_NEAR(seconds, 1.0, 1e-5);
}

TEST_F(DesktopLoopTest, AScriptRunEndsWithItsScriptUnlessKeptOpen) {
    struct Case {
        const char* name;
        const char* script;
        bool keep_open;
        int frames;
    };
    // 0.25 / 0.05 is 5 frames, and the recorded script has 3 + 1 = 4, as a keydown takes none. The
    // last case has the same wait as the first but runs until the window closes at 30.
    const Case cases[] = {
        {"a trailing wait", "wait 0.25\n", false, 5},
        {"recorded frames", "frame 0.01 3\nkeydown a\nframe 0.2\n", false, 4},
        // Kept open, it runs on until the window closes
        {"kept open", "wait 0.25\n", true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hooks.frame_time = [](long long) { return 0.05f; };
        options.keep_open = c.keep_open;
        // Set for all cases, so a script that failed to end its run would show up as 30 frames
        // instead of hanging the test.
        quit_at(30);
        ASSERT_EQ(run(script(c.script)), 0);
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(DesktopLoopTest, RecordedFrameTimesReplayInTheWindowToo) {
    hooks.frame_time = [](long long) { return 0.05f; };
    ASSERT_EQ(run(script("frame 0.01 3\nframe 0.2\n")), 0);
    // 3 * 0.01 + 0.2 = 0.23. If the hook's 0.05 were used instead, the four frames would come to
    // 0.20.
    EXPECT_NEAR(seconds, 0.23, 1e-6);
}

TEST_F(DesktopLoopTest, MuteNeverOpensTheSoundDevice) {
    for (bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "muted" : "with sound");
        options.mute = mute;
        options.frames = 3;
        bool opened = false;
        // Asked during the run, as the sound may be shut down again by the time run() returns. The
        // unmuted round proves that the question can be answered with yes.
        hooks.before_pump = [&](long long) { opened = opened || SDL_WasInit(SDL_INIT_AUDIO) != 0; };
        ASSERT_EQ(run(), 0);
        EXPECT_EQ(opened, !mute);
    }
}

// The executable, with a sound driver that does not exist: muted, nothing is said about sound
TEST_F(DesktopLoopTest, MuteSaysNothingAboutAMissingSoundDevice) {
    for (bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "muted" : "with sound");
        const fs::path out = dir / "out.txt";
        std::string command = "SDL_AUDIODRIVER=nonexistent " + std::string(TIDEHAUL_EXE) +
                              " --window 320x180 --frames 2 --data-dir " + dir.string() + (mute ? " --mute" : "") +
                              " > " + out.string() + " 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Both rounds must exit with 0: a missing sound device is worth a message but doesn't stop
        // the game.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        EXPECT_EQ(text.find("no sound device") != std::string::npos, !mute) << text;
    }
}

TEST_F(DesktopLoopTest, ARecordingThatCannotBeWrittenStopsBeforeTheGame) {
    // The parent folder doesn't exist, so the file can't be created whatever rights the user has.
    const std::string path = (dir / "missing" / "rec.txt").string();
    options.record_file = path;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tidehaul: cannot write the recording '" + path + "': No such file or directory"),
              std::string::npos)
        << err;
    // No frame ran, so the player learns of the problem before playing and not after.
    EXPECT_EQ(frames, 0);
}

// The executable recording in the window is stopped by a signal once some frames are on disk: a termination ends the
// game as closing the window does, a crash still leaves the frames recorded so far in FILE
TEST_F(DesktopLoopTest, ARecordingSurvivesTheGameBeingStoppedOrCrashing) {
    for (const char* signal : {"TERM", "SEGV"}) {
        SCOPED_TRACE(signal);
        const fs::path rec = dir / (std::string(signal) + ".txt");
        // The shell script starts the game in the background and looks every 0.1 s, up to 600
        // times or about a minute, for a frame line in the .part file. Only then does it send the
        // signal, and it waits for the game to end so that the checks below see the final files.
        std::ofstream(dir / "run.sh") << "'" << TIDEHAUL_EXE << "' --window 320x180 --level 1 --data-dir '"
                                      << dir.string() << "' --record '" << rec.string() << "' &\n"
                                      << "game=$!\n"
                                      << "for i in $(seq 600); do grep -q '^frame' '" << rec.string()
                                      << ".part' 2>/dev/null && break; sleep 0.1; done\n"
                                      << "kill -" << signal << " $game\n"
                                      << "wait $game\n";
        std::string command = "sh '" + (dir / "run.sh").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
        // The status is left unread, since a game ended by a signal needn't report success; the
        // files decide.
        std::system(command.c_str());
        std::ifstream in(rec);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.rfind("# Recorded by tidehaul --record", 0), 0u) << text.substr(0, 200);
        EXPECT_NE(text.find("\nframe "), std::string::npos) << text.substr(0, 400);
        // Frames go to FILE.part during play, and after either signal the recording has to be
        // under its final name with nothing left behind.
        EXPECT_FALSE(fs::exists(rec.string() + ".part"));
        std::string error;
        // The recording must parse as a script from start to end, so a last line cut off halfway
        // would fail here.
        EXPECT_TRUE(parse_script(text, rec.string(), error)) << error;
    }
}

} // namespace
} // namespace th
