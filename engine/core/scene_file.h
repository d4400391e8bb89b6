#pragma once
// Scene files: JSON trees of objects with their components and designer-set fields.
//
//   { "scene": "Gameplay",
//     "objects": [ { "name": "GamePlay", "tag": "Untagged", "active": true, "id": "director",
//                    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "GameController", "enabled": true, "water": "World/Water" } ],
//                    "children": [ ... ] },
//                  { "include": "scenes/gameplay/level01.json" },
//                  { "prefab": "prefabs/ring.json", "name": "Ring1", "position": [1, 2, 3],
//                    "overrides": { "": { "Ring.points": 2 }, "Glow": { "active": false } } } ],
//     "templates": [ { "prefab": "prefabs/projectile.json" } ] }
//
// References are a path from the scene root ("UI/HUD/TimerText"), "#id", "@Template" for a template, or null.
// Inside a prefab file, a path that starts with the prefab root's name and an "#id" given in the prefab mean
// the objects of that one instance, so a prefab can be placed many times.
// Every fault names the file, the object path and the field; loading carries on past faults. Hostile files
// (deep nesting, include loops, wrong types anywhere, huge numbers) give faults, never a crash.
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace th {

struct SceneLoadResult {
    bool ok = false; // the file was read and parsed (faults may still exist)
    std::string scene_name;
    // One line each: "FILE: object 'PATH': Type.field: message"
    std::vector<std::string> faults;
    // Included level files and prefabs that were read, as full paths
    std::vector<std::string> files_read;
};

// Builds the file's objects into the world's building scene (or the active scene)
SceneLoadResult load_scene_file(World& world, const std::string& path, const std::string& content_dir);
// Same, from text already read (the fuzzer and tests)
SceneLoadResult load_scene_text(World& world, const std::string& text, const std::string& file_label,
                                const std::string& content_dir);
// Makes `world` load build-list scenes with this loader; faults are logged as errors
void install_json_scene_loader(World& world, std::string content_dir);

// Reads a whole file; false when it can't
bool read_text_file(const std::string& path, std::string& out);

} // namespace th
