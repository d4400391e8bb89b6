// Drawing speed of the GLES3 renderer at 1280x720: an empty window (the floor every frame pays), a busy harbour
// view (about 250 props, the sea, the sky, smoke, the HUD and the minimap), the HUD alone (on the GPU, and its
// draw list without one), and the cold start from opening the window to the first drawn frame. The shipped
// levels are in level_bench.cpp. Frame cases report their median frame ("median_ms") and its ratio to the
// empty window measured in the same run ("x_empty").
// Run under Mesa's software renderer as CI does:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/render/bench_engine_render
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/camera.h"
#include "engine/core/core_types.h"
#include "engine/core/mesh.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/kits/kit_types.h"
#include "engine/log/log.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/ui_frame.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_types.h"

#include "bench/render/render_bench_support.h"
#include "tests/game/content_engine.h"

namespace th {
namespace {

// Once per process: the shipped levels in the same run need the game's types too
void register_types() {
    test::register_game_types_once();
}

} // namespace

namespace bench {

double empty_window_ms() {
    static double measured = -1;
    if (measured >= 0) return measured;
    measured = 0;
    DesktopPlatform platform;
    WindowOptions options;
    options.allow_offscreen = true;
    options.vsync = false;
    std::string error;
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!platform.open(options, error)) return measured;
    World world;
    FrameTimes times;
    auto frame = [&] {
        platform.render(world);
        platform.present();
        platform.renderer().finish();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until)
        times.time(frame);
    measured = times.median();
    return measured;
}

} // namespace bench

