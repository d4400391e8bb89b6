#pragma once
// A small world with a clock and a tween service, stepped by hand the way the engine loop does it:
// the frame's own actions (update phase), then tweens, then end-of-frame removals.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/tween/colour_target.h"
#include "engine/tween/tween_service.h"

namespace th::test {

// Every completion call lands here as "method:object", in the order received
inline std::vector<std::string>& received_calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Receives completion methods by name
class CallRecorder : public Behaviour {
public:
    static void describe(TypeInfo<CallRecorder>& t) {
        t.method("arrived", &CallRecorder::arrived);
        t.method("other", &CallRecorder::other);
    }
    void arrived() { received_calls().push_back("arrived:" + object().name()); }
    void other() { received_calls().push_back("other:" + object().name()); }
};

// A component with a colour, as a UI image is
class Swatch : public Component, public ColourTarget {
public:
    Color colour{1, 1, 1, 1};
    Color tween_colour() const override { return colour; }
    void set_tween_colour(const Color& c) override { colour = c; }
};

inline void register_test_types() {
    if (!registry().find("TweenTestRecorder")) {
        registry().add<CallRecorder>("TweenTestRecorder");
    }
}

// Capture::contains wants the whole line; most checks here only need the telling part of it
inline bool logged(const log::Capture& capture, const std::string& fragment) {
    for (const auto& line : capture.lines()) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Degrees between two orientations
inline float angle_between(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_types();
        received_calls().clear();
        // Some cases step in long frames on purpose
        clock.maximum_delta_time = 1.0f;
        set_clock(&clock);
        set_current_world(&world);
        set_tweens(&service);
        world.add_listener(&service);
    }
    void TearDown() override {
        set_tweens(nullptr);
        set_clock(nullptr);
        set_current_world(nullptr);
    }

    SceneObject& make(const std::string& name, const Vec3& position = Vec3(0.0f)) {
        SceneObject* o = world.create_object(name);
        o->transform().set_local_position(position);
        return *o;
    }

    // One frame: clock, the frame's own action, tween step, removals
    void frame(float dt, const std::function<void()>& action = {}) {
        clock.begin_frame(dt);
        if (action) {
            action();
        }
        service.advance(clock.delta_time());
        world.end_frame(clock.time());
    }
    void run(float seconds, float dt, const std::function<void()>& action = {}) {
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            frame(dt, action);
        }
    }

    // Declared before the world: the world goes first and drops its listeners
    TweenService service;
    Clock clock;
    World world;
};

} // namespace th::test
