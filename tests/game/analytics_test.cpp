/*
 * Checks the path of an analytics report from the static AnalyticsUnity calls to the installed
 * sink, and the lines that end up in a JSON-lines file. The fixture installs a memory sink that
 * keeps the events for reading back; the file cases replace it with a file sink, report, take the
 * sink out again and read the file. Sink and start-up flag are static and shared by all cases, so
 * set-up puts both in place each time. The failure cases make opening or writing go wrong and
 * count the warnings in the captured log. The last case drives the same reports through a scene
 * component.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/log/log.h"

#include "game/services/analytics_unity.h"
#include "game/services/report_events.h"

namespace th {
namespace {

// A file name of this process's own: other builds run these tests at the same time
std::string scratch(const std::string& name) {
    return ::testing::TempDir() + "tidehaul-" + std::to_string(::getpid()) + "-" + name;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_unique<MemoryAnalyticsSink>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // is of use only while this sink is installed, so the cases that install another sink do
        // not read it.
        memory = sink.get();
        AnalyticsUnity::set_sink(std::move(sink));
        // The flag is static and one case below turns it off, so it is set again before each case.
        AnalyticsUnity::initialize_on_startup = true;
    }
    void TearDown() override { AnalyticsUnity::set_sink(nullptr); }
    MemoryAnalyticsSink* memory = nullptr;
    log::Capture logs;
};

TEST_F(AnalyticsTest, EachReportIsOneEventWithOneParameterAndAFlush) {
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, "=10");
    AnalyticsUnity::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame);
    AnalyticsUnity::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial, "Pause");
    ASSERT_EQ(memory->events.size(), 3u);
    // The scene is the event's name and the game event its one parameter. The second equals sign
    // belongs to the value: text() joins name and value with "=", and the value itself is "=10".
    EXPECT_EQ(memory->events[0].text(), "GamePlay GamePlayStartWithLevel==10");
    EXPECT_EQ(memory->events[1].text(), "MainMenu QuitedGame=None");
    EXPECT_EQ(memory->events[2].text(), "GamePlay Interstitial=Pause");
    EXPECT_EQ(memory->flushes, 3);
    // The two reports with a parameter name the service's start-up setting; the one without does not
    EXPECT_EQ(logs.count("Initialize on Startup"), 2);
    AnalyticsUnity::initialize_on_startup = false;
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=2");
    EXPECT_TRUE(logs.contains("Not Initialize on Startup"));
}

TEST_F(AnalyticsTest, EnumeratorNamesAreTheWireFormat) {
    EXPECT_STREQ(name_of(analyticsScenes::LevelsSelection), "LevelsSelection");
    EXPECT_STREQ(name_of(analyticsScenes::MiniGame), "MiniGame");
    EXPECT_STREQ(name_of(analyticsGameEvents::MovedToMainMenuFromLevelComplete), "MovedToMainMenuFromLevelComplete");
    EXPECT_STREQ(name_of(analyticsGameEvents::GamePlayStartWithLevel), "GamePlayStartWithLevel");
    EXPECT_STREQ(name_of(analyticsAdsEvents::RewardGiven), "RewardGiven");
    // The numbers are pinned as well as the names, so inserting an enumerator ahead of either of
    // these two fails here.
    EXPECT_EQ(static_cast<int>(analyticsGameEvents::GamePlayStartWithLevel), 12);
    EXPECT_EQ(static_cast<int>(analyticsAdsEvents::Interstitial), 1);
}

TEST_F(AnalyticsTest, FileSinkAppendsJsonLines) {
    const std::string folder = scratch("analytics");
    std::filesystem::create_directories(folder);
    AnalyticsUnity::set_sink(AnalyticsUnity::make_default_sink(folder));
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, "=3");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted, "=3");
    // The sink is taken out before the file is read, so nothing is still writing to it.
    AnalyticsUnity::set_sink(nullptr);
    std::ifstream in(folder + "/analytics.jsonl");
    ASSERT_TRUE(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The sink appends, so older lines may stand in front. Only the last two are compared, and the
    // size check keeps the index size() - 2 in range.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], R"({"event":"GamePlay","params":{"GamePlayStartWithLevel":"=3"}})");
    EXPECT_EQ(lines.back(), R"({"event":"GamePlay","params":{"LevelRestarted":"=3"}})");
    std::filesystem::remove_all(folder);
}

TEST_F(AnalyticsTest, FileSinkThatCannotOpenWarnsOnce) {
    // The parent folder does not exist, so the file cannot be opened. Both events are lost, yet
    // only the first failure may warn.
    AnalyticsUnity::set_sink(std::make_unique<JsonLinesAnalyticsSink>("/nonexistent-folder/analytics.jsonl"));
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=1");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=1");
    int warnings = 0;
    for (const auto& l : logs.lines()) {
        if (l.level == log::Level::Warning) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

std::vector<std::string> read_lines(const std::string& path) {
    // Binary mode keeps the bytes as written. A last piece without a newline still counts as a
    // line, which the cut-off cases rely on.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Shared by the cases below both as the expected text and, through its length, as the measure for
// the file size limit.
const char* const kStartLine = R"({"event":"GamePlay","params":{"GamePlayStartWithLevel":"=3"}})";

// Whatever an earlier run left at the end of the file, the next event is a line of its own
TEST_F(AnalyticsTest, FileSinkStartsTheFirstEventOnALineOfItsOwn) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> lines;
    };
    // The third row ends in the middle of an event. The sink has to end that piece with a newline
    // before it writes, so the fragment stays as a line and the new event is not glued to it.
    const Case cases[] = {
        {"no file", "", {kStartLine}},
        {"whole lines", "{\"event\":\"MainMenu\"}\n", {"{\"event\":\"MainMenu\"}", kStartLine}},
        {"a line cut short",
         "{\"event\":\"MainMenu\"}\n{\"event\":\"Gam",
         {"{\"event\":\"MainMenu\"}", "{\"event\":\"Gam", kStartLine}},
    };
    const std::string path = scratch("analytics_tail.jsonl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        // An empty start text leaves no file at all, so the first row also covers creating one.
        if (!c.before.empty()) std::ofstream(path, std::ios::binary) << c.before;
        AnalyticsUnity::set_sink(std::make_unique<JsonLinesAnalyticsSink>(path));
        AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, "=3");
        AnalyticsUnity::set_sink(nullptr);
        EXPECT_EQ(read_lines(path), c.lines);
    }
    // A parameter that is not UTF-8 is written, not thrown
    std::remove(path.c_str());
    AnalyticsUnity::set_sink(std::make_unique<JsonLinesAnalyticsSink>(path));
    // The byte 0xff cannot occur in UTF-8. It has to arrive as the replacement character U+FFFD,
    // whose three bytes ef bf bd stand in the expected line.
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=\xff");
    AnalyticsUnity::set_sink(nullptr);
    const std::string replaced = "{\"event\":\"GamePlay\",\"params\":{\"LevelFailed\":\"=\xef\xbf\xbd\"}}";
    EXPECT_EQ(read_lines(path), std::vector<std::string>{replaced});
    std::remove(path.c_str());
}

int warning_count(const log::Capture& logs) {
    int warnings = 0;
    for (const auto& l : logs.lines()) {
        if (l.level == log::Level::Warning) ++warnings;
    }
    return warnings;
}

TEST_F(AnalyticsTest, FileSinkOnAFullDeviceWarnsOnce) {
    // On Linux /dev/full opens normally and fails on writing with "No space left on device", so
    // this reaches the write error and not the open error above.
    AnalyticsUnity::set_sink(std::make_unique<JsonLinesAnalyticsSink>("/dev/full"));
    for (int n = 0; n < 3; ++n)
        AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=1");
    EXPECT_EQ(warning_count(logs), 1);
    EXPECT_TRUE(
        logs.contains("analytics: can't write to '/dev/full' (No space left on device); events are lost until it can"));
}

// The disk fills up in the middle of an event and is cleared later: the cut event is lost, the next one is whole
TEST_F(AnalyticsTest, FileSinkGoesOnAfterTheDiskIsFullOnALineOfItsOwn) {
    const std::string path = scratch("analytics_full.jsonl");
    std::remove(path.c_str());
    AnalyticsUnity::set_sink(std::make_unique<JsonLinesAnalyticsSink>(path));
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, "=3");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error the sink can handle.
    sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Room for a third of the next line
    limit.rlim_cur = std::strlen(kStartLine) + 1 + 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The first of these is cut after 20 bytes and the second finds no room at all. Together they
    // may warn once.
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=3");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=3");
    // Limit and signal handler hold for the whole process, so both are put back before anything
    // else is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, handler);
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted, "=3");
    AnalyticsUnity::set_sink(nullptr);

    EXPECT_EQ(warning_count(logs), 1);
    std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], kStartLine);
    // The 20 bytes that did fit stay in the file as a line, because the next event that succeeds
    // begins after a newline.
    EXPECT_EQ(lines[1], std::string(R"({"event":"GamePlay","params":{"LevelFailed":"=3"}})").substr(0, 20));
    EXPECT_EQ(lines[2], R"({"event":"GamePlay","params":{"LevelRestarted":"=3"}})");
    std::remove(path.c_str());
}

TEST_F(AnalyticsTest, RelayReportsItsLevelNumber) {
    World world;
    set_current_world(&world);
    auto* relay = world.create_object("Relay")->add_component<ReportEvents>();
    // The level number given here is kept by the relay and goes out with the later pause and quit
    // reports, which take no argument. The play report carries no number and reads None.
    relay->LevelClicked(4);
    relay->PauseClicked();
    relay->PlayClicked();
    relay->GameQuited();
    ASSERT_EQ(memory->events.size(), 4u);
    EXPECT_EQ(memory->events[0].text(), "LevelsSelection LevelsSelected=4");
    EXPECT_EQ(memory->events[1].text(), "GamePlay PauseClicked=4");
    EXPECT_EQ(memory->events[2].text(), "MainMenu PlayButtonClicked=None");
    EXPECT_EQ(memory->events[3].text(), "GamePlay QuitedGame=4");
    // The world is a local of this case, so the global pointer to it is cleared before it goes
    // away.
    set_current_world(nullptr);
}

} // namespace
} // namespace th
