// The front end played through the real executable, headless, on the real content: the whole path of a new
// player from the app's start, and each alternative screen opened on its own leading into its level. Each run
// is checked the way a player's device would show it: the scene changes (the sound manager writes one line per
// scene), what was saved, what was reported, and what the advert requests carried.
#include <algorithm>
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

// What one run of the executable left behind, read into memory by play. The exit code stays -1
// unless the process exited normally, and state is a discarded JSON value rather than an object
// when the state file is absent or does not parse, so a test checks the exit code before it looks
// further.
struct Outcome {
    int exit_code = -1;
    Json state;
    std::vector<Json> events;
    std::vector<std::string> log;

    // The scenes in the order they started
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        const std::string mark = "debug: Start Function   ";
        for (const std::string& line : log) {
            // rfind from position 0 can match only at the start of the line, so this is a prefix
            // test. The three spaces closing the mark belong to it, and what follows is the
            // scene's name alone.
            if (line.rfind(mark, 0) == 0) out.push_back(line.substr(mark.size()));
        }
        return out;
    }
    // Each analytics event as "EVENT PARAMS", in the order they happened
    std::vector<std::string> event_lines() const {
        // dump() without arguments writes compact JSON, so an expected string has no space around
        // its colon, as in MainMenu {"PlayButtonClicked":"None"}.
        std::vector<std::string> out;
        for (const Json& e : events)
            out.push_back(e["event"].get<std::string>() + " " + e["params"].dump());
        return out;
    }
    int lines_with(const std::string& part) const {
        int n = 0;
        for (const std::string& line : log)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string log_text() const {
        std::string all;
        for (const std::string& line : log)
            all += line + "\n";
        return all;
    }
};

// The quotes keep spaces in a path from splitting it in the shell; the text itself must hold no
// single quote, which would end the argument early.
std::string shell_arg(const std::string& s) {
    return "'" + s + "'";
}

// A file that cannot be opened gives an empty string rather than an error, and the non-throwing
// parse in play turns that into a discarded value.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FrontEndScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        // A parameterised test's name carries a slash, as in
        // OpensOnItsOwnAndLeadsIntoTheChosenLevel/MapSelection, which would otherwise add a folder
        // level to the path.
        for (char& c : name) {
            if (c == '/') c = '-';
        }
        dir_ = fs::temp_directory_path() / ("tidehaul-frontend-script-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Runs after a failed ASSERT too, so a test may return early without leaving its folder
    // behind.
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a script of tests/scripts (without ".txt") with the extra flags, over this test's data folder
    Outcome play(const std::string& script, const std::string& flags) {
        fs::path state = dir_ / "state.json";
        fs::path log = dir_ / "run.log";
        // The state and log of an earlier play in the same test go first, so a run that writes
        // neither cannot pass on old results. The data folder stays, which is how progress saved
        // by one run reaches the next.
        fs::remove(state);
        fs::remove(log);
        // The flags go in unquoted so that the shell splits them: "--offline --level 1" arrives as
        // three arguments. The program's console output is dropped, so failure messages draw on
        // the log file instead.
        std::string command = shell_arg(TIDEHAUL_EXE) + " --headless --seed 1 " + flags + " --script " +
                              shell_arg(std::string(TIDEHAUL_SCRIPTS_DIR) + "/" + script + ".txt") + " --data-dir " +
                              shell_arg((dir_ / "data").string()) + " --state-out " + shell_arg(state.string()) +
                              " --log " + shell_arg(log.string()) + " > /dev/null 2>&1";
        Outcome r;
        int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked; -1
        // stands for any ending other than a normal exit.
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(read_file(log));
        for (std::string line; std::getline(lines, line);)
            r.log.push_back(line);
        r.state = Json::parse(read_file(state), nullptr, false);
        std::istringstream events(read_file(dir_ / "data" / "analytics.jsonl"));
        for (std::string line; std::getline(events, line);) {
            if (!line.empty()) r.events.push_back(Json::parse(line, nullptr, false));
        }
        return r;
    }

    fs::path dir_;
};

