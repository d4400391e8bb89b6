// Methods by name (send_message, call_method) and the field codecs that scene files go through.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

// Exercises calling component methods by name and reading component fields from JSON, down to the
// exact wording of the messages. The message tests build objects in the fixture's engine, go
// through send_message or call_method, and then look at the returned count, the shared hook log,
// the receivers' own members and the captured log lines. The argument and codec tests need no
// engine: they call the parser directly, or register the test types themselves, look up the
// description of Probe and run its field readers on a bare Probe.
class Messages : public ::testing::Test {
protected:
    Engine engine_;
    // Declared after engine_, so it is constructed once the engine exists and is destroyed before
    // it.
    log::Capture capture_;
};

TEST_F(Messages, SendMessageReachesEveryBehaviourThatHasTheMethod) {
    SceneObject* o = engine_.world.create_object("Bell");
    Probe* probe = o->add_component<Probe>();
    o->add_component<Mute>();
    Echo* echo = o->add_component<Echo>();
    Probe* second = o->add_component<Probe>();
    // The check below compares the whole log, so whatever adding the components recorded has to go
    // first.
    hook_log().clear();

    // Four components but three receivers: Mute has no "ping", so it is passed over and not
    // counted. The log shows the calls going out in the order the components were added, with both
    // Probes reached.
    EXPECT_EQ(send_message(*o, "ping"), 3);
    EXPECT_EQ(hook_log().entries, (std::vector<std::string>{"ping:Bell", "echo:Bell", "ping:Bell"}));
    EXPECT_EQ(probe->pings, 1);
    EXPECT_EQ(echo->pings, 1);
    EXPECT_EQ(second->pings, 1);
    // One component lacking the method is not worth a log line as long as another one took the
    // message.
    EXPECT_TRUE(capture_.lines().empty());
}

TEST_F(Messages, SendMessageWithoutAReceiverLogsOnce) {
    SceneObject* root = engine_.world.create_object("UI");
    // Parented so that the expected message shows the full path, not just the object's own name.
    SceneObject* o = engine_.world.create_object("OkButton", &root->transform());
    o->add_component<Mute>();
    EXPECT_EQ(send_message(*o, "okbtn"), 0);
    // An assertion, because the next lines index the first entry.
    ASSERT_EQ(capture_.lines().size(), 1u);
    EXPECT_EQ(capture_.lines()[0].level, log::Level::Debug);
    EXPECT_EQ(capture_.lines()[0].text, "registry: object 'UI/OkButton': no method 'okbtn' on any behaviour");
}

