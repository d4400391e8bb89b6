#pragma once
// Shared by the game tests and benchmarks: every type registered once per process, and an engine over the
// shipped content (its standard build list, preferences in memory).
#include <memory>
#include <utility>

#include "engine/core/registry.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"

#include "game/register_game_types.h"

namespace th::test {

inline void register_game_types_once() {
    static const bool registered = [] {
        register_engine_types(registry());
        register_vehicle_kit_types(registry());
        register_game_types(registry());
        return true;
    }();
    (void)registered;
}

inline std::unique_ptr<Engine> content_engine() {
    EngineConfig config;
    config.content_dir = TIDEHAUL_CONTENT_DIR;
    config.prefs = make_memory_store();
    auto engine = std::make_unique<Engine>(std::move(config));
    engine->use_standard_build_list();
    return engine;
}

} // namespace th::test
