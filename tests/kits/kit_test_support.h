#pragma once
// A world with its clock and scheduler, stepped frame by frame like the engine loop, and a behaviour
// that records the methods called on it by name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/kits/kit_types.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

namespace th::kit_test {

// Records each call by name, with the scaled time it came at
class Recorder : public Behaviour {
public:
    struct Call {
        std::string method;
        float time;
        MethodArg arg;
    };
    std::vector<Call> calls;
    // Optional reaction run inside a call (to test handlers that change the caller)
    std::function<void(const std::string&)> on_call;

    int count(const std::string& method) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.method == method;
        return n;
    }
    void record(const std::string& m, MethodArg a = {}) {
        calls.push_back({m, clock().time(), std::move(a)});
        if (on_call) on_call(m);
    }
    void ping() { record("ping"); }
    void pong() { record("pong"); }
    void level(int n) { record("level", n); }

    static void describe(TypeInfo<Recorder>& t) {
        t.method("ping", &Recorder::ping);
        t.method("pong", &Recorder::pong);
        t.method("level", &Recorder::level);
    }
};

inline void register_test_types() {
    register_core_types(registry());
    register_kit_types(registry());
    if (!registry().find("Recorder")) registry().add<Recorder>("Recorder");
}

class KitTest : public ::testing::Test {
protected:
    KitTest() : scheduler_(clock_) {
        register_test_types();
        set_clock(&clock_);
        set_scheduler(&scheduler_);
        set_current_world(&world_);
        world_.add_listener(&scheduler_);
    }
    ~KitTest() override {
        world_.remove_listener(&scheduler_);
        set_scheduler(nullptr);
        set_clock(nullptr);
        set_current_world(nullptr);
    }

    // One engine frame of `dt` seconds (no physics; tweens when a test made a service)
    void frame(float dt = 1.0f / 60.0f) {
        clock_.begin_frame(dt);
        world_.run_starts();
        world_.run_updates();
        scheduler_.advance();
        if (TweenService* t = tweens_if_any()) t->advance(clock_.delta_time());
        world_.run_late_updates();
        world_.end_frame(clock_.time());
    }
    void run_for(float seconds, float dt = 1.0f / 60.0f) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i)
            frame(dt);
    }

    // Loads scene text into the world; the faults come back for checking
    std::vector<std::string> load(const std::string& text) {
        SceneLoadResult r = load_scene_text(world_, text, "test.json", "");
        EXPECT_TRUE(r.ok);
        return r.faults;
    }
    // A captured log line containing `part`
    static bool logged(const log::Capture& cap, const std::string& part) {
        for (const auto& l : cap.lines()) {
            if (l.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    static bool any_contains(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    Clock clock_;
    World world_;
    Scheduler scheduler_;
};

} // namespace th::kit_test
