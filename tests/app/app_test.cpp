// The executable as a player's tools and the test scripts use it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 when the program couldn't be started or didn't exit normally, a value that no test
    // expects, so such a run can't pass for a result.
    int code = -1;
    std::string output; // stdout and stderr
};

// Arguments are fixed strings from this file, never outside input
Outcome run(const std::string& args, const std::string& env = "") {
    Outcome r;
    std::string cmd = env + std::string(TIDEHAUL_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    // Reads to the end of the output before pclose, so the program can't get stuck on a full pipe.
    // Appending by count keeps zero bytes in the text.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int status = pclose(p);
    // pclose gives a wait status and not an exit code, so the code has to be taken out of it. It
    // is only defined after a normal exit.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named by process too: other builds run these tests at the same time
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is cleared first because process ids are reused, and an earlier run that was
        // killed may have left files under the same name.
        dir = fs::temp_directory_path() / ("tidehaul-app-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Parses without exceptions: a missing or broken file gives a discarded value, which a test
    // can assert on before it reads fields.
    nlohmann::json state(const std::string& file = "s.json") {
        std::ifstream in(dir / file);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // The data folder keeps the run away from the player's own progress. The paths go into the
    // command unquoted, so the temporary folder's path must hold no spaces.
    std::string data_args() { return "--data-dir " + dir.string() + " --state-out " + (dir / "s.json").string(); }
    fs::path dir;
};

TEST_F(AppTest, UsageErrorsExitWithTwo) {
    // The limits are tested with values that would break plain arithmetic. 1e18 seconds at 1/60 s
    // is about 6e19 frames, more than a 64-bit counter holds, so the check has to come before the
    // conversion to a whole number.
    const std::pair<const char*, const char*> cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--headless --level 99", "level number from 1 to 15"},
        {"--headless --frames", "--frames needs a value"},
        {"--headless --data-dir ''", "option --data-dir needs a value, got an empty one"},
        {"--headless --screenshot shot.png", "--screenshot needs the window; it can't be used with --headless"},
        {"--headless --seconds 1e18", "--seconds 1e+18 at --dt 0.0166667 is more than 100000000 frames"},
        {"--headless --dt 1e-30 --seconds 1", "--dt needs a frame time in seconds (0.0001 <= D <= 1)"},
        {"--headless --record r.txt", "--record records play in the window; it can't be used with --headless"},
    };
    for (const auto& [args, message] : cases) {
        Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
}

TEST_F(AppTest, BadScriptLineExitsWithTwoNamingTheLine) {
    { std::ofstream(dir / "bad.txt") << "wait 1\njump 2\n"; }
    // The script is complete on disk by now, as the temporary stream closes at the end of its
    // statement. Its first line is valid, so the 2 in the message shows that lines are counted
    // from 1 and the bad one is named.
    Outcome r = run("--headless --script " + (dir / "bad.txt").string() + " " + data_args());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:2: unknown action 'jump'"), std::string::npos) << r.output;
}

TEST_F(AppTest, HelpAndVersion) {
    Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("13-15 are accepted"), std::string::npos) << help.output;
    for (const char* flag : {"--record FILE", "--keep-open", "--mute"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    // Only the start is compared, so the test holds for any version number.
    EXPECT_EQ(version.output.rfind("tidehaul ", 0), 0u);
}

TEST_F(AppTest, FixtureSceneWritesTheSummary) {
    Outcome r =
        run("--headless --scene " + std::string(TIDEHAUL_TEST_FIXTURES) + "/spinner.json --seconds 1 " + data_args());
    ASSERT_EQ(r.code, 0) << r.output;
    auto s = state();
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["scene"], "Spinner");
    // One second at the default step of 1/60 s is 60 frames. The time is a sum of 60 rounded
    // steps, so it is compared with a tolerance.
    EXPECT_EQ(s["frame"], 60);
    EXPECT_NEAR(s["time"].get<double>(), 1.0, 1e-3);
    EXPECT_EQ(s["time_scale"], 1.0);
    EXPECT_TRUE(s["prefs"].is_object());
}

TEST_F(AppTest, LevelThreeStartsArmed) {
    Outcome r = run("--headless --level 3 --seconds 2 " + data_args());
    ASSERT_EQ(r.code, 0) << r.output;
    auto s = state();
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["scene"], "Gameplay");
    // The build index belongs to the scene and not to the level: level 3 runs in the Gameplay
    // scene, which has index 2.
    EXPECT_EQ(s["build_index"], 2);
    EXPECT_EQ(s["game_manager"]["i_CurrentLevel"], 3);
    EXPECT_EQ(s["game_manager"]["cars"], 1);
    EXPECT_NEAR(s["game_manager"]["timer"].get<double>(), 138.0, 1.0);
    EXPECT_TRUE(s["popups"].is_array());
    std::ifstream events(dir / "analytics.jsonl");
    std::stringstream all;
    all << events.rdbuf();
    // Compared as text, so the order of the keys and the "=3" value have to match exactly as well.
    EXPECT_NE(all.str().find(R"({"event":"GamePlay","params":{"GamePlayStartWithLevel":"=3"}})"), std::string::npos)
        << all.str();
}

TEST_F(AppTest, LogFileGetsOneLinePerMessageWithItsLevel) {
    fs::path log = dir / "run.log";
    Outcome r = run("--headless --level 1 --frames 5 --log " + log.string() + " " + data_args());
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(log);
    std::string line;
    bool start = false;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        // Each line needs a level in front, so a message that spread over two lines would fail
        // here on its second one.
        EXPECT_TRUE(line.rfind("debug: ", 0) == 0 || line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0)
            << line;
        start = start || line == "debug: Start Function   Gameplay";
    }
    // Without this an empty or missing log would pass the loop above unchecked.
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(start);
}

TEST_F(AppTest, SameSeedAndInputsGiveTheSameRun) {
    // Spelled out instead of using data_args, because each run needs its own summary file.
    std::string common = "--headless --level 1 --seconds 3 --seed 5 --data-dir " + dir.string();
    ASSERT_EQ(run(common + " --state-out " + (dir / "a.json").string()).code, 0);
    // The first run may have stored progress, and the second must not start from it. SQLite can
    // keep recent changes in the -wal file, so the side files go together with the database;
    // removing one that isn't there is no error.
    fs::remove(dir / "prefs.sqlite");
    fs::remove(dir / "prefs.sqlite-wal");
    fs::remove(dir / "prefs.sqlite-shm");
    ASSERT_EQ(run(common + " --state-out " + (dir / "b.json").string()).code, 0);
    auto a = state("a.json"), b = state("b.json");
    // The whole game manager state is compared for equality, with no tolerance, so the smallest
    // drift between the two runs shows.
    EXPECT_EQ(a["game_manager"], b["game_manager"]);
    EXPECT_EQ(a["time"], b["time"]);
}

// A script run ends when its last line has run and a trailing wait has passed; each tap takes a frame and lets
// go on the next
TEST_F(AppTest, AScriptRunsToItsLastLine) {
    struct Case {
        const char* name;
        const char* script;
        int code;
        const char* message; // in the output, "" for none
        int frame;           // the summary's frame count, -1 when no summary is checked
        nlohmann::json popups;
    };
    // At 60 frames a second, wait 0.5 is 30 frames, and a tap adds one frame for the press and one
    // for the release, which makes 32. Exit code 3 means that a line failed while the script ran,
    // here a tap on an unknown object. Code 2 means that the script was refused, as with 1e30
    // seconds of waiting.
    const Case cases[] = {
        {"last line after many taps",
         "wait 1\ntap @resetcar\ntap @resetcar\ntap @resetcar\ntap @resetcar\ntap NoSuchObject\n",
         3,
         "s.txt:6: no active object named 'NoSuchObject'",
         -1,
         {}},
        {"trailing wait", "wait 0.5\n", 0, "", 30, nlohmann::json::array()},
        // The tap landed: the pause popup is up
        {"tap on the last line", "wait 0.5\ntap PauseBtn\n", 0, "", 32, nlohmann::json::array({0})},
        {"wait too long for a run",
         "wait 1\nwait 1e30\n",
         2,
         "s.txt:2: the script's waits come to more than 100000000 frames",
         -1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the summary of the previous case, so a run that writes none can't be checked
        // against an old one.
        fs::remove(dir / "s.json");
        std::ofstream(dir / "s.txt") << c.script;
        Outcome r = run("--headless --level 1 --script " + (dir / "s.txt").string() + " " + data_args());
        EXPECT_EQ(r.code, c.code) << r.output;
        if (*c.message) {
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        }
        if (c.frame >= 0) {
            auto s = state();
            ASSERT_FALSE(s.is_discarded());
            EXPECT_EQ(s["frame"], c.frame);
            EXPECT_EQ(s["popups"], c.popups);
        }
    }
}

TEST_F(AppTest, ARunCutShortBeforeTheScriptEndsSaysSo) {
    std::ofstream(dir / "s.txt") << "wait 1\ntap PauseBtn\n";
    Outcome r = run("--headless --level 1 --frames 10 --script " + (dir / "s.txt").string() + " " + data_args());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("the run ended before " + (dir / "s.txt").string() + ":2"), std::string::npos) << r.output;
}

// A script's `pref` lines are the progress its run starts from; without --data-dir they never touch the player's own
TEST_F(AppTest, AScriptsStoredProgressReplacesTheRunsButNeverThePlayers) {
    // Stands in for the player's data folder: XDG_DATA_HOME points the program here, and its store
    // lies in the tidehaul folder below.
    fs::path home = dir / "xdg";
    fs::create_directories(home / "tidehaul");
    {
        // Opened in a block of its own so that the store is closed again before the program runs.
        auto store = th::open_sqlite_store((home / "tidehaul" / "prefs.sqlite").string());
        store->set_int("LEVEL_2_LOCKED", 1);
        store->set_int("mine", 3);
    }
    // An earlier run set up the locks; without that flag the menu would lock the levels again as on a first start
    std::ofstream(dir / "s.txt")
        << "pref first_time_lock_items int 1\npref LEVEL_2_LOCKED int 0\npref playername string Ann%20Lee\n"
        << "wait 0.1\n";
    // Built without data_args, since the case under test is a run with no --data-dir. In the
    // script, %20 stands for the space in the name, because spaces separate the fields of a line.
    Outcome r = run("--headless --script " + (dir / "s.txt").string() + " --state-out " + (dir / "s.json").string(),
                    "env XDG_DATA_HOME=" + home.string() + " ");
    ASSERT_EQ(r.code, 0) << r.output;
    auto s = state();
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["prefs"]["LEVEL_2_LOCKED"], 0);
    EXPECT_EQ(s["prefs"]["playername"], "Ann Lee");
    // The script's progress replaces the stored one and isn't merged into it, so a key that only
    // the player has is absent from the run.
    EXPECT_FALSE(s["prefs"].contains("mine"));
    // Opened again after the run to read what is on disk: the lock is still 1 although the run saw
    // 0, and the script's name was not written.
    auto store = th::open_sqlite_store((home / "tidehaul" / "prefs.sqlite").string());
    EXPECT_EQ(store->get_int("LEVEL_2_LOCKED"), 1);
    EXPECT_EQ(store->get_int("mine"), 3);
    EXPECT_FALSE(store->has_key("playername"));
}

