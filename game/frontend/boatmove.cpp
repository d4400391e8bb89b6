/*
 * Turns each waypoint call into arrive with a fixed level number, and arrive acts just for the
 * level GameManager holds as current. The ship can therefore pass earlier harbours without
 * stopping or changing a button. At its goal the mover is paused, then lock markers are hidden and
 * buttons enabled from that level downward.
 */
#include "game/frontend/boatmove.h"

#include "engine/core/registry.h"
#include "engine/kits/path/path_mover.h"
#include "engine/log/log.h"
#include "engine/ui/sprite_button.h"

#include "game/frontend/front_end.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void boatmove::describe(TypeInfo<boatmove>& t) {
    t.field("boat", &boatmove::boat);
    t.field("levels", &boatmove::levels); // 12: the buttons of levels 2..12, then level 1
    t.field("locked", &boatmove::locked); // 11 markers: levels 2..12

    t.method("second", &boatmove::second);
    t.method("third", &boatmove::third);
    t.method("four", &boatmove::four);
    t.method("five", &boatmove::five);
    t.method("six", &boatmove::six);
    t.method("eight", &boatmove::eight);
    t.method("nine", &boatmove::nine);
    t.method("ten", &boatmove::ten);
    t.method("elaven", &boatmove::elaven);
    t.method("thirteen", &boatmove::thirteen);
    t.method("fiveteen", &boatmove::fiveteen);
}

void boatmove::arrive(int N) {
    if (GameManager::Instance().i_CurrentLevel != N) return;
    if (auto* mover = checked::component<PathMover>(*this, checked::object(*this, &boatmove::boat))) mover->pause(0.0f);
    // Marker m - 2 belongs to level m, so N = 5 checks markers 3 down to 0; level 1 has no marker.
    for (int m = N; m >= 2; --m) {
        if (!front_end::level_locked(m)) checked::set_active(*this, &boatmove::locked, m - 2, false);
    }
    auto clickable = [this](int element) {
        if (auto* b = checked::component<SpriteButton>(*this, checked::entry(*this, &boatmove::levels, element)))
            b->set_enabled(true);
    };
    // Element N - 2 is level N's button. For N = 5 that is element 3, the loop below enables 2, 1
    // and 0 for levels 4 to 2, and element 11 is level 1.
    SceneObject* current = checked::entry(*this, &boatmove::levels, N - 2);
    if (auto* pulse = checked::component<ButtonPulse>(*this, current)) pulse->set_enabled(true);
    clickable(N - 2);
    for (int e = N - 3; e >= 0; --e)
        clickable(e);
    clickable(11);
}

void boatmove::second() {
    arrive(2);
}
void boatmove::third() {
    if (GameManager::Instance().i_CurrentLevel == 3) log::debug("okkof");
    arrive(3);
}
void boatmove::four() {
    arrive(4);
}
void boatmove::five() {
    arrive(5);
}
void boatmove::six() {
    arrive(6);
}
// From here on the number in the method name is not the level: this one passes 7, and fiveteen
// passes 12.
void boatmove::eight() {
    arrive(7);
}
void boatmove::nine() {
    arrive(8);
}
void boatmove::ten() {
    arrive(9);
}
void boatmove::elaven() {
    arrive(10);
}
void boatmove::thirteen() {
    arrive(11);
}
void boatmove::fiveteen() {
    arrive(12);
}

} // namespace th
