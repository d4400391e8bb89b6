/*
 * Checks the parsed settings from the outside in, first the root, then the array, then each entry,
 * and copies the entries into `out` in array order. The first fault ends the read through one
 * helper that empties `out` and words the error, so a caller gets the whole list or none of it.
 */
#include "engine/core/build_list.h"

namespace th {

namespace {
// Words a JSON type for the error messages, article included. Whatever passes none of the tests is
// reported as an object.
const char* json_type(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}
} // namespace

bool read_build_list(const nlohmann::json& settings, const std::string& file, std::vector<BuildEntry>& out,
                     std::string& error) {
    out.clear();
    // Returns false so that a check can report and leave in one statement. `error` is written only
    // here and keeps its old content on success.
    auto fail = [&](const std::string& field, const std::string& what) {
        out.clear();
        error = file + ": " + field + ": " + what;
        return false;
    };
    if (!settings.is_object()) return fail("build_list", "missing (the settings are not a JSON object)");
    auto list = settings.find("build_list");
    if (list == settings.end()) return fail("build_list", "missing");
    if (!list->is_array()) {
        return fail("build_list",
                    std::string("expected an array of {\"name\", \"path\"} objects, got ") + json_type(*list));
    }
    if (list->empty()) return fail("build_list", "empty; the game needs at least its first scene");
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        std::string at = "build_list[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            return fail(at, std::string("expected an object with \"name\" and \"path\", got ") + json_type(entry));
        }
        BuildEntry e;
        // Runs the same checks for both keys, with target pointing at the field of e to fill.
        for (auto [key, target] : {std::pair{"name", &e.name}, std::pair{"path", &e.path}}) {
            auto it = entry.find(key);
            if (it == entry.end()) return fail(at + "." + key, "missing");
            // The type test must come first, because get_ref throws if the value is not a string.
            if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
                return fail(at + "." + key, std::string("expected a non-empty string, got ") +
                                                (it->is_string() ? "an empty one" : json_type(*it)));
            }
            *target = it->get<std::string>();
        }
        // Earlier entries were all stored, so j is also the build index. Names A, B, A fail at
        // build_list[2].name with index 0. Paths may repeat.
        for (size_t j = 0; j < out.size(); ++j) {
            if (out[j].name == e.name) {
                return fail(at + ".name", "'" + e.name + "' is already build index " + std::to_string(j));
            }
        }
        out.push_back(std::move(e));
    }
    return true;
}

} // namespace th
