/*
 * Runs the chart from opening to loading. start shows the ship, enables buttons for the unlocked
 * levels and lets place_ship set the ship going. select then stores an open level in levelselect,
 * Play copies it to GameManager, and wait begins the background load 0.1 s later. update moves the
 * loading bar only once wait has set isok. The arrow methods keep their own counters i, a and
 * level, which do not feed the chosen level.
 */
#include "game/frontend/levelselection.h"

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/path/path_mover.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_button.h"

#include "game/frontend/front_end.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

namespace {

struct ShipPlace {
    Vec3 position;
    Vec3 euler;
    int start_waypoint; // -1: the designer's value
};

// Where the ship waits for level L (the previous level's harbour) and the waypoint it heads for first
const ShipPlace* ship_place(int L) {
    // Entry L - 1 serves level L. Levels 1 and 2 share a place and keep the mover's own start
    // index, while level 8 heads for waypoint 8 and level 12 for 14, so the index cannot be worked
    // out from the level.
    static const ShipPlace places[12] = {
        {{0.08f, 0.0f, 0.032f}, {0.0f, -90.0f, -16.7f}, -1},
        {{0.08f, 0.0f, 0.032f}, {0.0f, -90.0f, -16.7f}, -1},
        {{0.109f, 0.0114f, -0.3094f}, {0.0f, -151.872f, 16.211f}, 2},
        {{-0.3f, 0.0114f, -0.876f}, {-0.033f, -136.127f, 15.8f}, 3},
        {{-0.691f, 0.0114f, -1.244f}, {0.0f, -157.189f, 16.554f}, 4},
        {{-0.535f, 0.0114f, -1.705f}, {-0.05f, -246.078f, 16.05f}, 5},
        {{-0.111f, 0.011f, -1.583f}, {-0.05f, 68.16f, 15.53f}, 6},
        {{0.402f, 0.0114f, -1.541f}, {-0.064f, 56.772f, 15.023f}, 8},
        {{0.6087f, 0.0114f, -1.125f}, {0.0f, 52.398f, 14.295f}, 9},
        {{1.0859f, 0.0114f, -1.017f}, {-0.04f, -258.0f, 14.0f}, 10},
        {{1.6653f, 0.0114f, -1.361f}, {0.0f, -234.55f, 13.67f}, 11},
        {{1.3f, 0.0114f, -2.12f}, {0.0f, -106.3f, 13.27f}, 14},
    };
    // Null makes place_ship leave the ship, picture and route alone for a level outside 1..12.
    return L >= 1 && L <= 12 ? &places[L - 1] : nullptr;
}

} // namespace

void levelselection::describe(TypeInfo<levelselection>& t) {
    t.field("next", &levelselection::next);
    t.field("back", &levelselection::back);
    t.field("play1", &levelselection::play1);
    t.field("storybg", &levelselection::storybg);
    t.field("ship", &levelselection::ship); // a child of the chart, with a PathMover (disabled)
    t.field("path", &levelselection::path);
    t.field("levels", &levelselection::levels); // 12 sprite buttons with a ButtonPulse, level order
    t.field("levelselect", &levelselection::levelselect);
    t.field("locked", &levelselection::locked); // 11 markers: levels 2..12
    t.field("loading", &levelselection::loading);
    t.field("bg", &levelselection::bg);
    t.field("sele", &levelselection::sele);
    t.field("filling", &levelselection::filling); // a ClippedSprite

    t.method("select", &levelselection::select);
    t.method("Play", &levelselection::Play);
    t.method("backlevl", &levelselection::backlevl);
    t.method("next1", &levelselection::next1);
    t.method("back1", &levelselection::back1);
    t.method("stop", &levelselection::stop);
    t.method("stop1", &levelselection::stop1);
    t.method("stop2", &levelselection::stop2);
    t.method("starting", &levelselection::starting);
    t.method("wait", &levelselection::wait);
}

namespace {
void set_clickable(const Component& who, SceneObject* button, bool on) {
    if (auto* b = checked::component<SpriteButton>(who, button)) b->set_enabled(on);
}
void set_pulse(const Component& who, SceneObject* button, bool on) {
    if (auto* p = checked::component<ButtonPulse>(who, button)) p->set_enabled(on);
}
void set_story_sprite(const Component& who, SceneObject* story, int id) {
    if (auto* s = checked::component<Sprite>(who, story)) s->set_sprite(id);
}
} // namespace

void levelselection::start() {
    checked::set_active(*this, &levelselection::ship, true);
    isok = false;
    AudioListener::set_pause(false);

    for (int k = 2; k <= 12; ++k) {
        if (front_end::level_locked(k)) continue;
        checked::set_active(*this, &levelselection::locked, k - 2, false);
        // Elements 0..last are enabled: k = 2 gives 0..1, k = 5 gives 0..5 and k = 12 stops at 11,
        // the last button. For k from 3 to 11 this takes in the button of level k + 1; select
        // tests the lock flag itself before it accepts a level.
        int last = k == 2 ? 1 : (k == 12 ? 11 : k);
        for (int e = 0; e <= last; ++e)
            set_clickable(*this, checked::entry(*this, &levelselection::levels, e), true);
        set_pulse(*this, checked::entry(*this, &levelselection::levels, k - 1), true);
    }
    place_ship(GameManager::Instance().i_CurrentLevel);
}

