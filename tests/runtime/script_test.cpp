#include "engine/runtime/script.h"

#include <gtest/gtest.h>

namespace th {
namespace {

TEST(Script, ParsesEveryAction) {
    std::string error;
    auto s = parse_script("# start\nwait 1.5\ntap PauseBtn\npress Gas  # hold\nrelease Gas\n"
                          "slider @Forwad 0.8\nkey escape\nkeydown left\nkeyup left\ntap @levelSetting(3)\n",
                          "t.txt", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->actions.size(), 9u);
    EXPECT_EQ(s->actions[0].kind, ScriptAction::Kind::Wait);
    EXPECT_FLOAT_EQ(s->actions[0].seconds, 1.5f);
    EXPECT_EQ(s->actions[2].target, "Gas");
    EXPECT_EQ(s->actions[2].line, 4);
    EXPECT_FLOAT_EQ(s->actions[4].value, 0.8f);
    EXPECT_EQ(s->actions[5].key, "escape");
    auto mt = parse_method_target(s->actions[8].target);
    ASSERT_TRUE(mt);
    EXPECT_EQ(mt->method, "levelSetting");
    EXPECT_EQ(mt->arg, "3");
}

TEST(Script, BadLinesNameFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait\n", "t.txt:1: wait needs seconds"},
        {"\nwait -1\n", "t.txt:2: wait needs seconds"},
        {"tap\n", "t.txt:1: tap needs one target"},
        {"tap a b\n", "t.txt:1: tap needs one target"},
        {"slider X abc\n", "t.txt:1: slider needs a target and a value"},
        {"jump 3\n", "t.txt:1: unknown action 'jump'"},
        {"tap @(3)\n", "t.txt:1: bad method target"},
        {"key\n", "t.txt:1: key needs one key name"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(text, "t.txt", error)) << text;
        EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
    }
}

}  // namespace
}  // namespace th
