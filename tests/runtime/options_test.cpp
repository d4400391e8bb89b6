#include "engine/runtime/options.h"

#include <gtest/gtest.h>

namespace th {
namespace {

struct BadCase {
    std::vector<std::string> args;
    std::string message_part;
};

TEST(Options, UsageErrorsNameTheProblem) {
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
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_options(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message_part), std::string::npos) << "got: " << error;
    }
}

TEST(Options, ParsesTheHeadlessRunFlags) {
    std::string error;
    auto o = parse_options({"--headless", "--level", "3", "--seconds", "2", "--dt", "0.02", "--seed", "7",
                            "--data-dir", "/tmp/x", "--state-out", "s.json", "--offline", "--window", "800x600"},
                           error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->level, 3);
    EXPECT_FLOAT_EQ(*o->seconds, 2.0f);
    EXPECT_FLOAT_EQ(o->dt, 0.02f);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->data_dir, "/tmp/x");
    EXPECT_EQ(o->state_out, "s.json");
    EXPECT_TRUE(o->offline);
    EXPECT_EQ(o->window_width, 800);
    EXPECT_EQ(o->window_height, 600);
}

}  // namespace
}  // namespace th
