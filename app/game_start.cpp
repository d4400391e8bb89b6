/*
 * Connects the game to an engine, loads the scene a run begins with, and flushes the analytics at
 * the end. install_game sets the sink that shutdown_game later flushes, and registers a writer
 * that adds the game's part to the state summary. start_first_scene stops at the first step that
 * fails and turns it into one error text; a LoadReport alive during a load supplies the loader's
 * own reason.
 */
#include "app/game_start.h"

#include <algorithm>

#include "engine/log/log.h"

#include "game/gameplay/game_controller.h"
#include "game/motion/mini_game_course.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"

namespace th {

void install_game(Engine& engine) {
    AnalyticsUnity::set_sink(AnalyticsUnity::make_default_sink(engine.data_dir()));
    // The writer captures nothing and looks up the managers when it runs, so it reports the state
    // of that moment, not of install time. Without a GameController, popups is an empty array and
    // vehicle is null.
    engine.add_state_writer([](nlohmann::json& j) {
        j["game_manager"] = GameManager::Instance().to_json();
        nlohmann::json popups = nlohmann::json::array();
        if (GameController* gc = GameController::instance) {
            for (int index : gc->active_popup_indices())
                popups.push_back(index);
        }
        j["popups"] = popups;
        // Where the player's vehicle ended: the truck on truck levels, else the vessel
        nlohmann::json vehicle = nullptr;
        if (GameController* gc = GameController::instance) {
            SceneObject* v = GameManager::Instance().cars == 1 ? gc->truck.get() : gc->position.get();
            if (v) {
                Vec3 p = v->transform().position();
                vehicle = {{"name", v->name()}, {"position", {p.x, p.y, p.z}}};
            }
        }
        j["vehicle"] = vehicle;
        write_minigame_state(j);
    });
}

namespace {

// Runs a scene load and keeps the loader's first error line, which says why a failed load failed
class LoadReport {
public:
    LoadReport()
        : sink_([this](log::Level level, std::string_view text) {
              if (level == log::Level::Error && first_error_.empty()) first_error_ = without_tag(text);
          }) {}
    // "cannot load WHAT: the loader's reason"
    std::string failure(const std::string& what) const {
        // With no error logged, the text ends after WHAT, without a colon.
        return "cannot load " + what + (first_error_.empty() ? std::string() : ": " + first_error_);
    }

private:
    // "scene: FILE: why" -> "FILE: why": the module tag says nothing to the player
    static std::string without_tag(std::string_view text) {
        // Only lower-case letters before the first ": " count as a tag. "scene: a.json: bad" has
        // its colon at 5 and becomes "a.json: bad"; a text that starts with "a.json: " stays whole
        // because of the dot.
        auto colon = text.find(": ");
        bool tagged = colon != std::string_view::npos && colon > 0 &&
                      std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                                  [](char c) { return c >= 'a' && c <= 'z'; });
        return std::string(tagged ? text.substr(colon + 2) : text);
    }
    std::string first_error_;
    // Declared after first_error_, so it is built after it and destroyed before it: the callback
    // writes to that string.
    log::ScopedSink sink_;
};

std::string scene_label(const World& world, int index) {
    // The index must be a valid position in the build list; callers rule out negative ones first.
    return "the scene '" + world.build_list()[static_cast<size_t>(index)].name + "'";
}

} // namespace

bool start_first_scene(Engine& engine, const Options& options, std::string& error) {
    World& world = engine.world();
    {
        LoadReport report;
        if (!engine.use_standard_build_list() || world.build_list().empty()) {
            error = report.failure("the build list");
            return false;
        }
    }
    {
        LoadReport report;
        if (!world.load_scene_now(0)) {
            error = report.failure("the first scene '" + world.build_list()[0].name + "'");
            return false;
        }
    }
    // A fresh report, so an error logged while the first scene still loaded is not given as the
    // reason for a later failure.
    LoadReport report;
    if (options.level) {
        // Set before Gameplay loads, so code that runs during the load already sees the chosen
        // level.
        GameManager::Instance().i_CurrentLevel = *options.level;
        int gameplay = world.build_index_of("Gameplay");
        if (gameplay < 0) {
            error = "the build list has no scene \"Gameplay\"";
            return false;
        }
        if (!world.load_scene_now(gameplay)) {
            error = report.failure(scene_label(world, gameplay));
            return false;
        }
    } else if (options.scene.size() > 5 && options.scene.ends_with(".json")) {
        // A scene file outside the build list (fixtures, tools)
        if (!world.load_scene_file_now(options.scene)) {
            error = report.failure("the scene file '" + options.scene + "'");
            return false;
        }
    } else if (!options.scene.empty()) {
        // A bare ".json" is only five characters long and is looked up here as a name too.
        int index = world.build_index_of(options.scene);
        if (index < 0) {
            error = "unknown scene '" + options.scene + "'";
            return false;
        }
        // Scene 0 was loaded above, so naming it does not load it a second time.
        if (index != 0 && !world.load_scene_now(index)) {
            error = report.failure(scene_label(world, index));
            return false;
        }
    }
    return true;
}

void shutdown_game(Engine&) {
    AnalyticsUnity::sink().flush();
}

} // namespace th
