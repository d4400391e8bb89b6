/*
 * Builds the services around one world, publishes them through the free accessor functions and
 * drives them one frame at a time. The constructor picks a device and a preference store, installs
 * raw pointers to the members, then hooks the scheduler and the tweens into the world as
 * listeners. Destruction takes adverts and world objects away while the services are still
 * installed, and only then clears the pointers. Settings are read once, during construction; the
 * build list reaches the world only through use_standard_build_list.
 */
#include "engine/runtime/engine.h"

#include "engine/ads/ads_sdk.h"
#include "engine/ads/house_ads_provider.h"
#include "engine/audio/audio_system.h"
#include "engine/core/build_list.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/resources.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {
// The engine made last, or null once that one has been destroyed; not owned.
Engine* g_engine = nullptr;
} // namespace

Engine* Engine::current() {
    return g_engine;
}

Engine::Engine(EngineConfig config)
    : content_dir_(std::move(config.content_dir)), data_dir_(std::move(config.data_dir)) {
    // Models, shaders, materials and textures come from the same folder as the scenes
    if (!content_dir_.empty()) resources::set_content_dir(content_dir_);
    // The device has to exist before load_settings, which writes the package identifier into it.
    device_ = config.device ? std::move(config.device) : std::make_unique<Device>();
    load_settings();
    if (config.offline) device_->set_reachability(Reachability::NotReachable);
    if (config.prefs) {
        // A store handed in wins over data_dir.
        prefs_ = std::move(config.prefs);
    } else if (!data_dir_.empty()) {
        prefs_ = open_sqlite_store(data_dir_ + "/prefs.sqlite");
    } else {
        prefs_ = make_memory_store();
    }
    tweens_ = std::make_unique<TweenService>();
    ui_ = std::make_unique<UiSystem>();
    audio_ = std::make_unique<AudioSystem>();
    physics_ = std::make_unique<PhysicsWorld>();

    // From here the accessors reach this engine. A second engine made while this one lives takes
    // them over, and they aren't handed back when it ends.
    g_engine = this;
    set_current_world(&world_);
    set_clock(&clock_);
    set_scheduler(&scheduler_);
    set_input(&input_);
    set_device(device_.get());
    set_prefs(prefs_.get());
    set_data_dir(data_dir_);
    set_tweens(tweens_.get());
    set_ui(ui_.get());
    set_audio(audio_.get());
    set_physics(physics_.get());
    random().seed(config.seed);

    world_.add_listener(&scheduler_);
    world_.add_listener(tweens_.get());
    install_json_scene_loader(world_, content_dir_);
    ads_ = std::make_unique<HouseAdsProvider>();
    set_ads_sdk(ads_.get());
}

void Engine::load_settings() {
    if (content_dir_.empty()) return;
    std::string path = settings_file();
    std::string text;
    if (!read_text_file(path, text)) return;
    // With exceptions turned off, bad JSON gives a discarded value, which is no object and so ends
    // in the warning below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        log::warning("settings", path + ": not a JSON object; using built-in settings");
        return;
    }
    settings_ = std::move(j);
    if (auto it = settings_.find("package_identifier"); it != settings_.end()) {
        if (it->is_string()) {
            device_->package_identifier = it->get<std::string>();
        } else {
            log::warning("settings", path + ": package_identifier: expected string");
        }
    }
}

Engine::~Engine() {
    set_ads_sdk(nullptr);
    // The adverts keep objects in the world, so their provider goes before world_.clear().
    ads_.reset();
    // Objects go first, while every service they talk to still exists
    world_.remove_listener(&scheduler_);
    world_.remove_listener(tweens_.get());
    // Pending calls and tweens are dropped before the objects they may refer to.
    scheduler_.clear();
    tweens_->clear();
    world_.clear();
    // An engine that is no longer the current one leaves the accessors alone, since they may point
    // into a newer one.
    if (g_engine == this) {
        g_engine = nullptr;
        set_current_world(nullptr);
        set_clock(nullptr);
        set_scheduler(nullptr);
        set_input(nullptr);
        set_device(nullptr);
        set_prefs(nullptr);
        set_data_dir({});
        set_tweens(nullptr);
        set_ui(nullptr);
        set_audio(nullptr);
        set_physics(nullptr);
    }
}

bool Engine::use_standard_build_list() {
    std::vector<BuildEntry> entries;
    std::string error;
    bool ok = read_build_list(settings_, settings_file(), entries, error);
    if (!ok) log::error("settings", error + "; no scene can be loaded");
    world_.set_build_list(std::move(entries));
    return ok;
}

void Engine::frame(float real_dt) {
    clock_.begin_frame(real_dt);
    // 1. Input routing (the platform has fed this frame's events)
    ui_->route(world_, input_);
    // 2. Fixed steps
    while (clock_.fixed_step_due()) {
        // A frame may run no fixed step or several. Behaviours go before physics, so what they
        // change counts in the same step.
        clock_.begin_fixed_step();
        world_.run_fixed_updates();
        physics_->step(clock_.fixed_delta_time());
        clock_.end_fixed_step();
    }
    // 3. Starts, then updates
    world_.run_starts();
    world_.run_updates();
    // 4. Timed calls and routines; adverts load on unscaled time, so they go on while the game is frozen
    scheduler_.advance();
    ads_->update(clock_.unscaled_delta_time());
    // 5. Tweens
    tweens_->advance(clock_.delta_time());
    // 6. Late updates, removals, scene change
    world_.run_late_updates();
    world_.end_frame(clock_.time());
    // 7. Audio state
    audio_->update(clock_.unscaled_delta_time());
}

nlohmann::json Engine::state_summary() {
    nlohmann::json j;
    const Scene& s = world_.active_scene();
    j["scene"] = s.name();
    j["build_index"] = s.build_index();
    j["frame"] = clock_.frame_count();
    j["time"] = clock_.time();
    j["time_scale"] = clock_.time_scale();
    nlohmann::json p = nlohmann::json::object();
    for (const auto& e : prefs_->entries()) {
        switch (e.kind) {
        case PreferenceStore::Entry::Kind::Int: p[e.key] = e.i; break;
        case PreferenceStore::Entry::Kind::Float: p[e.key] = e.f; break;
        case PreferenceStore::Entry::Kind::String: p[e.key] = e.s; break;
        }
    }
    j["prefs"] = p;
    // The writers run last and get the whole object, so they can also replace the keys set above.
    for (auto& w : state_writers_)
        w(j);
    return j;
}

} // namespace th
