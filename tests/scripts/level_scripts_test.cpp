// Plays each level script through the real executable, headless, on the real gameplay scene, and checks the
// outcome the way a player would see it: which dialog is up, what was saved, what was reported.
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

enum class Ending {
    Dialog,   // the mission finishes: a level-complete dialog is up
    HandOver, // the first stage ends: the vessel has taken over, no dialog
    Failed,   // the player loses: the level-failed popup is up
};

struct ScriptCase {
    const char* script; // file in tests/scripts, without ".txt"
    int level;
    Ending ending;
    int popup;       // the dialog expected for Ending::Dialog (2 level complete, 3 after the last level)
    int beaten = -1; // ramming enemies the script beats on the way (the finish gate opens only for them)
    std::vector<const char*> logged = {}; // debug lines the run must have written on its way (in this order)
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.script;
}

struct RunResult {
    int exit_code = -1;
    Json state;
    std::vector<Json> events; // analytics.jsonl, one object per line
    std::string log;
};

// Paths go to the shell in single quotes (the build and temp folders have no quotes in them)
std::string shell_arg(const std::string& s) {
    return "'" + s + "'";
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

RunResult run_script(const ScriptCase& c) {
    fs::path dir =
        fs::temp_directory_path() / ("tidehaul-script-" + std::string(c.script) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path state = dir / "state.json";
    fs::path log = dir / "run.log";
    std::string script = std::string(TIDEHAUL_SCRIPTS_DIR) + "/" + c.script + ".txt";
    std::string command = shell_arg(TIDEHAUL_EXE) + " --headless --offline --seed 1 --level " +
                          std::to_string(c.level) + " --script " + shell_arg(script) + " --data-dir " +
                          shell_arg((dir / "data").string()) + " --state-out " + shell_arg(state.string()) + " --log " +
                          shell_arg(log.string()) + " > /dev/null 2>&1";
    RunResult r;
    int status = std::system(command.c_str());
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = read_file(log);
    r.state = Json::parse(read_file(state), nullptr, false);
    std::istringstream lines(read_file(dir / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) r.events.push_back(Json::parse(line, nullptr, false));
    }
    fs::remove_all(dir);
    return r;
}

// The value of the event's single parameter, or "" when the event has no parameter named `key`
std::string param(const Json& event, const std::string& key) {
    if (!event.is_object() || !event.contains("params") || !event["params"].contains(key)) return "";
    return event["params"][key].get<std::string>();
}

int count_params(const std::vector<Json>& events, const std::string& key, const std::string& value) {
    int n = 0;
    for (const Json& e : events)
        n += param(e, key) == value ? 1 : 0;
    return n;
}

class LevelScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(LevelScriptTest, PlaysToItsEnding) {
    const ScriptCase& c = GetParam();
    RunResult r = run_script(c);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    ASSERT_TRUE(r.state.is_object()) << "no state summary\n" << r.log;
    const Json& gm = r.state["game_manager"];
    const Json& prefs = r.state["prefs"];
    std::string level = "=" + std::to_string(c.level);
    std::string next_lock = "LEVEL_" + std::to_string(c.level + 1) + "_LOCKED";

    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.front()["event"], "GamePlay");
    EXPECT_EQ(param(r.events.front(), "GamePlayStartWithLevel"), level);

    if (c.ending == Ending::Failed) {
        // The failure stands alone: no win over it, no time over, nothing unlocked
        EXPECT_EQ(r.state["popups"], Json::array({4})) << r.log;
        EXPECT_TRUE(gm["gameover"].get<bool>()) << r.log;
        EXPECT_EQ(gm["popcheck"], 1);
        EXPECT_FALSE(gm["gamewin"].get<bool>());
        EXPECT_FALSE(gm["time"].get<bool>());
        EXPECT_EQ(count_params(r.events, "Interstitial", "Level Complete"), 0);
        EXPECT_NE(prefs.value(next_lock, 1), 0) << "the next level stays locked";
        return;
    }

    size_t from = 0;
    for (const char* line : c.logged) {
        size_t at = r.log.find(std::string("debug: ") + line + "\n", from);
        EXPECT_NE(at, std::string::npos) << "no debug line '" << line << "' on the way\n" << r.log;
        if (at != std::string::npos) from = at;
    }

    // Nothing went wrong on the way
    EXPECT_FALSE(gm["gameover"].get<bool>()) << r.log;
    EXPECT_FALSE(gm["time"].get<bool>()) << r.log;
    EXPECT_GT(gm["timer"].get<double>(), 1.0);
    EXPECT_EQ(count_params(r.events, "LevelFailed", level), 0);

    if (c.ending == Ending::Dialog) {
        EXPECT_EQ(r.state["popups"], Json::array({c.popup})) << r.log;
        EXPECT_TRUE(gm["gamewin"].get<bool>());
        EXPECT_GE(count_params(r.events, "Interstitial", "Level Complete"), 1);
        if (c.beaten >= 0) {
            EXPECT_EQ(gm["enemy"], c.beaten) << "ramming enemies beaten before the finish";
        }
        if (c.level < 12) {
            ASSERT_TRUE(prefs.contains(next_lock));
            EXPECT_EQ(prefs[next_lock], 0) << "the next level stays locked";
        } else {
            // The last level unlocks nothing
            EXPECT_FALSE(prefs.contains(next_lock));
        }
    } else {
        // The vessel has the controls now; the mission goes on, so no dialog and nothing unlocked
        EXPECT_EQ(r.state["popups"], Json::array()) << r.log;
        EXPECT_FALSE(gm["gamewin"].get<bool>());
        EXPECT_EQ(gm["cars"], 0);
        EXPECT_EQ(gm["i"], 1);
        EXPECT_EQ(count_params(r.events, "Interstitial", "Level Complete"), 0);
        EXPECT_EQ(prefs[next_lock], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, LevelScriptTest,
    ::testing::Values(
        ScriptCase{"level01-finish", 1, Ending::Dialog, 2}, ScriptCase{"level03-finish", 3, Ending::Dialog, 2},
        ScriptCase{"level04-finish", 4, Ending::Dialog, 2, 2}, ScriptCase{"level05-finish", 5, Ending::Dialog, 2},
        ScriptCase{"level06-finish", 6, Ending::Dialog, 2}, ScriptCase{"level08-finish", 8, Ending::Dialog, 2},
        ScriptCase{"level09-finish", 9, Ending::Dialog, 2}, ScriptCase{"level01-fail", 1, Ending::Failed, 4},
        ScriptCase{"level02-finish", 2, Ending::Dialog, 2}, ScriptCase{"level02-fail", 2, Ending::Failed, 4},
        ScriptCase{"level07-finish", 7, Ending::Dialog, 2}, ScriptCase{"level07-fail", 7, Ending::Failed, 4},
        ScriptCase{"level08-fail", 8, Ending::Failed, 4}, ScriptCase{"level10-finish", 10, Ending::Dialog, 2},
        ScriptCase{"level10-fail", 10, Ending::Failed, 4}, ScriptCase{"level12-fail", 12, Ending::Failed, 4},
        ScriptCase{"level04-fail", 4, Ending::Failed, 4}, ScriptCase{"level11-finish", 11, Ending::Dialog, 2},
        ScriptCase{"level12-finish", 12, Ending::Dialog, 3},
        // The crane bay on the way: the hoist sets the container down and the controls come back
        ScriptCase{"level06-lifter", 6, Ending::Dialog, 2, -1, {"okk11", "ndjdnv"}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) {
        std::string name = info.param.script;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

} // namespace
