#pragma once
// The miniature gameplay scene with the parking bar, and helpers to place the player's vehicle
#include "engine/ui/sprite.h"

#include "tests/game/game_fixture.h"

namespace th::test {

class MissionTest : public GameTest {
protected:
    Director start_level(int level) {
        store().set_int("Sound", 1);
        Director d = build_director(world(), level);
        frames(1);
        return d;
    }
    static std::vector<int> popups(const Director& d) { return d.director->active_popup_indices(); }
    // Places the object at a world position with a yaw
    static void put(SceneObject* o, const Vec3& at, float yaw) {
        o->transform().set_position(at);
        o->transform().set_euler_angles(Vec3(0.0f, yaw, 0.0f));
    }
};

} // namespace th::test
