// The scene files' JSON reader gives the same values as the general JSON library, refuses what it refuses,
// and names the place of a fault.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/json_reader.h"

namespace th {
namespace {

using nlohmann::json;

// Parses with both readers; the values must match, or both must refuse
void expect_same_as_library(const std::string& text) {
    SCOPED_TRACE("text: " + text.substr(0, 120));
    // With no callback and exceptions turned off, the library reports bad input by returning a
    // discarded value instead of throwing.
    json expected = json::parse(text, nullptr, false);
    JsonDoc doc;
    std::string why;
    bool ok = doc.parse(text, why);
    if (expected.is_discarded()) {
        // A refusal leaves no value to compare, so the check ends here.
        EXPECT_FALSE(ok) << "accepted what the library refuses";
        return;
    }
    ASSERT_TRUE(ok) << why;
    json got = doc.root().to_json();
    // The library's == compares numbers across kinds, so 1 and 1.0 count as equal here. Comparing
    // the dumped texts as well tells them apart, since they print as "1" and "1.0".
    EXPECT_EQ(got, expected) << got.dump() << " vs " << expected.dump();
    // The library tells signed from unsigned integers; so must we
    EXPECT_EQ(got.dump(), expected.dump());
}

TEST(JsonReader, AgreesWithTheLibraryOnATableOfInputs) {
    // The long integers sit on the edges of the 64-bit types: 18446744073709551615 is the largest
    // unsigned value and -9223372036854775808 the smallest signed one, so the neighbour just
    // beyond each has to become a double. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so an integer must not pass through one on its way. A surrogate pair must join into
    // one character, while half a pair is refused.
    const char* inputs[] = {
        "{}",
        "[]",
        "null",
        "true",
        "false",
        "0",
        "-0",
        "7",
        "-7",
        "1.5",
        "-0.25",
        "1e3",
        "1E+3",
        "2.5e-3",
        "123456789012345678",
        "1234567890123456789",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "99999999999999999999",
        "0.1",
        "0.30000000000000004",
        "9007199254740993",
        "1.7976931348623157e308",
        "5e-324",
        "123.456e-7",
        "0.000001",
        "1e22",
        "1e23",
        "\"\"",
        "\"plain\"",
        "\"tab\\tnew\\nline\"",
        "\"quote \\\" slash \\\\ \\/\"",
        "\"\\u00e9\\u4e2d\"",
        "\"\\ud83d\\ude00\"",
        "\"caf\xc3\xa9\"",
        "\"\xe2\x82\xac\"",
        "\"\xf0\x9f\x98\x80\"",
        "\"\\b\\f\\r\"",
        "{\"a\": 1, \"b\": [true, false, null], \"c\": {\"d\": \"e\"}}",
        "[1, [2, [3, [4]]]]",
        " \n\t\r{ \"a\" : [ 1 , 2 ] } \n",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "{\"dup\": 1, \"dup\": 2}",
        // Refused by both
        "",
        " ",
        "{",
        "[",
        "]",
        "{]",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{a: 1}",
        "'x'",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "1e+",
        "+1",
        "tru",
        "nul",
        "[true false]",
        "\"unterminated",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"ctrl \x01\"",
        "\"\xc3\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "\"\xf5\x80\x80\x80\"",
        "\"\xff\"",
        "[1] x",
        "{} {}",
        "// c\n{}",
        "[1e400]",
        "NaN",
        "Infinity",
    };
    for (const char* in : inputs) {
        expect_same_as_library(in);
    }
    // A NUL inside a string and between tokens
    expect_same_as_library(std::string("[\"a\0\"]", 6));
    // The length is passed because a plain C string would end at the NUL. The seven bytes are the
    // bracket, 1, comma, NUL, space, 2 and the closing bracket.
    expect_same_as_library(std::string("[1,\0 2]", 7));
    // The library stops at a NUL after the value; a scene file with one is damaged, so it is refused
    JsonDoc doc;
    std::string why;
    EXPECT_FALSE(doc.parse(std::string("[1]\0", 4), why));
}

TEST(JsonReader, AgreesWithTheLibraryOnMutatedScenes) {
    const std::string seed =
        R"({"scene": "S", "objects": [{"name": "A\u00e9", "position": [1, -2.5, 3e2], "active": false,)"
        R"( "components": [{"type": "Probe", "label": "x\"y", "targets": ["#a", null], "tint": "#ff0000"}],)"
        R"( "children": [{"name": "B", "id": "b", "scale": [0.5, 0.5, 0.5]}]}]})";
    // Mostly characters that JSON gives a meaning to, so that many edits land close to valid text.
    // The last two bytes together form one UTF-8 character; either of them alone makes the text
    // invalid.
    const std::string alphabet = "{}[]\",:0123456789.-+eE \\utrfalsn\xc3\xa9";
    // The seed is fixed and the standard defines this generator's output exactly, so a failing
    // text comes back on the next run.
    std::mt19937 rng(1234);
    for (int i = 0; i < 3000; ++i) {
        std::string text = seed;
        int edits = 1 + static_cast<int>(rng() % 4);
        // Erasing can empty the text, and the remainder by a size of zero below would be
        // undefined.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
            case 0: text[at] = c; break;
            case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
            default: text.erase(at, 1); break;
            }
        }
        expect_same_as_library(text);
        // Stops at the first text on which the readers differ, so one fault does not fill the
        // output with thousands of similar reports. The helper's non-fatal failures count here
        // too.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

