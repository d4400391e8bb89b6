#include "app/game_start.h"

#include "engine/log/log.h"
#include "game/gameplay/game_controller.h"
#include "game/motion/minigame_course.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

namespace th {

void install_game(Engine& engine) {
    AnalyticsUnity::set_sink(AnalyticsUnity::make_default_sink(engine.data_dir()));
    engine.add_state_writer([](nlohmann::json& j) {
        j["game_manager"] = GameManager::Instance().to_json();
        nlohmann::json popups = nlohmann::json::array();
        if (GameController* gc = GameController::instance) {
            for (int index : gc->active_popup_indices()) popups.push_back(index);
        }
        j["popups"] = popups;
        write_minigame_state(j);
    });
}

bool start_first_scene(Engine& engine, const Options& options, std::string& error) {
    World& world = engine.world();
    if (!world.load_scene_now(0)) {
        error = "cannot load the first scene";
        return false;
    }
    if (options.level) {
        GameManager::Instance().i_CurrentLevel = *options.level;
        int gameplay = world.build_index_of("Gameplay");
        if (gameplay < 0 || !world.load_scene_now(gameplay)) {
            error = "cannot load the scene \"Gameplay\"";
            return false;
        }
    } else if (options.scene.size() > 5 && options.scene.ends_with(".json")) {
        // A scene file outside the build list (fixtures, tools)
        if (!world.load_scene_file_now(options.scene)) {
            error = "cannot load the scene file '" + options.scene + "'";
            return false;
        }
    } else if (!options.scene.empty()) {
        int index = world.build_index_of(options.scene);
        if (index < 0) {
            error = "unknown scene '" + options.scene + "'";
            return false;
        }
        if (index != 0 && !world.load_scene_now(index)) {
            error = "cannot load the scene '" + options.scene + "'";
            return false;
        }
    }
    return true;
}

void shutdown_game(Engine&) { AnalyticsUnity::sink().flush(); }

}  // namespace th
