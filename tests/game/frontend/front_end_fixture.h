#pragma once
// Fixtures for the front end: the real content (scenes, prefabs, settings.json) in a headless engine over a
// temporary data folder, so a test can quit and launch again over the same saved preferences. Taps and keys go
// through the real input routing, one press and one release a frame, as a finger or the script runner would.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/ads/house_ads_provider.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

#include "game/services/analytics_unity.h"

namespace th::test {

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app as the executable does: the first scene of the build list (its persistent objects are
    // created), then `scene` when given. Each launch is a new run: the shared state and the rate-us countdown
    // start again, the preferences are those the data folder holds.
    void launch(const std::string& scene = "", bool offline = false);
    void quit();
    // Loads a scene of the build list at once, as a scene change would
    void open_scene(const std::string& name);
    void relaunch(const std::string& scene = "") {
        quit();
        launch(scene);
    }

    // Writes preferences into the data folder before a launch (what earlier runs stored)
    void stored(std::initializer_list<std::pair<const char*, int>> values);
    // A player who accepted the policy and answered the consent question on an earlier run
    void store_first_run_answers() { stored({{"Privacy", 1}, {"ConsentSet", 1}}); }

    Engine& engine() { return *engine_; }
    UiSystem& ui() { return engine_->ui(); }
    World& world() { return engine_->world(); }
    PreferenceStore& store() { return engine_->prefs(); }
    HouseAdsProvider& ads() { return engine_->ads(); }
    Device& dev() { return engine_->device(); }
    const std::string& scene_name() { return world().active_scene().name(); }

    void frames(int n = 1);
    void run_for(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Frames until the active scene is `name`; false when `limit` seconds passed first
    bool run_until_scene(const std::string& name, float limit = 5.0f);

    // An object of the active scene (or the persistent ones) by its path from its root, active or not
    SceneObject* at(const std::string& path);
    bool shown(const std::string& path);
    // Presses and releases on the object's centre, through the UI routing
    void tap(SceneObject* object);
    void tap(const std::string& path) { tap(at(path)); }
    void key(const std::string& name);
    // Log lines that contain `part`
    int logged(std::string_view part) const;

    std::filesystem::path data_dir_;
    std::unique_ptr<Engine> engine_;
    MemoryAnalyticsSink* analytics_ = nullptr;
    log::Capture logs_;
    int next_pointer_ = 1;
};

} // namespace th::test