TEST_F(AppTest, StoredBytesThatAreNotUtf8AreReplacedInTheSummary) {
    {
        auto store = th::open_sqlite_store((dir / "prefs.sqlite").string());
        // The literal is split because a hex escape takes in all the hex digits that follow it,
        // and B is one.
        store->set_string("name", "A\xff"
                                  "B");
        store->set_int("key\xfe", 3);
    }
    Outcome r = run("--headless --frames 2 " + data_args());
    ASSERT_EQ(r.code, 0) << r.output;
    auto s = state();
    ASSERT_FALSE(s.is_discarded());
    // EF BF BD is U+FFFD, the replacement character, in UTF-8: one bad byte becomes one such
    // character. Keys are treated like values. JSON text has to be valid UTF-8, so the raw bytes
    // can't be written as they are.
    EXPECT_EQ(s["prefs"]["name"], "A\xef\xbf\xbd"
                                  "B");
    EXPECT_EQ(s["prefs"]["key\xef\xbf\xbd"], 3);
}

TEST_F(AppTest, AFirstSceneThatFailsToLoadExitsWithTheLoadersMessage) {
    // Content folders like the real one, with a gameplay scene that is not JSON, and with no menu scene
    fs::path content = dir / "content";
    fs::path menuless = dir / "menuless";
    fs::create_directories(content / "scenes");
    fs::create_directories(menuless / "scenes");
    // Links everything but gameplay.json, so the broken scene written below is the only difference
    // in this folder.
    for (const char* entry : {"models", "prefabs", "shaders", "settings.json", "scenes/main_menu.json"}) {
        fs::create_symlink(fs::path(TIDEHAUL_CONTENT_DIR) / entry, content / entry);
    }
    // The build list can be read here but the menu scene it names is absent, which brings the run
    // to the first scene's load before it fails.
    fs::create_symlink(fs::path(TIDEHAUL_CONTENT_DIR) / "settings.json", menuless / "settings.json");
    std::ofstream(content / "scenes" / "gameplay.json") << "{\"scene\": \"Gameplay\", \"objects\": [\n";
    struct Case {
        std::string args;
        std::string message;
    };
    // The cases fail at different stages: reading the build list, loading the scene asked for with
    // --level, and loading the first scene when none is asked for.
    const Case cases[] = {
        {"--content /nonexistent",
         "tidehaul: cannot load the build list: /nonexistent/settings.json: build_list: missing"},
        {"--content " + content.string() + " --level 1",
         "tidehaul: cannot load the scene 'Gameplay': scenes/gameplay.json: not valid JSON: parse error at line 2"},
        {"--content " + menuless.string(),
         "tidehaul: cannot load the first scene 'MainMenu': " + (menuless / "scenes" / "main_menu.json").string() +
             ": cannot read the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = run("--headless --frames 1 " + c.args + " " + data_args());
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // The menu scene alone still starts from that folder
    EXPECT_EQ(run("--headless --frames 1 --content " + content.string() + " " + data_args()).code, 0);
}

TEST_F(AppTest, OutputToAFullDeviceIsAnError) {
    // On Linux /dev/full opens normally and then fails each write for lack of space, so a program
    // that only checks the opening would miss the error.
    const std::pair<const char*, const char*> cases[] = {
        {"--state-out /dev/full", "tidehaul: cannot write '/dev/full': No space left on device"},
        {"--log /dev/full", "tidehaul: cannot write the log file '/dev/full'"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        // data_args isn't used because it brings a --state-out of its own, which would clash with
        // the first case.
        Outcome r = run("--headless --level 1 --frames 2 --data-dir " + dir.string() + " " + args);
        EXPECT_NE(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
}

TEST_F(AppTest, NoDisplayIsAClearError) {
    // With both display variables removed and SDL held to its x11 driver, no window can be opened
    // and SDL can't fall back to another driver. The message has to name both ways out, --headless
    // and xvfb-run.
    Outcome r = run("--frames 1 " + data_args(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
}

} // namespace
