/*
 * Checks the text format of scripts without running one. parse_script turns text into a list of
 * actions or refuses it with a message starting with file and line; format_action and pref_lines
 * go the other way, and recordings depend on the two directions agreeing exactly. Preference lines
 * form a block ahead of the actions and are kept apart from them, to be put into a store by
 * apply_start_prefs. script_frames works out how many frames a script's waits and frame lines take
 * and refuses a script beyond a given bound.
 */
#include <gtest/gtest.h>

#include "engine/runtime/script.h"

namespace th {
namespace {

// The comment line gives no action, and a comment after an action is cut off, so ten lines make
// nine actions.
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
    EXPECT_EQ(s->actions[5].target, "escape");
    // The action keeps its target as written, with the @; the method and its argument are split
    // out later. The argument stays text here, "3" and not a number.
    auto mt = parse_method_target(s->actions[8].target);
    ASSERT_TRUE(mt);
    EXPECT_EQ(mt->method, "levelSetting");
    EXPECT_EQ(mt->arg, "3");
}

// The word "try" doesn't make an action of its own. It sets the optional flag on the one that
// follows, which keeps its kind, target and value.
TEST(Script, TryMarksAnActionOptional) {
    std::string error;
    auto s = parse_script("try tap @resetcar\ntap PauseBtn\ntry press Gas\ntry release Gas\ntry slider @Forwad 0.25\n",
                          "t.txt", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->actions.size(), 5u);
    const std::pair<ScriptAction::Kind, bool> expected[] = {{ScriptAction::Kind::Tap, true},
                                                            {ScriptAction::Kind::Tap, false},
                                                            {ScriptAction::Kind::Press, true},
                                                            {ScriptAction::Kind::Release, true},
                                                            {ScriptAction::Kind::Slider, true}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(s->actions[i].kind, expected[i].first) << i;
        // The plain tap in second place must stay false, which shows the flag doesn't carry over
        // from the line before.
        EXPECT_EQ(s->actions[i].optional, expected[i].second) << i;
    }
    EXPECT_EQ(s->actions[0].target, "@resetcar");
    EXPECT_EQ(s->actions[4].target, "@Forwad");
    EXPECT_FLOAT_EQ(s->actions[4].value, 0.25f);
}

TEST(Script, BadLinesNameFileAndLine) {
    // The blank first line in one case shows that empty lines are counted. 1e39 is too large for a
    // float and 1e400 for a double too; both are refused, as are inf and nan, and not turned into
    // a huge or endless wait. "try" is checked before the action's own arguments, so "try wait 1"
    // is refused although "wait 1" is valid, while "try tap" gets tap's own message.
    const std::pair<const char*, const char*> cases[] = {
        {"wait\n", "t.txt:1: wait needs seconds"},
        {"\nwait -1\n", "t.txt:2: wait needs seconds"},
        {"tap\n", "t.txt:1: tap needs one target"},
        {"tap a b\n", "t.txt:1: tap needs one target"},
        {"slider X abc\n", "t.txt:1: slider needs a target and a value"},
        {"jump 3\n", "t.txt:1: unknown action 'jump'"},
        {"tap @(3)\n", "t.txt:1: bad method target"},
        {"key\n", "t.txt:1: key needs one key name"},
        {"wait 1e39\n", "t.txt:1: wait needs seconds"},
        {"wait inf\n", "t.txt:1: wait needs seconds"},
        {"wait nan\n", "t.txt:1: wait needs seconds"},
        {"slider X 1e400\n", "t.txt:1: slider needs a target and a value"},
        {"try\n", "t.txt:1: try needs an action"},
        {"try wait 1\n", "t.txt:1: try goes with tap, press, release or slider only"},
        {"try key escape\n", "t.txt:1: try goes with tap, press, release or slider only"},
        {"try tap\n", "t.txt:1: tap needs one target"},
        {"try slider X 0.5 1\n", "t.txt:1: slider needs a target and a value"},
        {"try tap @(3)\n", "t.txt:1: bad method target"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(text, "t.txt", error)) << text;
        // rfind with position 0 matches only at the very start, so file and line must come first
        // and the wording after the expected part is free.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
    }
}

TEST(Script, MessagesCutLongNamesAndLines) {
    // A million bytes, so a message that quoted it whole would be far over the 300 allowed below.
    const std::string name(1'000'000, 'x');
    // The long part sits in a different place each time: inside a method target with no closing
    // bracket, after a short unknown action, and as the action itself. In the second case the
    // action's name is still given in full.
    const std::pair<std::string, std::string> cases[] = {
        {"tap @" + name + "(1\n", "t.txt:1: bad method target '@xxx"},
        {"frobnicate " + name + "\n", "t.txt:1: unknown action 'frobnicate'"},
        {name + "\n", "t.txt:1: unknown action 'xxx"},
    };
    for (const auto& [text, start] : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(text, "t.txt", error));
        EXPECT_EQ(error.rfind(start, 0), 0u) << error.substr(0, 200);
        EXPECT_LT(error.size(), 300u);
        EXPECT_NE(error.find("bytes)"), std::string::npos) << error;
    }
    // A cut never splits a UTF-8 sequence
    std::string utf8;
    // Two bytes for each character, 200 in all, which is long enough to be cut.
    for (int n = 0; n < 100; ++n)
        utf8 += "\xc3\xa9";
    // 0xC3 is the first byte of the pair. Right before the dots of the cut mark it would have lost
    // its second half.
    EXPECT_EQ(shown(utf8).find("\xc3."), std::string::npos);
    EXPECT_EQ(shown("short"), "short");
}

