#pragma once
// The build list: the scenes the game can load by name or build index, read from content/settings.json:
//
//   "build_list": [
//       {"name": "MainMenu", "path": "scenes/main_menu.json"},
//       {"name": "Selection", "path": "scenes/selection.json"},
//       ...
//   ]
//
// A scene's position in the array is its build index. `name` and `path` are non-empty strings (the path
// relative to the content folder, or absolute); names are unique; other keys of an entry are ignored.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace th {

// Reads the "build_list" field of the parsed settings. On a fault returns false with `error` naming the file,
// the field and the entry ("content/settings.json: build_list[2].path: expected a non-empty string") and
// leaves `out` empty: a list with a hole would shift every build index after it.
bool read_build_list(const nlohmann::json& settings, const std::string& file, std::vector<BuildEntry>& out,
                     std::string& error);

} // namespace th
