#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/log/log.h"

#include "game/services/analytics_unity.h"
#include "game/services/report_events.h"

namespace th {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_unique<MemoryAnalyticsSink>();
        memory = sink.get();
        AnalyticsUnity::set_sink(std::move(sink));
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
    EXPECT_EQ(static_cast<int>(analyticsGameEvents::GamePlayStartWithLevel), 12);
    EXPECT_EQ(static_cast<int>(analyticsAdsEvents::Interstitial), 1);
}

TEST_F(AnalyticsTest, FileSinkAppendsJsonLines) {
    std::string path = ::testing::TempDir() + "/analytics_test.jsonl";
    std::remove(path.c_str());
    AnalyticsUnity::set_sink(AnalyticsUnity::make_default_sink(::testing::TempDir()));
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel, "=3");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelRestarted, "=3");
    AnalyticsUnity::set_sink(nullptr);
    std::ifstream in(::testing::TempDir() + "/analytics.jsonl");
    ASSERT_TRUE(in);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], R"({"event":"GamePlay","params":{"GamePlayStartWithLevel":"=3"}})");
    EXPECT_EQ(lines.back(), R"({"event":"GamePlay","params":{"LevelRestarted":"=3"}})");
    std::remove((::testing::TempDir() + "/analytics.jsonl").c_str());
}

TEST_F(AnalyticsTest, FileSinkThatCannotOpenWarnsOnce) {
    AnalyticsUnity::set_sink(std::make_unique<JsonLinesAnalyticsSink>("/nonexistent-folder/analytics.jsonl"));
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=1");
    AnalyticsUnity::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelFailed, "=1");
    int warnings = 0;
    for (const auto& l : logs.lines()) {
        if (l.level == log::Level::Warning) ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnalyticsTest, RelayReportsItsLevelNumber) {
    World world;
    set_current_world(&world);
    auto* relay = world.create_object("Relay")->add_component<ReportEvents>();
    relay->LevelClicked(4);
    relay->PauseClicked();
    relay->PlayClicked();
    relay->GameQuited();
    ASSERT_EQ(memory->events.size(), 4u);
    EXPECT_EQ(memory->events[0].text(), "LevelsSelection LevelsSelected=4");
    EXPECT_EQ(memory->events[1].text(), "GamePlay PauseClicked=4");
    EXPECT_EQ(memory->events[2].text(), "MainMenu PlayButtonClicked=None");
    EXPECT_EQ(memory->events[3].text(), "GamePlay QuitedGame=4");
    set_current_world(nullptr);
}

} // namespace
} // namespace th
