// The executable as a player's tools and the test scripts use it.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string output;  // stdout and stderr
};

// Arguments are fixed strings from this file, never outside input
Outcome run(const std::string& args, const std::string& env = "") {
    Outcome r;
    std::string cmd = env + std::string(TIDEHAUL_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tidehaul-app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    nlohmann::json state(const std::string& file = "s.json") {
        std::ifstream in(dir / file);
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string data_args() { return "--data-dir " + dir.string() + " --state-out " + (dir / "s.json").string(); }
    fs::path dir;
};

TEST_F(AppTest, UsageErrorsExitWithTwo) {
    const std::pair<const char*, const char*> cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--headless --level 99", "level number from 1 to 15"},
        {"--headless --frames", "--frames needs a value"},
    };
    for (const auto& [args, message] : cases) {
        Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
    }
}

TEST_F(AppTest, BadScriptLineExitsWithTwoNamingTheLine) {
    {
        std::ofstream(dir / "bad.txt") << "wait 1\njump 2\n";
    }
    Outcome r = run("--headless --script " + (dir / "bad.txt").string() + " " + data_args());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("bad.txt:2: unknown action 'jump'"), std::string::npos) << r.output;
}

TEST_F(AppTest, HelpAndVersion) {
    Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output.rfind("tidehaul ", 0), 0u);
}

TEST_F(AppTest, FixtureSceneWritesTheSummary) {
    Outcome r = run("--headless --scene " + std::string(TIDEHAUL_TEST_FIXTURES) + "/spinner.json --seconds 1 " +
                data_args());
    ASSERT_EQ(r.code, 0) << r.output;
    auto s = state();
    ASSERT_FALSE(s.is_discarded());
    EXPECT_EQ(s["scene"], "Spinner");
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
    EXPECT_EQ(s["build_index"], 2);
    EXPECT_EQ(s["game_manager"]["i_CurrentLevel"], 3);
    EXPECT_EQ(s["game_manager"]["cars"], 1);
    EXPECT_NEAR(s["game_manager"]["timer"].get<double>(), 138.0, 1.0);
    EXPECT_TRUE(s["popups"].is_array());
    std::ifstream events(dir / "analytics.jsonl");
    std::stringstream all;
    all << events.rdbuf();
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
        EXPECT_TRUE(line.rfind("debug: ", 0) == 0 || line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0)
            << line;
        start = start || line == "debug: Start Function   Gameplay";
    }
    EXPECT_GT(lines, 0);
    EXPECT_TRUE(start);
}

TEST_F(AppTest, SameSeedAndInputsGiveTheSameRun) {
    std::string common = "--headless --level 1 --seconds 3 --seed 5 --data-dir " + dir.string();
    ASSERT_EQ(run(common + " --state-out " + (dir / "a.json").string()).code, 0);
    fs::remove(dir / "prefs.sqlite");
    fs::remove(dir / "prefs.sqlite-wal");
    fs::remove(dir / "prefs.sqlite-shm");
    ASSERT_EQ(run(common + " --state-out " + (dir / "b.json").string()).code, 0);
    auto a = state("a.json"), b = state("b.json");
    EXPECT_EQ(a["game_manager"], b["game_manager"]);
    EXPECT_EQ(a["time"], b["time"]);
}

TEST_F(AppTest, NoDisplayIsAClearError) {
    Outcome r = run("--frames 1 " + data_args(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
}

}  // namespace