TEST(Script, FramesUntilTheLastWaitAndTheirBound) {
    struct Case {
        const char* text;
        double dt;
        long long frames;    // -1: refused
        const char* message; // start of the refusal
    };
    const Case cases[] = {
        {"wait 1\ntap A\nwait 0.5\n", 0.5, 3, ""},
        {"tap A\n", 0.1, 0, ""},
        {"wait 1\n", 1.0 / 60.0, 60, ""},
        {"wait 1e30\n", 1.0 / 60.0, -1, "t.txt:1: the script's waits come to more than 100 frames"},
        {"wait 1\n\nwait 2\n", 0.025, -1, "t.txt:3: the script's waits come to more than 100 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto script = parse_script(c.text, "t.txt", error);
        // Parsing succeeds even for the scripts refused below: the bound belongs to a run with a
        // given frame time, not to the format.
        ASSERT_TRUE(script) << error;
        auto frames = script_frames(*script, c.dt, 100, error);
        if (c.frames < 0) {
            EXPECT_FALSE(frames);
            EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        } else {
            ASSERT_TRUE(frames) << error;
            EXPECT_EQ(*frames, c.frames);
        }
    }
}

TEST(Script, RecordedInputLinesReadBackToTheSameActions) {
    // The fields are shared between kinds: number is the repeat count of a frame, the id of a
    // pointer or the index of a mouse button, and seconds is the time of a frame.
    auto make = [](ScriptAction::Kind kind, float seconds, int number, float x, float y, std::string target) {
        ScriptAction a;
        a.kind = kind;
        a.seconds = seconds;
        a.number = number;
        a.x = x;
        a.y = y;
        a.target = std::move(target);
        return a;
    };
    const ScriptAction frame = make(ScriptAction::Kind::Frame, 0.0171234f, 3, 0, 0, "");
    const ScriptAction once = make(ScriptAction::Kind::Frame, 1.0f / 60.0f, 1, 0, 0, "");
    // 0.1f + 0.2f needs many digits to be read back as the same float, so a writer that rounds to
    // a few decimals would fail here.
    const ScriptAction down = make(ScriptAction::Kind::PointerDown, 0, 2, 640.123f, 0.1f + 0.2f, "");
    // A negative position and a very small one: a pointer may be outside the window, and fixed
    // decimals would turn 1e-7 into 0.
    const ScriptAction move = make(ScriptAction::Kind::PointerMove, 0, 0, -3.5f, 1e-7f, "");
    const ScriptAction up = make(ScriptAction::Kind::PointerUp, 0, 7, 1279.99f, 719.5f, "");
    const ScriptAction mouse = make(ScriptAction::Kind::MouseDown, 0, 2, 0, 0, "");
    // A line is split at spaces and cut at #, so those are written as % and two hex digits, as are
    // the tab and the % itself. The two UTF-8 bytes at the end pass unchanged.
    const ScriptAction text = make(ScriptAction::Kind::Text, 0, 0, 0, 0, "a b#c%d\t\xc3\xa9");
    const ScriptAction key = make(ScriptAction::Kind::KeyUp, 0, 0, 0, 0, "lshift");
    std::string all;
    for (const ScriptAction& a : {frame, once, down, move, up, mouse, text, key})
        all += format_action(a) + "\n";
    // The shortest text that gives back the same float, not its full expansion, followed by the
    // repeat count.
    EXPECT_NE(all.find("frame 0.0171234 3\n"), std::string::npos) << all;
    EXPECT_NE(all.find("text a%20b%23c%25d%09\xc3\xa9\n"), std::string::npos) << all;
    std::string error;
    auto s = parse_script(all, "r.txt", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->actions.size(), 8u);
    // Must list the actions in the order they were written out above, since they are compared by
    // position.
    const ScriptAction* want[] = {&frame, &once, &down, &move, &up, &mouse, &text, &key};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(format_action(*want[i]));
        const ScriptAction& got = s->actions[i];
        EXPECT_EQ(got.kind, want[i]->kind);
        // Bit for bit: a replay adds the same frame times in the same order
        EXPECT_EQ(got.seconds, want[i]->seconds);
        EXPECT_EQ(got.x, want[i]->x);
        EXPECT_EQ(got.y, want[i]->y);
        EXPECT_EQ(got.number, want[i]->number);
        EXPECT_EQ(got.target, want[i]->target);
    }
}

