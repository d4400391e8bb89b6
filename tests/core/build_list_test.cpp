// Reading the build list out of the settings: every malformed shape is refused with the file and the field.
#include <gtest/gtest.h>

#include "engine/core/build_list.h"

namespace th::test {
namespace {

// An entry's position in the array is its build index, so the order of the settings must survive
// reading.
TEST(BuildList, EntriesKeepTheirOrderAsBuildIndices) {
    auto settings = nlohmann::json::parse(R"({"build_list": [{"name": "MainMenu", "path": "scenes/main_menu.json"},
                                                             {"name": "Gameplay", "path": "scenes/gameplay.json"}]})");
    std::vector<BuildEntry> out;
    std::string error;
    ASSERT_TRUE(read_build_list(settings, "s.json", out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "MainMenu");
    EXPECT_EQ(out[1].path, "scenes/gameplay.json");
}

// Each row is valid JSON, so the refusal comes from read_build_list() and not from the parser.
// "s.json" is only the label that messages start with; the settings are passed in already parsed.
TEST(BuildList, MalformedListsAreRefusedWhole) {
    struct Case {
        const char* settings;
        const char* error;
    };
    // The rows go from the outside in: the settings as a whole, the list, an entry, then a field.
    // Where a good entry comes before the bad one, as in the "b.json" row, the good one must not
    // be kept. In the last row the name at index 2 repeats the one at index 0, and the message
    // gives both positions.
    const Case cases[] = {
        {R"({})", "s.json: build_list: missing"},
        {R"([1, 2])", "s.json: build_list: missing (the settings are not a JSON object)"},
        {R"({"build_list": {"name": "A", "path": "a.json"}})",
         "s.json: build_list: expected an array of {\"name\", \"path\"} objects, got an object"},
        {R"({"build_list": []})", "s.json: build_list: empty; the game needs at least its first scene"},
        {R"({"build_list": [{"name": "A", "path": "a.json"}, "b.json"]})",
         "s.json: build_list[1]: expected an object with \"name\" and \"path\", got a string"},
        {R"({"build_list": [{"path": "a.json"}]})", "s.json: build_list[0].name: missing"},
        {R"({"build_list": [{"name": "A"}]})", "s.json: build_list[0].path: missing"},
        {R"({"build_list": [{"name": "", "path": "a.json"}]})",
         "s.json: build_list[0].name: expected a non-empty string, got an empty one"},
        {R"({"build_list": [{"name": "A", "path": null}]})",
         "s.json: build_list[0].path: expected a non-empty string, got null"},
        {R"({"build_list": [{"name": "A", "path": "a.json"}, {"name": "B", "path": "b.json"},
                             {"name": "A", "path": "c.json"}]})",
         "s.json: build_list[2].name: 'A' is already build index 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Starting with a stale entry proves that a failed read empties the output. With an empty
        // vector the check at the end would pass even if the function never touched it.
        std::vector<BuildEntry> out{{"Stale", "stale.json"}};
        std::string error;
        EXPECT_FALSE(read_build_list(nlohmann::json::parse(c.settings), "s.json", out, error));
        // The whole text is compared, so rewording a message in the reader means changing its row
        // here too.
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
} // namespace th::test