TEST_F(FrontEndScriptTest, ANewPlayerGoesFromTheMenuThroughLevelOneToTheNextAndBack) {
    Outcome r = play("whole-path", "");
    ASSERT_EQ(r.exit_code, 0) << r.log_text();
    ASSERT_TRUE(r.state.is_object()) << r.log_text();

    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MainMenu", "Selection", "Gameplay", "Selection", "MainMenu"}));
    EXPECT_EQ(r.state["scene"], "MainMenu");

    const Json& prefs = r.state["prefs"];
    EXPECT_EQ(prefs["Privacy"], 1);
    EXPECT_EQ(prefs["ConsentSet"], 1);
    EXPECT_EQ(prefs["Music"], 0);
    EXPECT_EQ(prefs["Sound"], 1);
    EXPECT_EQ(prefs["LevelsUnlocked"], 1);
    EXPECT_EQ(prefs["LEVEL_1_LOCKED"], 0);
    EXPECT_EQ(prefs["LEVEL_2_LOCKED"], 0);
    for (int n = 3; n <= 12; ++n)
        EXPECT_EQ(prefs["LEVEL_" + std::to_string(n) + "_LOCKED"], 1) << n;
    // Winning level 1 moves the current level on to 2 although level 2 is not started here: the
    // events below hold a single GamePlayStartWithLevel.
    EXPECT_EQ(r.state["game_manager"]["i_CurrentLevel"], 2);
    EXPECT_FALSE(r.state["game_manager"]["gameover"].get<bool>());

    // The events in the order they happened
    EXPECT_EQ(r.event_lines(), (std::vector<std::string>{
                                   R"(MainMenu {"PlayButtonClicked":"None"})",
                                   R"(LevelsSelection {"LevelsSelected":"Selected Level = 1"})",
                                   R"(GamePlay {"GamePlayStartWithLevel":"=1"})",
                                   R"(GamePlay {"Interstitial":"Level Complete"})",
                                   R"(GamePlay {"Interstitial":"Level Complete"})",
                               }));

    // Before the consent answer the requests ask for non-personalised adverts, after it they do not
    EXPECT_EQ(r.lines_with("ads: initialise consent 0"), 1);
    EXPECT_EQ(r.lines_with("ads: request interstitial 'house-interstitial-harbour' keywords [game] extras {npa=1}"), 1);
    EXPECT_EQ(r.lines_with("ads: request banner 'house-banner-top' keywords [game] extras {npa=1}"), 1);
    EXPECT_EQ(r.lines_with("ads: request interstitial 'house-interstitial-lighthouse' keywords [game] extras {}"), 1);
    // Two adverts were shown (the loading wait, the level-complete dialog) and each closed by its button
    EXPECT_EQ(r.lines_with("HandleInterstitialOpened event received"), 2);
    EXPECT_EQ(r.lines_with("HandleInterstitialClosed event received"), 2);
}

