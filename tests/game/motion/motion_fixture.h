#pragma once
// Small fixtures for the moving scenery, the bikes and the visual behaviours: one object at a time on the
// headless engine of the game tests.
#include <functional>
#include <string>
#include <string_view>

#include "tests/game/game_fixture.h"

namespace th::test {

class MotionTest : public GameTest {
protected:
    // An object with a behaviour whose fields `setup` fills before its creation step runs
    template <class T>
    T* place(const std::string& name, const std::function<void(T&)>& setup = {}, SceneObject* parent = nullptr) {
        world().begin_batch();
        SceneObject* o = make(name, parent);
        T* b = o->add_component<T>();
        if (setup) setup(*b);
        world().end_batch();
        return b;
    }
    // Some captured line holds `part`
    bool logged(std::string_view part) const {
        for (const auto& line : logs_.lines()) {
            if (line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    // Seconds of 1/60 s frames until `done` holds, or -1 after `limit`
    float seconds_until(const std::function<bool()>& done, float limit) { return run_until(done, limit); }
};

} // namespace th::test
