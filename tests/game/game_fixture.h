#pragma once
// Fixtures for the game's classes: a headless engine with an in-memory preference store and analytics sink,
// and a small gameplay scene built in code with every object the director, the control hiding, the steering
// and the finish behaviour look up. Tests run whole frames through the engine loop.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/minimap/minimap.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/runtime/all_types.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_win.h"
#include "game/gameplay/time_handler.h"
#include "game/register_game_types.h"
#include "game/services/ads_facade.h"
#include "game/services/analytics_unity.h"
#include "game/state/game_manager.h"
#include "game/state/sounds_manager.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"
#include "game/vehicles/controlshift.h"
#include "game/vehicles/shipconrols.h"

#include "tests/game/content_engine.h"

#ifndef TIDEHAUL_GAME_FIXTURES_DIR
#error "game tests need TIDEHAUL_GAME_FIXTURES_DIR"
#endif

namespace th::test {

// Records what the game asks of the ads facade
struct FakeAds : AdsFacade {
    int hide_banner = 0;
    int show_banner = 0;
    int interstitials = 0;
    void HideBanner() override { ++hide_banner; }
    void showBanner() override { ++show_banner; }
    void ShowInterstitial() override { ++interstitials; }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::register_game_types_once();
        GameManager::reset_instance_for_tests();
        TimeBonus::reset();
        EngineConfig config;
        config.prefs = make_memory_store();
        engine_ = std::make_unique<Engine>(std::move(config));
        const std::string dir = TIDEHAUL_GAME_FIXTURES_DIR;
        engine_->world().set_build_list({{"MainMenu", dir + "/main_menu.json"},
                                         {"Selection", dir + "/selection.json"},
                                         {"Gameplay", dir + "/gameplay.json"}});
        auto sink = std::make_unique<MemoryAnalyticsSink>();
        analytics_ = sink.get();
        AnalyticsUnity::set_sink(std::move(sink));
    }

    void TearDown() override {
        set_ads_facade(nullptr);
        engine_.reset();
        AnalyticsUnity::set_sink(nullptr);
    }

    World& world() { return engine_->world(); }
    Engine& engine() { return *engine_; }
    PreferenceStore& store() { return engine_->prefs(); }
    GameManager& gm() { return GameManager::Instance(); }
    Device& dev() { return engine_->device(); }

    void frames(int n = 1) {
        for (int k = 0; k < n; ++k)
            engine_->frame(1.0f / 60.0f);
    }
    // Frames of 1/60 s until `seconds` of frame time have passed
    void run_for(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Runs frames until `done` holds; the frame time that took, or -1 when `limit` seconds passed first
    template <class Pred> float run_until(Pred done, float limit) {
        int n = 0;
        while (!done()) {
            if (n >= static_cast<int>(limit * 60.0f)) return -1.0f;
            frames(1);
            ++n;
        }
        return static_cast<float>(n) / 60.0f;
    }

    SceneObject* make(const std::string& name, SceneObject* parent = nullptr) {
        return world().create_object(name, parent ? &parent->transform() : nullptr);
    }

    std::unique_ptr<Engine> engine_;
    MemoryAnalyticsSink* analytics_ = nullptr;
    log::Capture logs_;
};

// The gameplay scene in miniature: every object of the director, the control hiding, the steering and the
// finish behaviour, wired as the real scene wires them.
struct Director {
    SceneObject* gameplay = nullptr;
    GameController* director = nullptr;
    controlshide* hide = nullptr;
    shipconrols* steering = nullptr;
    controlshift* shift = nullptr;

    SceneObject* timer_text = nullptr;
    SceneObject* timer_bg = nullptr;
    SceneObject* pause_btn = nullptr;
    TimeHandler* countdown = nullptr;

    SceneObject* popups = nullptr;
    std::vector<SceneObject*> popup; // 0..4
    SceneObject* level_complete_dialog = nullptr;

    std::vector<SceneObject*> widgets; // W0..W4
    Slider* throttle = nullptr;
    PedalControl* gas = nullptr;
    PedalControl* brake = nullptr;

    SceneObject* vessel = nullptr; // "Model_Trucks_Flatbed"
    SceneObject* truck = nullptr;  // "Model_Truck"
    GameWin* vessel_win = nullptr;
    GameWin* truck_win = nullptr;

    SceneObject* follow_camera = nullptr; // "VehMainCamera"
    SceneObject* ship_view = nullptr;     // cam1
    SceneObject* overlay = nullptr;
    SceneObject* cannon_camera = nullptr;
    std::vector<SceneObject*> level_cameras; // 1..7 at [1..7]
    std::vector<SceneObject*> level_roots;   // 1..15 at [1..15]

    SceneObject* map = nullptr;
    Minimap* minimap = nullptr;
    std::vector<SceneObject*> mapicon;
    std::vector<SceneObject*> playericon;
    std::vector<SceneObject*> cars;
    std::vector<SceneObject*> stops;
    std::vector<SceneObject*> chart;

    SceneObject* shipbtn = nullptr;
    SceneObject* toopbtn = nullptr;
    SceneObject* topocontrol = nullptr;
    SceneObject* moneybox = nullptr;
    SceneObject* sails = nullptr;
    SceneObject* playerbar = nullptr;
    SceneObject* ta = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* indicate = nullptr;
    SceneObject* fade = nullptr;
    SceneObject* ani = nullptr;
    SceneObject* water = nullptr;

    Rigidbody* vessel_body() const { return vessel->get_component<Rigidbody>(); }
    Rigidbody* truck_body() const { return truck->get_component<Rigidbody>(); }
    bool hud_shown() const;
    bool pause_button_enabled() const;
    float alpha() const;
};

// Builds the miniature scene for `level` (GameManager.i_CurrentLevel is set first). The director's start
// sequence runs at the next frame.
Director build_director(World& world, int level);

// A sound manager with every source, toggle and slider, on its own object
struct SoundRig {
    SceneObject* object = nullptr;
    SoundsManager* manager = nullptr;
    AudioSource* menu_music = nullptr;
    AudioSource* game_music = nullptr;
    AudioSource* button = nullptr;
    AudioSource* play_button = nullptr;
    AudioSource* next_button = nullptr;
    AudioSource* complete = nullptr;
    AudioSource* fail = nullptr;
    AudioSource* pickup = nullptr;
    Toggle* music_toggle = nullptr;
    Toggle* sound_toggle = nullptr;
    Toggle* vibration_toggle = nullptr;
    Slider* sounds_slider = nullptr;
    Slider* music_slider = nullptr;
    SceneObject* settings = nullptr;
};
SoundRig build_sound_rig(World& world, const std::string& name = "SoundManager");

} // namespace th::test
