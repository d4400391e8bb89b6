// The front end's settings: which selection screen the main path uses, and the store address built from the
// package identifier. Bad values fall back to the built-in ones with one warning naming the key.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

#include "game/services/app_settings.h"

namespace th::test {
namespace {

namespace fs = std::filesystem;

// Each with_settings call swaps in a fresh engine, so one test can try several settings files in
// turn. The log capture belongs to the fixture and outlives those engines.
class SettingsTest : public ::testing::Test {
protected:
    // An engine whose content folder holds only this settings.json
    void with_settings(const std::string& json) {
        // The old engine goes first. Otherwise make_unique would build the new one while the old
        // one still existed.
        engine_.reset();
        // The process id keeps test processes running side by side out of each other's folder.
        // Within one process the folder is reused and the file overwritten.
        dir_ = fs::temp_directory_path() / ("tidehaul-settings-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the engine starts.
        std::ofstream(dir_ / "settings.json") << json;
        EngineConfig config;
        config.content_dir = dir_.string();
        config.prefs = make_memory_store();
        engine_ = std::make_unique<Engine>(std::move(config));
        // Only the scene names matter: the listed files are never written, so these tests must not
        // load a scene.
        engine_->world().set_build_list({{"MainMenu", "m.json"},
                                         {"Selection", "s.json"},
                                         {"Gameplay", "g.json"},
                                         {"MapSelection", "map.json"},
                                         {"CardSelection", "card.json"}});
    }
    void TearDown() override {
        engine_.reset();
        fs::remove_all(dir_);
    }
    // Counts matching lines, not occurrences, and matches substrings: "ads_interstitial_ids" would
    // also count a line about "ads_interstitial_ids[1]".
    int warnings_about(const std::string& key) {
        int n = 0;
        for (const auto& line : logs_.lines())
            n += line.level == log::Level::Warning && line.text.find(key) != std::string::npos ? 1 : 0;
        return n;
    }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
    log::Capture logs_;
};

TEST_F(SettingsTest, TheSelectionScreenComesFromTheSettingsAndFallsBackToTheStandardOne) {
    struct Case {
        const char* json;
        const char* screen;
        int warnings;
    };
    // A missing key falls back silently. An unlisted scene name and a value of the wrong type both
    // fall back with one warning.
    const Case cases[] = {
        {R"({})", "Selection", 0},
        {R"({"selection_screen": "MapSelection"})", "MapSelection", 0},
        {R"({"selection_screen": "CardSelection"})", "CardSelection", 0},
        {R"({"selection_screen": "Harbour"})", "Selection", 1},
        {R"({"selection_screen": 4})", "Selection", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Cleared before the engine is built, so warnings from startup and from the read both
        // count, but not those of the previous row.
        logs_.clear();
        with_settings(c.json);
        EXPECT_EQ(app_settings::selection_screen(), c.screen);
        EXPECT_EQ(warnings_about("selection_screen"), c.warnings);
    }
}

// Only the package is encoded: its space becomes %20 and its ampersand %26, while the page prefix
// keeps its own ? and =. In the list, the number is dropped and the warning names its original
// position, 1.
TEST_F(SettingsTest, TheStoreAddressCarriesThePackageEncoded) {
    with_settings(R"({"store_page": "https://store.test/details?id=", "package_identifier": "com.tide haul&x"})");
    EXPECT_EQ(app_settings::store_page_address(), "https://store.test/details?id=com.tide%20haul%26x");
    with_settings(R"({"ads_interstitial_ids": ["a", 3, "c"]})");
    EXPECT_EQ(app_settings::texts("ads_interstitial_ids"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(warnings_about("ads_interstitial_ids[1]"), 1);
}

} // namespace
} // namespace th::test