void levelselection::place_ship(int L) {
    const ShipPlace* place = ship_place(L);
    if (!place) return;
    SceneObject* story = checked::object(*this, &levelselection::storybg);
    set_story_sprite(*this, story, L - 1);
    SceneObject* marker = checked::object(*this, &levelselection::ship);
    if (marker) {
        marker->transform().set_local_position(place->position);
        marker->transform().set_local_euler_angles(place->euler);
    }
    // Level 1 has no voyage: the mover is left as it was and the route is hidden. Its button is
    // enabled here because the loop in start looks only at the flags of levels 2 to 12.
    if (L == 1) {
        SceneObject* first = checked::entry(*this, &levelselection::levels, 0);
        set_clickable(*this, first, true);
        set_pulse(*this, first, true);
        checked::set_active(*this, &levelselection::path, false);
        return;
    }
    auto* mover = checked::component<PathMover>(*this, marker);
    if (!mover) return;
    // The start index and start_on_enable are set before the mover is enabled, so that both are in
    // place when it begins.
    if (place->start_waypoint >= 0) mover->start_index = place->start_waypoint;
    mover->start_on_enable = true;
    mover->set_enabled(true);
}

void levelselection::update() {
    front_end::keep_landscape_left();
    if (!isok) return;
    SceneObject* bar_object = checked::object(*this, &levelselection::filling);
    if (auto* clip = checked::component<ClippedSprite>(*this, bar_object)) {
        // A missing or finished load counts as full; otherwise a progress of 0.4 shows 40 percent
        // of the bar's width.
        float p = !bar || bar->done ? 1.0f : bar->progress;
        clip->set_clip_rect(Vec4(0.0f, 0.0f, p, 1.0f));
    }
}

void levelselection::select(int pNum) {
    // A locked choice hides the play button but leaves levelselect and the story picture as they
    // were.
    if (front_end::level_locked(pNum)) {
        checked::set_active(*this, &levelselection::play1, false);
        return;
    }
    checked::set_active(*this, &levelselection::play1, true);
    levelselect = pNum;
    log::debug(std::to_string(pNum));
    if (pNum >= 1 && pNum <= 12) set_story_sprite(*this, checked::object(*this, &levelselection::storybg), pNum - 1);
}

void levelselection::Play() {
    GameManager::Instance().i_CurrentLevel = levelselect;
    log::debug(std::to_string(levelselect));
    checked::set_scale(*this, &levelselection::play1, Vec3(0.0f));
    checked::set_scale(*this, &levelselection::bg, Vec3(0.0f));
    // The level buttons are switched off before the delay, so they take no further choice while
    // the load is pending.
    for (int e = 0; e < 12; ++e)
        set_clickable(*this, checked::entry(*this, &levelselection::levels, e), false);
    checked::set_active(*this, &levelselection::ship, false);
    checked::set_active(*this, &levelselection::loading, true);
    invoke(*this, "wait", 0.1f);
}

void levelselection::wait() {
    GameManager::Instance().i_CurrentLevel = levelselect;
    bar = world().load_scene_async(2);
    isok = true;
}

void levelselection::backlevl() {
    world().load_scene(0);
}

// i moves on every call, while level and a follow only for old values 0 to 13. The first call
// gives i = 1, level = 2 and a = 1.
void levelselection::next1() {
    int old = i;
    i = old + 1;
    if (old >= 0 && old <= 13) {
        level = old + 2;
        a += 1;
    }
}

// level takes the value i has before the step down: after two next1 calls i = 2, level = 3 and a =
// 2, and one back1 gives i = 1 and level = 2. a counts forward steps and is not lowered here, so
// it is 0 only until the first of them, and i then stays put.
void levelselection::back1() {
    if (i >= 1 && i <= 14) {
        level = i;
        if (i == 1) log::debug("ok");
        // Both arrows stay hidden until stop, stop1 or stop2 shows them again, except that the
        // next arrow returns at once when a is 7.
        checked::set_active(*this, &levelselection::next, false);
        checked::set_active(*this, &levelselection::back, false);
    }
    if (a == 7) {
        log::debug("aya");
        checked::set_active(*this, &levelselection::next, true);
    }
    if (a != 0) {
        int old = i;
        i = old - 1;
        if (old == 2) log::debug("dc1");
        if (old == 1) log::debug("dc");
    }
}

void levelselection::stop() {
    checked::set_active(*this, &levelselection::next, true);
    checked::set_active(*this, &levelselection::back, true);
}

void levelselection::stop1() {
    checked::set_active(*this, &levelselection::next, true);
}

void levelselection::stop2() {
    checked::set_active(*this, &levelselection::back, true);
}

void levelselection::starting() {}

} // namespace th