TEST(Script, BadRecordedInputLinesNameFileAndLine) {
    // A repeat count has to be a whole number from 1 up, so 0 and 2.5 are refused. Text must be a
    // single word with complete escapes: a lone % at the end, one digit after it, or letters that
    // aren't hex all fail.
    const std::pair<const char*, const char*> cases[] = {
        {"frame\n", "t.txt:1: frame needs a frame time"},
        {"frame -0.1\n", "t.txt:1: frame needs a frame time"},
        {"frame 0.1 0\n", "t.txt:1: frame needs a frame time"},
        {"frame 0.1 2.5\n", "t.txt:1: frame needs a frame time"},
        {"frame nan\n", "t.txt:1: frame needs a frame time"},
        {"pointerdown 1 2\n", "t.txt:1: pointerdown needs a pointer id >= 0 and a position X Y"},
        {"pointermove -1 2 3\n", "t.txt:1: pointermove needs a pointer id"},
        {"pointerup 1 2 3 4\n", "t.txt:1: pointerup needs a pointer id"},
        {"pointerup 1 x 3\n", "t.txt:1: pointerup needs a pointer id"},
        {"mousedown 3\n", "t.txt:1: mousedown needs a mouse button 0, 1 or 2"},
        {"mouseup\n", "t.txt:1: mouseup needs a mouse button"},
        {"text\n", "t.txt:1: text needs one word of text"},
        {"text a b\n", "t.txt:1: text needs one word of text"},
        {"text 100%\n", "t.txt:1: text needs one word of text"},
        {"text %4\n", "t.txt:1: text needs one word of text"},
        {"text %zz\n", "t.txt:1: text needs one word of text"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(text, "t.txt", error)) << text;
        EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
    }
}

TEST(Script, PadLinesReadBackAndBadOnesNameTheLine) {
    // Written exactly as the formatter writes it, so comparing the two texts checks both
    // directions at once. Another spelling of the same value, such as 0.250, would parse but not
    // come back the same.
    const std::string text = "padadded 3\npaddown 3 dpad_left\npadup 3 start\npadaxis 3 lefttrigger 0.25\n"
                             "padaxis -1 lefty -0.61035156\npadremoved 3\n";
    std::string error;
    auto s = parse_script(text, "p.txt", error);
    ASSERT_TRUE(s) << error;
    std::string again;
    for (const ScriptAction& a : s->actions)
        again += format_action(a) + "\n";
    EXPECT_EQ(again, text);
    // A pad id may be -1, unlike a pointer id, which has to be 0 or more. The position along the
    // axis is kept in x.
    EXPECT_EQ(s->actions[4].number, -1);
    EXPECT_EQ(s->actions[4].x, -0.61035156f);
    const std::pair<const char*, const char*> cases[] = {
        {"padadded\n", "t.txt:1: padadded needs a pad id"},
        {"padremoved x\n", "t.txt:1: padremoved needs a pad id"},
        {"paddown 1 jump\n", "t.txt:1: paddown needs a pad id and a pad button"},
        {"padup 1\n", "t.txt:1: padup needs a pad id and a pad button"},
        {"padaxis 1 leftz 0.5\n", "t.txt:1: padaxis needs a pad id, an axis"},
        {"padaxis 1 leftx nan\n", "t.txt:1: padaxis needs a pad id, an axis"},
    };
    for (const auto& [bad, expected] : cases) {
        // Uses the error string from the parse above again, so this relies on each refusal
        // replacing the text and not adding to it.
        EXPECT_FALSE(parse_script(bad, "t.txt", error)) << bad;
        EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
    }
}

