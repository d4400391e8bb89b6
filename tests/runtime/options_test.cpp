/*
 * Checks how command-line arguments turn into run options. parse_options takes the arguments as a
 * list and gives back either the options or an empty result with a message in error; the tables
 * here fix those messages, the accepted ranges and the flags that exclude each other. A duration
 * is given in seconds but a run is counted in frames, so several cases depend on --seconds and
 * --dt together, through the same conversion as seconds_to_frames. Where --dt is absent, a frame
 * lasts 1/60 s, seen as 0.0166667 in the messages.
 */
#include <gtest/gtest.h>

#include "engine/runtime/options.h"

namespace th {
namespace {

// The message only has to contain message_part, so a case can name the telling words and leave the
// rest of the wording free.
struct BadCase {
    std::vector<std::string> args;
    std::string message_part;
};

TEST(Options, UsageErrorsNameTheProblem) {
    // The limits are tried just past their edge: level 16 after 15, 100000001 frames after
    // 100000000. At --dt 0.5, 50000004 s makes 100000008 frames, and 50000004 is the next value a
    // float can hold after 50000000. 1e39 doesn't fit a float, so it is refused as a number and
    // quoted as typed, while 1e18 parses and fails only on its frame count. 0.001 s is 0.06 of a
    // 1/60 s frame, too little for a run. The screenshot and headless pair comes in both orders,
    // so the conflict must be found whichever flag is read first.
    const BadCase cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--level"}, "--level needs a value"},
        {{"--level", "0"}, "level number from 1 to 15"},
        {{"--level", "16"}, "level number from 1 to 15"},
        {{"--level", "3x"}, "got '3x'"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--seconds", "nan"}, "--seconds needs a number"},
        {{"--dt", "0"}, "--dt needs a frame time"},
        {{"--window", "1280"}, "WIDTHxHEIGHT"},
        {{"--frames", "10", "--seconds", "1"}, "can't be used together"},
        {{"--frames", "100000001"}, "--frames needs a whole number from 0 to 100000000"},
        // Durations that do not fit a run
        {{"--seconds", "1e18"}, "--seconds 1e+18 at --dt 0.0166667 is more than 100000000 frames"},
        {{"--dt", "0.5", "--seconds", "50000004"}, "is more than 100000000 frames"},
        {{"--seconds", "1e39"}, "--seconds needs a number >= 0, got '1e39'"},
        {{"--seconds", "inf"}, "--seconds needs a number"},
        {{"--seconds", "0.001"}, "--seconds 0.001 at --dt 0.0166667 is less than one frame"},
        {{"--dt", "1e-30", "--seconds", "1"}, "--dt needs a frame time in seconds (0.0001 <= D <= 1), got '1e-30'"},
        {{"--dt", "-0.1"}, "--dt needs a frame time"},
        {{"--dt", "nan"}, "--dt needs a frame time"},
        // An empty value is never a default
        {{"--data-dir", ""}, "option --data-dir needs a value, got an empty one"},
        {{"--log", ""}, "option --log needs a value, got an empty one"},
        {{"--state-out", ""}, "option --state-out needs a value, got an empty one"},
        {{"--script", ""}, "option --script needs a value, got an empty one"},
        {{"--content", ""}, "option --content needs a value, got an empty one"},
        {{"--scene", ""}, "option --scene needs a value, got an empty one"},
        {{"--screenshot", ""}, "option --screenshot needs a value, got an empty one"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window; it can't be used with --headless"},
        {{"--screenshot", "a.png", "--headless"}, "it can't be used with --headless"},
        {{"--record", ""}, "option --record needs a value, got an empty one"},
        {{"--record"}, "option --record needs a value"},
        {{"--headless", "--record", "r.txt"}, "--record records play in the window; it can't be used with --headless"},
        {{"--record", "r.txt", "--script", "s.txt"},
         "--record records the player's own input; it can't be used with --script"},
        {{"--keep-open", "--headless"}, "--keep-open needs the window; it can't be used with --headless"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a message left by the previous one can't make this one
        // pass.
        std::string error;
        EXPECT_FALSE(parse_options(c.args, error)) << ::testing::PrintToString(c.args);
        EXPECT_NE(error.find(c.message_part), std::string::npos) << "got: " << error;
    }
}

// Every value flag is followed by its value as a separate argument, except that --window packs two
// numbers into one, split at the x.
TEST(Options, ParsesTheHeadlessRunFlags) {
    std::string error;
    auto o = parse_options({"--headless", "--level", "3", "--seconds", "2", "--dt", "0.02", "--seed", "7", "--data-dir",
                            "/tmp/x", "--state-out", "s.json", "--offline", "--window", "800x600"},
                           error);
    // Asserted because the lines below dereference the result; the parser's message is printed to
    // say which argument was refused.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->level, 3);
    EXPECT_FLOAT_EQ(*o->seconds, 2.0f);
    EXPECT_FLOAT_EQ(o->dt, 0.02f);
    // The seed compares equal to an unsigned 7; it was given as plain text like the other values.
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->data_dir, "/tmp/x");
    EXPECT_EQ(o->state_out, "s.json");
    EXPECT_TRUE(o->offline);
    EXPECT_EQ(o->window_width, 800);
    EXPECT_EQ(o->window_height, 600);
}

// Two parses are needed because --record and --script can't be given together. Neither uses
// --headless, which both --record and --keep-open refuse.
TEST(Options, ParsesTheWindowRunFlags) {
    std::string error;
    auto o = parse_options({"--record", "r.txt", "--mute", "--level", "1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->record_file, "r.txt");
    EXPECT_TRUE(o->mute);
    EXPECT_FALSE(o->keep_open);
    o = parse_options({"--script", "s.txt", "--keep-open"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->keep_open);
    EXPECT_EQ(o->script_file, "s.txt");
}

// Follows accepted durations through to their frame count, at the smallest and largest runs. The
// refused neighbours of these values are in the table of usage errors.
TEST(Options, DurationsAtTheEdgesOfARun) {
    struct Case {
        std::vector<std::string> args;
        long long frames;
    };
    // At 1/60 s, 0.01 s is 0.6 of a frame and counts as 1, while 0 s is a valid run of no frames.
    // 1666666 s would be 99999960 frames at an exact 1/60, but the float nearest to 1/60 is
    // slightly larger, which gives about 99999954.8 and so 99999955. At 0.5 s a frame, 50000000 s
    // lands exactly on the limit of 100000000 and still passes.
    const Case cases[] = {
        {{"--seconds", "0"}, 0},
        {{"--seconds", "0.01"}, 1},
        {{"--seconds", "1666666"}, 99999955},
        {{"--dt", "0.5", "--seconds", "50000000"}, 100000000},
        {{"--dt", "0.0001", "--seconds", "0.0001"}, 1},
        {{"--dt", "1", "--seconds", "3"}, 3},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = parse_options(c.args, error);
        ASSERT_TRUE(o) << ::testing::PrintToString(c.args) << ": " << error;
        // The conversion gets the parsed values, not the typed ones, so float rounding in the
        // parser is part of what is checked.
        EXPECT_EQ(seconds_to_frames(*o->seconds, o->dt), c.frames) << ::testing::PrintToString(c.args);
    }
}

// Ties the help text to the parser: it names 13-15 as accepted, so 15 has to parse. A change to
// the level range needs both, along with the messages that say 1 to 15.
TEST(Options, HelpSaysWhichLevelsAreAccepted) {
    const std::string help = usage_text();
    EXPECT_NE(help.find("1-12 are the"), std::string::npos) << help;
    EXPECT_NE(help.find("13-15 are accepted"), std::string::npos) << help;
    std::string error;
    EXPECT_TRUE(parse_options({"--level", "15"}, error)) << error;
}

} // namespace
} // namespace th
