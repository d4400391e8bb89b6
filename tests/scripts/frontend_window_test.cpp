// The front end in the real window under Xvfb, driven by real X input (xdotool), as a player's mouse and keyboard
// would: a click on Play opens the selection, Escape goes back to the menu. Skips with a message when xvfb-run
// or xdotool is missing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

bool have(const char* tool) {
    std::string command = std::string("command -v ") + tool + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(FrontEndWindowTest, AMouseClickOnPlayOpensTheSelectionAndEscapeComesBack) {
    if (!have("xvfb-run") || !have("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup installs both)";
    fs::path dir = fs::temp_directory_path() / ("tidehaul-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string exe = TIDEHAUL_EXE;
    const std::string data = (dir / "data").string();
    // An earlier run answered the first-run questions
    std::string answer = "'" + exe + "' --headless --script '" + std::string(TIDEHAUL_SCRIPTS_DIR) +
                         "/shot-menu.txt' --data-dir '" + data + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(answer.c_str()), 0);

    // The Play button's centre on the 1280x720 window; the game plays for 12 s of frames whatever the machine's pace
    std::ofstream(dir / "play.sh") << "set -e\n"
                                   << "'" << exe << "' --mute --frames 720 --data-dir '" << data << "' --state-out '"
                                   << (dir / "state.json").string() << "' > /dev/null 2>&1 &\n"
                                   << "game=$!\n"
                                   << "win=$(xdotool search --sync --onlyvisible --name . | head -1)\n"
                                   << "sleep 2\n"
                                   << "xdotool mousemove --window \"$win\" 230 292 click 1\n"
                                   << "sleep 2\n"
                                   << "xdotool key --window \"$win\" Escape\n"
                                   << "wait $game\n";
    std::string command = "SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' sh '" +
                          (dir / "play.sh").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir / "out.txt");

    auto state = nlohmann::json::parse(read_file(dir / "state.json"), nullptr, false);
    ASSERT_TRUE(state.is_object()) << read_file(dir / "out.txt");
    EXPECT_EQ(state["scene"], "MainMenu");
    std::string events = read_file(dir / "data" / "analytics.jsonl");
    EXPECT_NE(events.find(R"({"event":"MainMenu","params":{"PlayButtonClicked":"None"}})"), std::string::npos)
        << events;
    fs::remove_all(dir);
}

} // namespace