TEST(Script, StartPrefsRoundTripAndReplaceTheStore) {
    auto played = make_memory_store();
    // One value of each kind, plus the awkward ones: a float with many digits, a key and a value
    // with spaces, # and %, and an empty string.
    played->set_int("LEVEL_2_LOCKED", 0);
    played->set_float("Volume", 0.1f + 0.2f);
    played->set_string("player name", "Ann #1 100%");
    played->set_string("empty", "");
    std::string text;
    for (const std::string& line : pref_lines(*played))
        text += line + "\n";
    EXPECT_NE(text.find("pref player%20name string Ann%20%231%20100%25\n"), std::string::npos) << text;
    // An empty string would leave the line one word short, so it is written as a lone %, which no
    // escaped text can be.
    EXPECT_NE(text.find("pref empty string %\n"), std::string::npos) << text;
    std::string error;
    auto script = parse_script(text + "frame 0.02\n", "r.txt", error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->has_prefs);
    // Only the frame line is an action. The preferences are held separately, so they don't count
    // in the run.
    EXPECT_EQ(script->actions.size(), 1u);
    // The replay's store had other values: only the recorded ones are left
    auto replayed = make_memory_store();
    replayed->set_int("LEVEL_2_LOCKED", 1);
    replayed->set_int("stale", 5);
    // Replaces the store's content, not merges into it: the old lock value is overwritten and
    // "stale" disappears. Had it stayed, the replay would start from a state the recording never
    // had.
    apply_start_prefs(*script, *replayed);
    // Compared by position, so both stores have to list their entries in the same order whatever
    // order they were set in.
    auto a = played->entries(), b = replayed->entries();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].key);
        EXPECT_EQ(a[i].key, b[i].key);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].i, b[i].i);
        EXPECT_EQ(a[i].f, b[i].f);
        EXPECT_EQ(a[i].s, b[i].s);
    }
    // An empty store is a lone `pref`, and empties the replay's
    auto empty = make_memory_store();
    // The lone word tells a recording that began with no preferences from a script that says
    // nothing about them. The first must empty the store.
    ASSERT_EQ(pref_lines(*empty), std::vector<std::string>{"pref"});
    script = parse_script("pref\nwait 1\n", "r.txt", error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->has_prefs);
    apply_start_prefs(*script, *replayed);
    EXPECT_TRUE(replayed->entries().empty());
    script = parse_script("wait 1\n", "r.txt", error);
    ASSERT_TRUE(script) << error;
    // With no pref line the flag stays false, so a caller can tell that this script has no
    // starting preferences to apply.
    EXPECT_FALSE(script->has_prefs);
}

TEST(Script, BadPrefLinesNameFileAndLine) {
    // The value has to fit its kind: 3.5 is no int, and 99999999999 is more than 32 bits hold. A
    // lone % stands for empty text, which is fine as a string value but refused as a key. The last
    // case is valid by itself and fails only because an action came before it.
    const std::pair<const char*, const char*> cases[] = {
        {"pref a int\n", "t.txt:1: pref needs a key, int, float or string, and a value of that kind"},
        {"pref a long 3\n", "t.txt:1: pref needs a key"},
        {"pref a int 3.5\n", "t.txt:1: pref needs a key"},
        {"pref a int 99999999999\n", "t.txt:1: pref needs a key"},
        {"pref a float x\n", "t.txt:1: pref needs a key"},
        {"pref % int 1\n", "t.txt:1: pref needs a key"},
        {"pref a string %g\n", "t.txt:1: pref needs a key"},
        {"wait 1\npref a int 1\n", "t.txt:2: pref lines come before any other line"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(text, "t.txt", error)) << text;
        EXPECT_EQ(error.rfind(expected, 0), 0u) << "got: " << error;
    }
}

TEST(Script, FrameLinesCountAsTheirFrames) {
    std::string error;
    auto script = parse_script("frame 0.5 10\nwait 1\nframe 0.02\n", "t.txt", error);
    ASSERT_TRUE(script) << error;
    auto frames = script_frames(*script, 0.1, 100, error);
    ASSERT_TRUE(frames) << error;
    // 10 frames from the first line, 1 s at 0.1 s a frame for 10 more, and 1 from the last line.
    // The frame lines' own times of 0.5 and 0.02 don't matter, only how many frames they stand
    // for.
    EXPECT_EQ(*frames, 21);
    EXPECT_FALSE(script_frames(*script, 0.1, 20, error));
    EXPECT_EQ(error.rfind("t.txt:3: the script's waits come to more than 20 frames", 0), 0u) << error;
}

} // namespace
} // namespace th