TEST_F(Messages, SendMessageReachesDisabledBehavioursButNotInactiveObjects) {
    SceneObject* o = engine_.world.create_object("Gate");
    Probe* probe = o->add_component<Probe>();
    // A disabled behaviour still receives messages, as the game's buttons expect
    probe->set_enabled(false);
    EXPECT_EQ(send_message(*o, "ping"), 1);
    o->set_active(false);
    // The object's own inactive state stops delivery, and the ping count staying at 1 confirms
    // that the zero is not just a wrong tally.
    EXPECT_EQ(send_message(*o, "ping"), 0);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(Messages, ReceiverRemovingAnotherDuringTheMessageIsSafe) {
    SceneObject* o = engine_.world.create_object("Bell");
    o->add_component<Probe>();
    Echo* echo = o->add_component<Echo>();
    // The action is keyed by the entry Probe writes, and Probe was added before Echo, so the
    // removal is requested while Echo is still waiting for its turn. The count of 2 shows that
    // Echo gets the message anyway, since the removal only takes effect in the following frame.
    hook_log().actions["ping:Bell"] = [&] { o->remove_component(echo); };
    EXPECT_EQ(send_message(*o, "ping"), 2);
    engine_.frame();
    EXPECT_EQ(o->get_component<Echo>(), nullptr);
}

TEST_F(Messages, CallMethodConvertsTheArgumentToTheParameterKind) {
    SceneObject* o = engine_.world.create_object("Level");
    Probe* p = o->add_component<Probe>();
    // Both expectations are checked in each row, so a call that writes to the wrong member is
    // caught as well.
    struct Case {
        const char* method;
        MethodArg arg;
        int expect_int;
        std::string expect_string;
    };
    // The parameter's kind decides the conversion, not the argument's: 2.9 is cut to 2 instead of
    // rounded, "12" is parsed, true becomes 1 and no argument becomes 0. Towards a string, 5 and
    // false turn into their text, while "=3" passes through unchanged.
    const Case cases[] = {
        {"ping_int", MethodArg{3}, 3, ""},
        {"ping_int", MethodArg{2.9f}, 2, ""},
        {"ping_int", MethodArg{std::string("12")}, 12, ""},
        {"ping_int", MethodArg{true}, 1, ""},
        {"ping_int", MethodArg{}, 0, ""},
        {"ping_string", MethodArg{std::string("=3")}, 0, "=3"},
        {"ping_string", MethodArg{5}, 0, "5"},
        {"ping_string", MethodArg{false}, 0, "false"},
    };
    for (const Case& c : cases) {
        // The index comes from pointer arithmetic, which works only because c is a reference into
        // the array and not a copy.
        SCOPED_TRACE(std::string(c.method) + " case " + std::to_string(&c - cases));
        // One probe serves all the rows, so a value left by the previous row could otherwise
        // satisfy or spoil this one.
        p->last_int = 0;
        p->last_string.clear();
        ASSERT_TRUE(call_method(*p, c.method, c.arg));
        EXPECT_EQ(p->last_int, c.expect_int);
        EXPECT_EQ(p->last_string, c.expect_string);
    }
    // An unknown name is reported through the return value, so callers have to check it.
    EXPECT_FALSE(call_method(*p, "no_such_method"));
    const TypeDesc* desc = registry().find("Probe");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->method("ping_int")->arg, ArgKind::Int);
    EXPECT_EQ(desc->method("ping")->arg, ArgKind::None);
    EXPECT_EQ(find_receiver(*o, "ping_string"), p);
}

TEST(MethodArgs, ParsedFromJsonByKind) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(parse_method_arg(Json())));
    EXPECT_EQ(std::get<int>(parse_method_arg(Json(4))), 4);
    EXPECT_EQ(std::get<float>(parse_method_arg(Json(0.5))), 0.5f);
    EXPECT_EQ(std::get<bool>(parse_method_arg(Json(true))), true);
    EXPECT_EQ(std::get<std::string>(parse_method_arg(Json("go"))), "go");
    // JSON that fits none of the argument kinds ends up as "no argument", the same as null, and is
    // not an error.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(parse_method_arg(Json::array())));
}

// One field of the probe read from a JSON value: either it lands, or the reason is the message
struct CodecCase {
    const char* field;
    const char* json;
    const char* why; // empty: reads fine
};