TEST(JsonReader, FaultsNameLineAndColumn) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Lines and columns count from 1. In the first case the second line has two spaces, the brace
    // in column 3, "name" with its quotes in 4 to 9, the colon in 10 and a space in 11, so the
    // stray brace is in column 12. An unterminated string is reported one past its last character,
    // and a number out of range at its first digit.
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": }\n]}", "parse error at line 2, column 12: expected a value"},
        {"[1,\n2,,3]", "parse error at line 2, column 3: expected a value"},
        {"{\"a\": 1 \"b\": 2}", "parse error at line 1, column 9: expected ',' or '}'"},
        {"\"abc", "parse error at line 1, column 5: unterminated string"},
        {"[1e999]", "parse error at line 1, column 2: number out of range"},
        {"", "parse error at line 1, column 1: unexpected end of input; expected a value"},
    };
    for (const Case& c : cases) {
        JsonDoc doc;
        std::string why;
        EXPECT_FALSE(doc.parse(c.text, why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(JsonReader, NestingIsLimited) {
    // Gives balanced text, for example "[[[]]]" for 3, so depth is the one thing that can be wrong
    // with it.
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
    };
    JsonDoc doc;
    std::string why;
    EXPECT_TRUE(doc.parse(nested(JsonDoc::kMaxDepth), why)) << why;
    EXPECT_FALSE(doc.parse(nested(JsonDoc::kMaxDepth + 1), why));
    // The fault is placed at the first bracket beyond the limit: 512 are accepted and the one in
    // column 513 is refused.
    EXPECT_EQ(why, "parse error at line 1, column 513: nesting deeper than 512");
    // Far beyond what a reader that recursed for each bracket without a limit could be expected to
    // survive on the stack.
    EXPECT_FALSE(doc.parse(nested(1000000), why));
}

TEST(JsonReader, WalksMembersInFileOrderAndFindsTheLastOfARepeatedKey) {
    JsonDoc doc;
    std::string why;
    ASSERT_TRUE(doc.parse(R"({"z": 1, "a": [10, {"k": "v"}, 30], "z": 2, "m": {}})", why)) << why;
    JsonRef root = doc.root();
    std::vector<std::string> keys;
    // Begin and end come from two separate calls to members(), so iterators from different calls
    // on the same value have to be comparable.
    for (auto it = root.members().begin(); it != root.members().end(); ++it) {
        keys.emplace_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "z", "m"}));
    // A repeated key counts each time it appears: z, a, z, m makes four.
    EXPECT_EQ(root.size(), 4u);
    EXPECT_EQ(root.find("z").as_double(), 2.0);
    // A missing key gives a reference that tests false, so callers can look first and check
    // afterwards.
    EXPECT_FALSE(root.find("nope"));
    JsonRef a = root.find("a");
    ASSERT_TRUE(a.is_array());
    std::vector<double> numbers;
    for (JsonRef e : a.elements()) {
        // The object in the middle is marked with -1, which shows that the walk visits it in place
        // and does not skip it.
        numbers.push_back(e.is_number() ? e.as_double() : -1.0);
    }
    EXPECT_EQ(numbers, (std::vector<double>{10, -1, 30}));
    EXPECT_EQ(a.size(), 3u);
    EXPECT_TRUE(root.find("m").is_object());
    EXPECT_EQ(root.find("m").size(), 0u);
    // Elements of a non-array and members of a non-object are empty, not a crash
    int n = 0;
    // Here z is the number 2, the later of the two, walked as though it were an array.
    for (JsonRef e : root.find("z").elements()) {
        n += e.is_null();
    }
    EXPECT_EQ(n, 0);
}

} // namespace
} // namespace th
