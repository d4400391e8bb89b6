#pragma once
// The engine: owns the world and every service, and runs one frame in a fixed order:
//
//   frame(dt)
//     clock.begin_frame(dt)
//     1. input: platform events are already in th::input(); ui.route() fires widget bindings
//     2. fixed steps while due: fixed_update of behaviours, physics step, contact notifications
//     3. starts of behaviours that became active, then update of every active behaviour
//     4. scheduler: due timed calls and routine resumptions (scaled time); adverts advance (unscaled)
//     5. tweens advance on scaled time; completion methods are sent
//     6. late_update (following cameras), then removals and a requested scene change
//     7. audio state (the desktop app renders after frame())
//
// Free functions (th::clock(), th::scheduler(), th::tweens(), th::input(), th::device(), th::ui(), th::audio(),
// th::prefs(), th::physics(), th::current_world()) reach the services of the running engine; the engine installs
// them when it is made and takes them out when it ends. Without an engine each warns once and hands out an idle
// instance (engine/log/service.h).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/prefs/prefs.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace th {

class TweenService;
class UiSystem;
class AudioSystem;
class PhysicsWorld;
class HouseAdsProvider;

struct EngineConfig {
    std::string content_dir; // scenes, prefabs, settings
    std::string data_dir;    // saved progress; empty: keep preferences in memory
    uint64_t seed = 1;
    bool offline = false;
    std::unique_ptr<Device> device;         // null: the recording null device
    std::unique_ptr<PreferenceStore> prefs; // null: SQLite in data_dir (memory when data_dir is empty)
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void frame(float real_dt);

    World& world() { return world_; }
    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Input& input() { return input_; }
    // The device in use: the engine's own, or one the platform installed with set_device
    Device& device() { return th::device(); }
    PreferenceStore& prefs() { return *prefs_; }
    TweenService& tweens() { return *tweens_; }
    UiSystem& ui() { return *ui_; }
    AudioSystem& audio() { return *audio_; }
    PhysicsWorld& physics() { return *physics_; }
    // The local house-ads provider behind th::ads_sdk()
    HouseAdsProvider& ads() { return *ads_; }
    const std::string& content_dir() const { return content_dir_; }
    // content/settings.json: addresses and identifiers (package identifier, store page, ...) and the build
    // list; {} when absent
    const nlohmann::json& settings() const { return settings_; }
    // Where the settings come from: CONTENT/settings.json
    std::string settings_file() const { return content_dir_ + "/settings.json"; }
    const std::string& data_dir() const { return data_dir_; }

    // Gives the world the build list of the settings ("build_list", engine/core/build_list.h): "MainMenu" 0,
    // "Selection" 1, "Gameplay" 2, then the alternative screens. A missing or malformed list is logged as an
    // error naming the file and the field, leaves the world without scenes to load, and returns false.
    bool use_standard_build_list();

    // End-of-run summary: scene, build index, frame, time, time scale, every stored preference, plus what
    // the registered writers add (the game adds its own state)
    nlohmann::json state_summary();
    using StateWriter = std::function<void(nlohmann::json&)>;
    void add_state_writer(StateWriter writer) { state_writers_.push_back(std::move(writer)); }

    static Engine* current();

private:
    void load_settings();
    std::string content_dir_;
    std::string data_dir_;
    nlohmann::json settings_ = nlohmann::json::object();
    Clock clock_;
    Input input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<PreferenceStore> prefs_;
    Scheduler scheduler_{clock_};
    std::unique_ptr<TweenService> tweens_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<PhysicsWorld> physics_;
    World world_;                           // after the services: its objects go first, while the services still exist
    std::unique_ptr<HouseAdsProvider> ads_; // its advert objects live in the world
    std::vector<StateWriter> state_writers_;
};

} // namespace th