TEST_F(FrontEndScriptTest, TheKeyboardAloneTakesANewPlayerIntoALevelAndThroughItsPausePopup) {
    Outcome r = play("keyboard-path", "");
    ASSERT_EQ(r.exit_code, 0) << r.log_text();
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MainMenu", "Selection", "Gameplay"}));
    EXPECT_EQ(r.state["scene"], "Gameplay");
    EXPECT_EQ(r.state["prefs"]["Privacy"], 1);
    EXPECT_EQ(r.state["prefs"]["ConsentSet"], 1);
    EXPECT_EQ(r.state["game_manager"]["i_CurrentLevel"], 1);
    EXPECT_FALSE(r.state["game_manager"]["pause"].get<bool>()) << "resumed from the pause popup";
    EXPECT_EQ(r.state["time_scale"], 1.0);
    EXPECT_EQ(r.event_lines(), (std::vector<std::string>{
                                   R"(MainMenu {"PlayButtonClicked":"None"})",
                                   R"(LevelsSelection {"LevelsSelected":"Selected Level = 1"})",
                                   R"(GamePlay {"GamePlayStartWithLevel":"=1"})",
                                   R"(GamePlay {"Interstitial":"Pause"})",
                               }));
    // The focus went where the arrows sent it, and never onto an advert's own face
    std::vector<std::string> focused;
    // The mark ends with the opening quote, and the length taken below drops one more character
    // for the closing one, so 'MenuUI/MenuButtons/PlayBtn' is kept as a bare path.
    const std::string mark = "debug: ui: key focus on '";
    for (const std::string& line : r.log) {
        if (line.rfind(mark, 0) == 0) focused.push_back(line.substr(mark.size(), line.size() - mark.size() - 1));
    }
    // Presence is checked, not order or repeats, so the arrows may pass over other widgets on the
    // way.
    for (const char* button :
         {"MenuDialogs/PolicyPanel/Panel/PolicyAccept", "MenuDialogs/ConsentPanel/Panel/ConsentYes",
          "MenuUI/MenuButtons/PlayBtn", "SelectionUI/LevelContainer/Level1", "SelectionUI/NextBtn",
          "HouseAds/HouseInterstitial/CloseButton", "Dialogs/Popups/PausePopup/Panel/ResumeBtn"})
        EXPECT_NE(std::find(focused.begin(), focused.end(), button), focused.end()) << button;
    // Whole paths are compared, so the close button under HouseInterstitial may take the focus
    // while the advert itself may not.
    for (const std::string& f : focused) {
        EXPECT_NE(f, "HouseAds/HouseBanner");
        EXPECT_NE(f, "HouseAds/HouseInterstitial");
    }
    EXPECT_EQ(r.lines_with("HandleInterstitialClosed event received"), 1) << "closed by Return on its X";
}

TEST_F(FrontEndScriptTest, TheMenusBonusButtonOpensTheBonusCourse) {
    Outcome r = play("menu-bonus", "");
    ASSERT_EQ(r.exit_code, 0) << r.log_text();
    EXPECT_EQ(r.scenes(), (std::vector<std::string>{"MainMenu", "MiniGame"}));
    EXPECT_EQ(r.state["scene"], "MiniGame");
}

// The scene string serves as the --scene flag, as the first scene expected in the log and as the
// test's name suffix.
struct ScreenCase {
    const char* script;
    const char* scene;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.scene;
}

// FrontEndScriptTest already derives from ::testing::Test, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class AlternativeScreenTest : public FrontEndScriptTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AlternativeScreenTest, OpensOnItsOwnAndLeadsIntoTheChosenLevel) {
    const ScreenCase& c = GetParam();
    // An earlier run won level 1, so level 2 is open on every screen
    Outcome won = play("level01-finish", "--offline --level 1");
    ASSERT_EQ(won.exit_code, 0) << won.log_text();
    // The second run relies on this saved unlock, so stopping here tells a failed preparation
    // apart from a failure of the screen under test.
    ASSERT_EQ(won.state["prefs"]["LEVEL_2_LOCKED"], 0);

    Outcome r = play(c.script, std::string("--scene ") + c.scene);
    ASSERT_EQ(r.exit_code, 0) << r.log_text();
    std::vector<std::string> scenes = r.scenes();
    // Two entries at least, so that front and back are different scene starts; other scenes in
    // between are allowed. On an empty list front() and back() would be invalid.
    ASSERT_GE(scenes.size(), 2u) << r.log_text();
    EXPECT_EQ(scenes.front(), c.scene);
    EXPECT_EQ(scenes.back(), "Gameplay");
    EXPECT_EQ(r.state["scene"], "Gameplay");
    EXPECT_EQ(r.state["game_manager"]["i_CurrentLevel"], 2);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events.back()["params"]["GamePlayStartWithLevel"], "=2");
    // Level 3 stays locked
    EXPECT_EQ(r.state["prefs"]["LEVEL_3_LOCKED"], 1);
}

// GoogleTest allows only letters, digits and underscores in these names, so the scene supplies
// them; the script names contain hyphens.
INSTANTIATE_TEST_SUITE_P(
    Screens, AlternativeScreenTest,
    ::testing::Values(ScreenCase{"map-selection", "MapSelection"}, ScreenCase{"card-selection", "CardSelection"},
                      ScreenCase{"sliding-selection", "SlidingSelection"}, ScreenCase{"older-menu", "MainMenu1"}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.scene); });

} // namespace