namespace {

using bench::open_window;

bool open(DesktopPlatform& platform, benchmark::State& state) {
    return open_window(platform, state);
}

// The empty window: the floor of every frame here (clearing, presenting, waiting for the driver)
void BM_EmptyWindowFrame(benchmark::State& state) {
    log::set_stderr_enabled(false);
    double empty = bench::empty_window_ms();
    DesktopPlatform platform;
    if (!open(platform, state)) return;
    World world;
    bench::FrameTimes times;
    for (auto _ : state) {
        times.time([&] {
            platform.render(world);
            platform.present();
            platform.renderer().finish();
        });
    }
    bench::report_median(state, times, empty);
}
BENCHMARK(BM_EmptyWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The HUD fixture plus a harbour of props spread over 400 m around the camera's view
void build_busy_scene(World& world) {
    load_scene_file(world, std::string(TIDEHAUL_SOURCE_DIR) + "/tests/render/fixtures/hud_scene.json",
                    TIDEHAUL_CONTENT_DIR);
    const char* props[] = {"vessel", "enemy_ship", "jetski", "truck", "container",  "crate", "barrel", "buoy",
                           "palm",   "house",      "dock",   "rock",  "lighthouse", "ring",  "gate",   "car"};
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto shared = std::make_shared<Material>();
    for (int i = 0; i < 250; ++i) {
        SceneObject* o = world.create_object("Prop" + std::to_string(i));
        o->add_component<MeshFilter>()->mesh = props[i % 16];
        o->add_component<MeshRenderer>()->set_shared_material(shared);
        float x = (next() - 0.5f) * 400.0f, z = next() * 400.0f - 60.0f;
        o->transform().set_position({x, 0.2f, z});
        o->transform().set_euler_angles({0, next() * 360.0f, 0});
    }
    world.find("Main Camera")->transform().set_position({0, 14, -30});
    world.find("Main Camera")->transform().set_euler_angles({12, 0, 0});
}

// One 1/60 s frame of the world's behaviours, drawn and presented. Software renderers queue work; only a
// finished frame counts
void simulate_and_draw(World& world, Clock& clock, DesktopPlatform& platform) {
    clock.begin_frame(1.0f / 60.0f);
    world.run_starts();
    world.run_updates();
    world.run_late_updates();
    world.end_frame(clock.time());
    platform.render(world);
    platform.present();
    platform.renderer().finish();
}

void BM_BusyHarbourFrame(benchmark::State& state) {
    log::set_stderr_enabled(false);
    double empty = bench::empty_window_ms();
    register_types();
    DesktopPlatform platform;
    if (!open(platform, state)) return;
    World world;
    set_current_world(&world);
    Clock clock;
    set_clock(&clock);
    build_busy_scene(world);
    auto step = [&] { simulate_and_draw(world, clock, platform); };
    // Shader variants and GPU copies are made on the first frames
    // and the static meshes settle into batches
    for (int i = 0; i < 60; ++i)
        step();
    bench::FrameTimes times;
    for (auto _ : state)
        times.time(step);
    const auto& s = platform.renderer().stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["meshes"] = s.meshes_drawn;
    state.counters["batches"] = s.batches_drawn;
    state.counters["draws"] = s.draw_calls;
    state.counters["culled"] = s.meshes_culled;
    bench::report_median(state, times, empty);
    set_current_world(nullptr);
    set_clock(nullptr);
}
BENCHMARK(BM_BusyHarbourFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The HUD fixture (with its minimap) and a dense panel of 160 more widgets: nine-sliced buttons with labels,
// radial and horizontal fills, clipped sprites; the overlay camera draws them alone
void build_hud(World& world) {
    load_scene_file(world, std::string(TIDEHAUL_SOURCE_DIR) + "/tests/render/fixtures/hud_scene.json",
                    TIDEHAUL_CONTENT_DIR);
    world.find("Main Camera")->set_active(false);
    SceneObject* canvas = world.find("UI");
    for (int i = 0; i < 40; ++i) {
        Vec2 at(60.0f + static_cast<float>(i % 10) * 116.0f, 160.0f + static_cast<float>(i / 10) * 110.0f);
        auto place = [&](const std::string& name, Vec2 offset, Vec2 size) {
            SceneObject* o = world.create_object(name + std::to_string(i));
            o->transform().set_parent(&canvas->transform(), false);
            o->add_component<UiRect>()->set_fixed(Vec2(0), size, at + offset);
            return o;
        };
        SceneObject* button = place("Button", Vec2(0), Vec2(100, 44));
        button->add_component<Image>()->sprite = "rounded";
        button->add_component<Button>();
        SceneObject* label = place("Label", Vec2(0), Vec2(100, 44));
        auto* text = label->add_component<Text>();
        text->text = "Item " + std::to_string(i);
        text->font_size = 18;
        text->alignment = TextAlignment::MiddleCenter;
        auto* ring = place("Ring", Vec2(-20, 50), Vec2(40, 40))->add_component<Image>();
        ring->sprite = "circle";
        ring->fill_method = FillMethod::Radial;
        ring->set_fill_amount(static_cast<float>(i % 8) / 8.0f + 0.06f);
        auto* bar = place("Bar", Vec2(30, 50), Vec2(60, 12))->add_component<Image>();
        bar->sprite = "bar";
        bar->fill_method = FillMethod::Horizontal;
        bar->set_fill_amount(static_cast<float>(i % 5) / 5.0f + 0.1f);
        auto* clipped = place("Clip", Vec2(30, 70), Vec2(60, 12))->add_component<ClippedSprite>();
        clipped->sprite_id = 10;
        clipped->set_clip_rect(Vec4(0, 0, static_cast<float>(i % 4) / 4.0f + 0.2f, 1));
    }
}

// The UI pass alone, on the GPU
void BM_HudFrame(benchmark::State& state) {
    log::set_stderr_enabled(false);
    register_types();
    DesktopPlatform platform;
    if (!open(platform, state)) return;
    World world;
    set_current_world(&world);
    Clock clock;
    set_clock(&clock);
    build_hud(world);
    auto step = [&] { simulate_and_draw(world, clock, platform); };
    for (int i = 0; i < 5; ++i)
        step();
    for (auto _ : state)
        step();
    const auto& s = platform.renderer().stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ui_triangles"] = s.ui_triangles;
    set_current_world(nullptr);
    set_clock(nullptr);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The UI pass's own work without a GPU: the same HUD's draw list, built from the widgets
void BM_HudDrawList(benchmark::State& state) {
    log::set_stderr_enabled(false);
    register_types();
    World world;
    set_current_world(&world);
    Clock clock;
    set_clock(&clock);
    build_hud(world);
    clock.begin_frame(1.0f / 60.0f);
    world.run_starts();
    UiFrame frame;
    size_t primitives = 0;
    for (auto _ : state)
        primitives = frame.build(world).primitives.size();
    state.counters["primitives"] = static_cast<double>(primitives);
    set_current_world(nullptr);
    set_clock(nullptr);
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

// Window, GL context, shaders, font, scene load and the first finished frame
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    log::set_stderr_enabled(false);
    register_types();
    for (auto _ : state) {
        DesktopPlatform platform;
        if (!open(platform, state)) return;
        World world;
        set_current_world(&world);
        Clock clock;
        set_clock(&clock);
        load_scene_file(world, std::string(TIDEHAUL_SOURCE_DIR) + "/tests/render/fixtures/hud_scene.json",
                        TIDEHAUL_CONTENT_DIR);
        clock.begin_frame(1.0f / 60.0f);
        world.run_starts();
        platform.render(world);
        platform.present();
        platform.renderer().finish();
        set_current_world(nullptr);
        set_clock(nullptr);
    }
}
// One iteration: later ones in the same process would find the atlas and the models already made
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace th

BENCHMARK_MAIN();
