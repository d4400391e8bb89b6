// Cost of one frame of the tween service with many tweens running
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/tween/tween_service.h"

namespace th {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Scene {
    explicit Scene(int objects) {
        log::set_stderr_enabled(false);
        world.add_listener(&service);
        for (int i = 0; i < objects; ++i) {
            SceneObject* o = world.create_object("o" + std::to_string(i));
            o->transform().set_local_position(Vec3(static_cast<float>(i), 0.0f, 0.0f));
            all.push_back(o);
        }
    }
    // Declared before the world: the world goes first and drops its listeners
    TweenService service;
    World world;
    std::vector<SceneObject*> all;
};

// Looping tweens never end, so every frame does the same work
TweenRequest looping_move(int i) {
    return {.z = 100.0f + static_cast<float>(i % 7), .duration = 5.0f, .loop = Loop::PingPong, .local = true};
}

void BM_AdvanceMoveTweens(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (size_t i = 0; i < scene.all.size(); ++i) {
        scene.service.move(*scene.all[i], looping_move(static_cast<int>(i)));
    }
    for (auto _ : state) {
        scene.service.advance(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceMoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Move, rotate and scale in turn, an eased curve, and a quarter of the moves in world space
void BM_AdvanceMixedTweens(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (size_t i = 0; i < scene.all.size(); ++i) {
        SceneObject& o = *scene.all[i];
        switch (i % 3) {
        case 0: {
            TweenRequest r = looping_move(static_cast<int>(i));
            r.ease = Ease::InOutCubic;
            r.local = i % 4 != 0;
            scene.service.move(o, r);
            break;
        }
        case 1: scene.service.rotate(o, {.z = -1080.0f, .speed = 100.0f, .loop = Loop::Loop, .local = true}); break;
        default:
            scene.service.scale(
                o, TweenRequest{.duration = 1.0f, .ease = Ease::OutElastic, .loop = Loop::PingPong}.to(Vec3(2.0f)));
            break;
        }
    }
    for (auto _ : state) {
        scene.service.advance(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceMixedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Movers that re-issue their identical request every frame, then the frame's step
void BM_ReissueAndAdvance(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::vector<TweenRequest> requests;
    for (size_t i = 0; i < scene.all.size(); ++i) {
        requests.push_back(looping_move(static_cast<int>(i)));
        scene.service.move(*scene.all[i], requests.back());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < scene.all.size(); ++i) {
            benchmark::DoNotOptimize(scene.service.move(*scene.all[i], requests[i]));
        }
        scene.service.advance(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReissueAndAdvance)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace th
