#pragma once
// Test harness for the object model and the scheduler: a World, a Clock and a Scheduler wired together and
// installed as the current ones, a frame runner that calls them in the engine loop's order, and a probe
// behaviour that writes every hook it receives as "hook:ObjectName" into a shared log.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"
#include "engine/time/scheduler.h"

#ifndef TIDEHAUL_FIXTURES_DIR
#error "tests need TIDEHAUL_FIXTURES_DIR (the tests/fixtures folder)"
#endif

namespace th::test {

inline std::string fixture_path(const std::string& relative) {
    return std::string(TIDEHAUL_FIXTURES_DIR) + "/" + relative;
}

// Every hook of every probe, in call order. Actions keyed "hook:ObjectName" run right after that entry is
// written, so a test can make one object do something in the middle of a lifecycle step.
struct HookLog {
    std::vector<std::string> entries;
    std::unordered_map<std::string, std::function<void()>> actions;

    void record(const std::string& entry) {
        entries.push_back(entry);
        if (auto it = actions.find(entry); it != actions.end()) {
            // Copy first: the action may replace itself
            auto action = it->second;
            action();
        }
    }
    // Entries whose hook is one of `hooks` (the part before the colon), in order
    std::vector<std::string> only(const std::vector<std::string>& hooks) const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            std::string hook = e.substr(0, e.find(':'));
            for (const auto& h : hooks) {
                if (hook == h) {
                    out.push_back(e);
                    break;
                }
            }
        }
        return out;
    }
    int count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : entries)
            n += e == entry;
        return n;
    }
    void clear() { entries.clear(); }
};

HookLog& hook_log();

// Records every lifecycle hook; carries one field of each kind the loader and the copier handle
class Probe : public Behaviour {
public:
    Ref<SceneObject> target;
    Ref<Probe> peer;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> targets;
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    std::string label;
    Vec3 offset{0, 0, 0};
    Color tint;

    // Filled by methods called by name
    int pings = 0;
    int last_int = 0;
    std::string last_string;

    void awake() override { record("awake"); }
    void on_enable() override { record("on_enable"); }
    void start() override { record("start"); }
    void update() override { record("update"); }
    void fixed_update() override { record("fixed_update"); }
    void late_update() override { record("late_update"); }
    void on_disable() override { record("on_disable"); }
    void on_destroy() override { record("on_destroy"); }
    void on_scene_loaded(Scene& scene) override { record("on_scene_loaded(" + scene.name() + ")"); }

    void ping() {
        ++pings;
        record("ping");
    }
    void ping_int(int v) {
        last_int = v;
        record("ping_int(" + std::to_string(v) + ")");
    }
    void ping_string(std::string s) {
        last_string = s;
        record("ping_string(" + s + ")");
    }
    // Writes "blink:N" once a frame for three frames
    Routine blink();

    void record(const std::string& hook) { hook_log().record(hook + ":" + object().name()); }

    static void describe(TypeInfo<Probe>& t);
};

// A behaviour without any of the probe's methods (send_message must skip it)
class Mute : public Behaviour {
public:
    int value = 0;
    static void describe(TypeInfo<Mute>& t) { t.field("value", &Mute::value); }
};

// A second receiver of "ping", so a message has two takers on one object
class Echo : public Behaviour {
public:
    int pings = 0;
    void ping() {
        ++pings;
        hook_log().record("echo:" + object().name());
    }
    static void describe(TypeInfo<Echo>& t) { t.method("ping", &Echo::ping); }
};

void register_test_types();

// Builds World + Clock + Scheduler, installs them as the current ones, and runs frames in engine order:
// fixed steps while due, starts, updates, scheduler, late updates, end of frame.
class Engine {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void frame(float dt = kFrame);
    void frames(int n, float dt = kFrame);
    // Frames of `dt` until `seconds` of unscaled time have passed
    void run_for(float seconds, float dt = kFrame);

    // Loads a scene from tests/fixtures at once; true when it read cleanly. Build-list scenes load through
    // the same loader (paths relative to tests/fixtures); faults of every load collect in `load_faults`.
    bool load_fixture(const std::string& relative);
    std::vector<std::string> load_faults;

    World world;
    Clock clock;
    Scheduler scheduler{clock};
    // Runs inside each frame right after the updates (game code that reacts to this frame)
    std::function<void()> after_updates;
};

// An object with a probe, for tests that build their world in code
Probe* add_probe(World& world, const std::string& name, Transform* parent = nullptr);

} // namespace th::test
