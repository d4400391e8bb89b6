// Module tags on console lines, and TH_ASSERT for broken invariants.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/assert.h"
#include "engine/log/log.h"

namespace th::test {
namespace {

TEST(LogTags, ATaggedLineReadsTagColonText) {
    struct Case {
        const char* tag;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"tween", "no tween service installed", "tween: no tween service installed"},
        {"prefs", "'a.sqlite': key 'x': field 'value' is a blob",
         "prefs: 'a.sqlite': key 'x': field 'value' is a blob"},
        // No tag: the text exactly as given, which is how the game's own debug lines stay as they are
        {"", "Start Function   Gameplay", "Start Function   Gameplay"},
        {"ui", "", "ui: "},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so the line count of one covers that case alone.
        log::Capture capture;
        log::warning(c.tag, c.text);
        ASSERT_EQ(capture.lines().size(), 1u) << c.tag;
        EXPECT_EQ(capture.lines()[0].level, log::Level::Warning);
        EXPECT_EQ(capture.lines()[0].text, c.line);
        // tagged() has to build the same text that the console line shows, including "ui: " with
        // its trailing space when the text is empty.
        EXPECT_EQ(log::tagged(c.tag, c.text), c.line);
    }
}

TEST(LogTags, EveryLevelCarriesTheTagToTheFile) {
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "log_tags_test.txt";
    // Clears away a file left by an earlier run, which could otherwise mix into the comparison.
    std::filesystem::remove(file);
    ASSERT_TRUE(log::open_file(file.string()));
    {
        // The capture keeps the lines off the console, yet they must still reach the file.
        log::Capture quiet;
        log::debug("time", "one");
        log::warning("physics", "two");
        log::error("scene", "three");
        log::write(log::Level::Debug, "ads", "four");
        log::debug("plain five");
    }
    // Closed before reading, so that buffered lines are on disk.
    log::close_file();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "debug: time: one\nwarning: physics: two\nerror: scene: three\ndebug: ads: four\n"
                          "debug: plain five\n");
    std::filesystem::remove(file);
}

#if defined(TIDEHAUL_ASSERTS) && TIDEHAUL_ASSERTS

TEST(AssertDeathTest, ABrokenInvariantNamesConditionMessageFileAndLineThenAborts) {
    // EXPECT_DEATH runs the block in a child process, so the abort doesn't end the test program.
    // Its pattern is a regular expression, which is why the brackets and the dot are escaped.
    int slots = 3;
    // The line shows even with a capture quieting stderr: the process is about to end
    EXPECT_DEATH(
        {
            log::Capture quiet;
            TH_ASSERT(slots == 4, "slot count changed while iterating");
        },
        "error: assert: slots == 4 failed: slot count changed while iterating \\(.*log_test\\.cpp:[0-9]+\\)");
}

TEST(Assert, AHoldingConditionIsEvaluatedOnceAndLetsThrough) {
    int evaluated = 0;
    // If the macro evaluated its condition twice, the counter would end at 2.
    TH_ASSERT(++evaluated == 1, std::string("built only when it fails"));
    EXPECT_EQ(evaluated, 1);
}

#else

TEST(Assert, WithAssertsOffNothingIsEvaluated) {
    int evaluated = 0;
    // The condition would be false if it ran, since 1 is not 5, so an active assert would show
    // itself here.
    TH_ASSERT(++evaluated == 5, "off");
    EXPECT_EQ(evaluated, 0);
}

#endif

} // namespace
} // namespace th::test
