// Costs of the kits' per-frame work and of the navigation build, on small scenes like the game's
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/kits/minimap/minimap.h"
#include "engine/kits/nav/navigation.h"
#include "engine/kits/particles/particle_emitter.h"
#include "engine/log/log.h"

namespace th {
namespace {

// One frame of a scene's effects: 20 emitters of 100 live particles each
void BM_ParticleFrame20x100(benchmark::State& state) {
    log::set_stderr_enabled(false);
    World world;
    std::vector<ParticleEmitter*> emitters;
    for (int i = 0; i < 20; ++i) {
        auto* e = world.create_object("Smoke" + std::to_string(i))->add_component<ParticleEmitter>();
        e->rate = 100.0f;
        e->max_particles = 100;
        e->lifetime = 1.0f;
        e->acceleration = Vec3(0, 0.5f, 0);
        e->drag = 0.2f;
        emitters.push_back(e);
    }
    for (int f = 0; f < 120; ++f) {
        for (auto* e : emitters)
            e->advance(1.0f / 60.0f);
    }
    for (auto _ : state) {
        for (auto* e : emitters)
            e->advance(1.0f / 60.0f);
        benchmark::DoNotOptimize(emitters.front()->particles().data());
    }
    state.counters["particles"] = static_cast<double>(emitters.size() * emitters.front()->alive_count());
}
BENCHMARK(BM_ParticleFrame20x100);

NavGeometry crate_yard() {
    NavGeometry g;
    g.add_plane(Mat4(1.0f), Vec3(0, 0, 0), Vec2(40, 40));
    for (int i = 0; i < 6; ++i) {
        // Staggered walls across the middle line, so a path across has to weave
        Mat4 m = glm::translate(Mat4(1.0f), Vec3(-12.0f + 5.0f * static_cast<float>(i), 1.0f, (i % 2) ? 3.0f : -3.0f));
        g.add_blocked_box(m, Vec3(0), Vec3(3, 2, 10));
    }
    return g;
}

// Scene-load cost of a 40 x 40 yard with six walls
void BM_NavMeshBuild(benchmark::State& state) {
    NavGeometry g = crate_yard();
    NavBuildSettings s;
    for (auto _ : state) {
        NavMesh mesh;
        std::string error;
        bool ok = mesh.build(g, s, error);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// What a follower pays each frame it re-plans: one path across the yard, round the walls
void BM_NavPathAcrossYard(benchmark::State& state) {
    NavMesh mesh;
    std::string error;
    if (!mesh.build(crate_yard(), NavBuildSettings{}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Vec3> corners;
    for (auto _ : state) {
        auto r = mesh.find_path(Vec3(-18, 0, 0), Vec3(18, 0, 0), 2.0f, corners);
        benchmark::DoNotOptimize(r);
    }
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_NavPathAcrossYard);

// One frame of a looping clip with three tracks of position, rotation and scale
void BM_AnimationFrame(benchmark::State& state) {
    log::set_stderr_enabled(false);
    World world;
    SceneObject* o = world.create_object("Prop");
    AnimationClip clip;
    clip.name = "Idle";
    clip.wrap = WrapMode::Loop;
    for (int i = 0; i < 3; ++i) {
        std::string child = "Part" + std::to_string(i);
        world.create_object(child, &o->transform());
        AnimationTrack t;
        t.path = child;
        for (int k = 0; k <= 8; ++k) {
            float time = 0.25f * static_cast<float>(k);
            t.position.push_back({time, Vec3(0, 0.1f * static_cast<float>(k % 3), 0)});
            t.rotation.push_back({time, Vec3(0, 45.0f * static_cast<float>(k), 0)});
            t.scale.push_back({time, Vec3(1.0f + 0.05f * static_cast<float>(k % 2))});
        }
        clip.tracks.push_back(t);
    }
    auto* anim = o->add_component<Animation>();
    anim->clips.push_back(clip);
    anim->play("Idle");
    for (auto _ : state)
        anim->advance(1.0f / 60.0f);
}
BENCHMARK(BM_AnimationFrame);

// The renderer's per-frame query with 60 icons on the map
void BM_MinimapEntries60(benchmark::State& state) {
    World world;
    auto* map = world.create_object("map")->add_component<Minimap>();
    SceneObject* player = world.create_object("Player");
    map->set_target(&player->transform());
    for (int i = 0; i < 60; ++i) {
        SceneObject* o = world.create_object("Icon" + std::to_string(i));
        o->transform().set_position(
            Vec3(static_cast<float>(i * 7 % 150) - 75.0f, 0, static_cast<float>(i * 13 % 150) - 75.0f));
        o->add_component<MapIcon>();
    }
    for (auto _ : state) {
        auto entries = map->entries();
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_MinimapEntries60);

} // namespace
} // namespace th

BENCHMARK_MAIN();
