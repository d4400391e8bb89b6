#pragma once
// How the executable starts the game: the analytics sink, the first scene, a level chosen on the command line,
// the game's part of the end-of-run summary.
#include <memory>
#include <string>

#include "engine/device/device.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"

namespace th {

void install_game(Engine& engine);
// Reads the build list and loads its first scene (its persistent objects are created), then --scene or --level;
// false with the loader's reason in `error` when one of them fails
bool start_first_scene(Engine& engine, const Options& options, std::string& error);
void shutdown_game(Engine& engine);

} // namespace th