TEST(FieldCodecs, ReadOrExplainWhyNot) {
    register_test_types();
    const TypeDesc* desc = registry().find("Probe");
    ASSERT_NE(desc, nullptr);
    // An int accepts a number written as 3.0 but not 3.5, and 4294967296, which is 2 to the power
    // 32, is refused instead of wrapping to 0. A bool accepts 1 but not 2. Element positions in
    // the messages count from zero, so the "2" in [1, "2", 3] is element 1.
    const CodecCase cases[] = {
        {"count", "3", ""},
        {"count", "3.0", ""},
        {"count", "-7", ""},
        {"count", "3.5", "expected int, got number 3.5"},
        {"count", "\"3\"", "expected int, got string \"3\""},
        {"count", "1e300", "expected int, got number 1e+300 (out of range)"},
        {"count", "-1e19", "expected int, got number -1e+19 (out of range)"},
        {"count", "4294967296", "expected int, got number 4294967296 (out of range)"},
        {"count", "true", "expected int, got true"},
        {"speed", "2", ""},
        {"speed", "0.25", ""},
        {"speed", "null", "expected number, got null"},
        {"speed", "[1]", "expected number, got list of 1"},
        {"flag", "true", ""},
        {"flag", "1", ""},
        {"flag", "2", "expected bool, got number 2"},
        {"flag", "\"yes\"", "expected bool, got string \"yes\""},
        {"label", "\"x\"", ""},
        {"label", "{}", "expected string, got object"},
        {"offset", "[1, 2, 3]", ""},
        {"offset", "[1, 2]", "expected list of 3 numbers, got list of 2"},
        {"offset", "[1, \"2\", 3]", "element 1: expected number, got string \"2\""},
        {"tint", "\"#ff800080\"", ""},
        {"tint", "[1, 0.5, 0]", ""},
        {"tint", "\"#ff80\"", "expected colour \"#rrggbb\", got string \"#ff80\""},
        {"tint", "\"#gg0000\"", "expected colour \"#rrggbb\", got string \"#gg0000\""},
        {"tint", "[1, 0]", "expected colour [r, g, b, a], got list of 2"},
        {"target", "null", ""},
        {"target", "3", "expected reference (path or #id), got number 3"},
        {"targets", "[null]", ""},
        {"targets", "\"A\"", "expected list, got string \"A\""},
        {"targets", "[null, 4]", "[1]: expected reference (path or #id), got number 4"},
    };
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // A fresh probe, context and reason for each row keep one outcome from leaking into the
        // next.
        Probe probe;
        const FieldDesc* f = desc->field(c.field);
        ASSERT_NE(f, nullptr);
        LoadContext ctx;
        int deferred = 0;
        // The handler only counts and never runs the completion function it is given, so no
        // reference is looked up here.
        ctx.defer_ref = [&](const std::string&, std::function<bool(SceneObject*, std::string&)>) { ++deferred; };
        std::string why;
        bool ok = f->read(probe, Json::parse(c.json), ctx, why);
        // Success and an empty reason must go together: a reader that fails without explaining, or
        // explains without failing, breaks this.
        EXPECT_EQ(ok, std::string(c.why).empty());
        EXPECT_EQ(why, c.why);
    }
}

TEST(FieldCodecs, ValuesLandInTheField) {
    register_test_types();
    const TypeDesc* desc = registry().find("Probe");
    Probe probe;
    LoadContext ctx;
    std::string why;
    ASSERT_TRUE(desc->field("tint")->read(probe, Json::parse("\"#ff800080\""), ctx, why)) << why;
    EXPECT_FLOAT_EQ(probe.tint.r, 1.0f);
    // The hex pair 80 is 128, so the channel is 128/255, about 0.502. The fourth pair is the
    // alpha.
    EXPECT_FLOAT_EQ(probe.tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(probe.tint.b, 0.0f);
    EXPECT_FLOAT_EQ(probe.tint.a, 128.0f / 255.0f);
    ASSERT_TRUE(desc->field("tint")->read(probe, Json::parse("[0.5, 0.25, 0]"), ctx, why)) << why;
    // With three numbers the alpha falls back to 1, replacing the 128/255 left by the previous
    // read.
    EXPECT_EQ(probe.tint, (Color{0.5f, 0.25f, 0.0f, 1.0f}));
    ASSERT_TRUE(desc->field("count")->read(probe, Json::parse("-12.0"), ctx, why)) << why;
    EXPECT_EQ(probe.count, -12);
    ASSERT_TRUE(desc->field("offset")->read(probe, Json::parse("[1, 2.5, -3]"), ctx, why)) << why;
    EXPECT_EQ(probe.offset, Vec3(1, 2.5f, -3));
    // Writing gives back the JSON that was read. The numbers are exactly representable as floats,
    // so the comparison can be exact.
    EXPECT_EQ(desc->field("offset")->write(probe), Json::parse("[1, 2.5, -3]"));
    EXPECT_EQ(desc->field("count")->label, "int");
    EXPECT_EQ(desc->field("targets")->label, "list of ref");
}

} // namespace
} // namespace th::test
