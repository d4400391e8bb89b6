// Plays the bonus-course scripts through the real executable, headless, on the real "MiniGame" scene, and checks
// what a player would see: the course-complete dialog, the frozen game, the slow motion entered and left, and
// the analytics reports.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Holds everything read back from one run, because play deletes the run's folder before returning.
struct CourseRun {
    int exit_code = -1;
    Json state;
    std::vector<Json> events;
};

CourseRun play(const std::string& script) {
    fs::path dir = fs::temp_directory_path() / ("tidehaul-minigame-" + script + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto q = [](const std::string& s) { return "'" + s + "'"; };
    // No log file is asked for, so a failure shows only through the exit code, the state and the
    // analytics.
    std::string command = q(TIDEHAUL_EXE) + " --headless --offline --seed 1 --scene MiniGame --script " +
                          q(std::string(TIDEHAUL_SCRIPTS_DIR) + "/" + script + ".txt") + " --data-dir " +
                          q((dir / "data").string()) + " --state-out " + q((dir / "state.json").string()) +
                          " > /dev/null 2>&1";
    CourseRun r;
    int status = std::system(command.c_str());
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // An absent or malformed file parses to a discarded value, which the test's is_object check
    // catches before any lookup.
    r.state = Json::parse(read_file(dir / "state.json"), nullptr, false);
    std::istringstream lines(read_file(dir / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) r.events.push_back(Json::parse(line, nullptr, false));
    }
    fs::remove_all(dir);
    return r;
}

// Counts the reports under the event MiniGame that carry the parameter with exactly this value. A
// missing parameter reads as an empty string, so it matches none of the values the test asks for.
int count(const CourseRun& r, const std::string& key, const std::string& value) {
    int n = 0;
    for (const Json& e : r.events) {
        if (e.value("event", "") == "MiniGame" && e.contains("params") && e["params"].value(key, "") == value) ++n;
    }
    return n;
}

// The course is expected in the state, in the completion report and in the test's name;
// slow_motion says whether the run must both enter and leave slow motion or do neither.
struct Case {
    const char* script;
    const char* course;
    bool slow_motion;
};

class MiniGameScriptTest : public ::testing::TestWithParam<Case> {};

TEST_P(MiniGameScriptTest, FinishesTheCourse) {
    const Case& c = GetParam();
    CourseRun r = play(c.script);
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_TRUE(r.state.is_object());
    ASSERT_TRUE(r.state.contains("minigame"));
    const Json& m = r.state["minigame"];
    EXPECT_EQ(r.state.value("scene", ""), "MiniGame");
    EXPECT_EQ(m.value("course", ""), c.course);
    EXPECT_TRUE(m.value("finished", false));
    EXPECT_EQ(m.value("dialog", -1), 1) << "the course-complete dialog is up";
    EXPECT_EQ(m.value("place", 0), 1) << "ahead of the computer bikes";
    EXPECT_FLOAT_EQ(r.state.value("time_scale", -1.0f), 0.0f) << "the dialog freezes the course";
    // The fallback is the opposite of what is expected, so a key missing from the state fails
    // instead of passing by default. For the bike slow_motion is false, so an absent
    // slow_motion_entered reads as true and fails.
    EXPECT_EQ(m.value("slow_motion_entered", !c.slow_motion), c.slow_motion);
    EXPECT_EQ(m.value("slow_motion_left", !c.slow_motion), c.slow_motion) << "and the time scale came back";
    // Exactly one of each, so a start or finish reported twice fails too; for the minigame-jetski
    // script the completion value is "=JetSki".
    EXPECT_EQ(count(r, "GamePlayStartWithLevel", "=MiniGame"), 1);
    EXPECT_EQ(count(r, "LevelCompleted", std::string("=") + c.course), 1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MiniGameScriptTest,
                         ::testing::Values(Case{"minigame-bike", "Bike", false},
                                           Case{"minigame-jetski", "JetSki", true}),
                         [](const auto& info) { return std::string(info.param.course); });

} // namespace
