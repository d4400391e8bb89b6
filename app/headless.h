#pragma once
#include <optional>

#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "engine/runtime/script.h"

namespace th {
// Runs at the fixed frame time (or the frame times of the script's `frame` lines) until --frames/--seconds, or the
// script's end, or a quit request (the runner takes the script over). 0 on success, 3 when the script fails at run
// time.
int run_headless(Engine& engine, const Options& options, std::optional<Script> script);
} // namespace th
