#include "game/missions/check_distance.h"

#include <iterator>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/ui/sprite.h"

#include "game/missions/outcome_step.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"

namespace th {

namespace {

const Vec3 kZero{0.0f, 0.0f, 0.0f};
const Vec3 kOne{1.0f, 1.0f, 1.0f};

// What a full bar does on each level: the first row of the level whose stage matches and whose latch is
// still clear runs, and sets its latch.
struct StopRow {
    int level;
    int count; // the stage counter it needs; 0 for any
    bool checkDistance::*latch;
    int hide_point = -1;          // a stop marker hidden
    bool hide_level_root = false; // the level root and the player hidden (the vault scene plays instead)
    int show_anim = -1;           // a cut-scene prop shown (its default clip plays as it appears)
    int play_anim = -1;           // a prop whose default clip is played (shown or not)
    float bonus = 0.0f;           // seconds added to the countdown
    const char* next = "wait";    // what follows
    float delay = 0.0f;           // after this many seconds; 0: at once
};

const StopRow kStopRows[] = {
    {.level = 1, .count = 0, .latch = &checkDistance::check1, .hide_point = 0, .bonus = 2.0f},
    {.level = 2, .count = 0, .latch = &checkDistance::check1, .bonus = 2.0f},
    {.level = 3, .count = 0, .latch = &checkDistance::check1, .bonus = 2.0f, .next = "free", .delay = 1.0f},
    {.level = 4, .count = 0, .latch = &checkDistance::check1, .bonus = 2.0f},
    {.level = 5,
     .count = 0,
     .latch = &checkDistance::check1,
     .hide_point = 1,
     .hide_level_root = true,
     .show_anim = 0,
     .bonus = 2.0f,
     .next = "free1",
     .delay = 0.5f},
    {.level = 6,
     .count = 0,
     .latch = &checkDistance::check1,
     .hide_point = 0,
     .show_anim = 0,
     .bonus = 2.0f,
     .next = "free2",
     .delay = 0.5f},
    {.level = 7, .count = 0, .latch = &checkDistance::check1, .hide_point = 0, .bonus = 2.0f},
    {.level = 8, .count = 1, .latch = &checkDistance::check1, .show_anim = 5, .play_anim = 5, .bonus = 3.0f,
     .next = "unhide", .delay = 2.0f},
    {.level = 8, .count = 2, .latch = &checkDistance::check2, .show_anim = 6, .play_anim = 6, .bonus = 3.0f,
     .next = "unhide", .delay = 2.0f},
    {.level = 8, .count = 3, .latch = &checkDistance::check3, .show_anim = 7, .play_anim = 7, .bonus = 3.0f,
     .next = "wait", .delay = 1.5f},
    {.level = 9, .count = 1, .latch = &checkDistance::check1, .play_anim = 5, .bonus = 5.0f, .next = "unhide",
     .delay = 3.0f},
    {.level = 9, .count = 2, .latch = &checkDistance::check2, .play_anim = 6, .bonus = 5.0f, .next = "unhide",
     .delay = 3.0f},
    {.level = 9, .count = 3, .latch = &checkDistance::check3, .play_anim = 7, .bonus = 3.0f, .next = "wait",
     .delay = 1.5f},
    {.level = 10, .count = 1, .latch = &checkDistance::check1, .show_anim = 1, .play_anim = 1, .bonus = 4.0f,
     .next = "unhide", .delay = 2.0f},
    {.level = 10, .count = 2, .latch = &checkDistance::check2, .show_anim = 2, .play_anim = 2, .bonus = 5.0f,
     .next = "wait", .delay = 0.75f},
};

// How unhide() moves on to the next stop: the first row of the level whose stage matches runs.
struct NextStopRow {
    int level;
    int when_count; // the stage counter it needs; 0 for any
    int new_count;
    int show_group;
    int show_point;
    int hide_group;
    int hide_anim = -1;
};

const NextStopRow kNextStopRows[] = {
    {.level = 4, .when_count = 0, .new_count = 2, .show_group = 1, .show_point = 1, .hide_group = 0},
    {.level = 5, .when_count = 0, .new_count = 2, .show_group = 3, .show_point = 3, .hide_group = 2},
    {.level = 6, .when_count = 0, .new_count = 2, .show_group = 5, .show_point = 5, .hide_group = 4, .hide_anim = 7},
    {.level = 7, .when_count = 1, .new_count = 2, .show_group = 3, .show_point = 3, .hide_group = 2},
    {.level = 7, .when_count = 0, .new_count = 3, .show_group = 4, .show_point = 4, .hide_group = 3},
    {.level = 8, .when_count = 1, .new_count = 2, .show_group = 3, .show_point = 3, .hide_group = 2, .hide_anim = 5},
    {.level = 8, .when_count = 0, .new_count = 3, .show_group = 4, .show_point = 4, .hide_group = 3, .hide_anim = 6},
    {.level = 9, .when_count = 1, .new_count = 2, .show_group = 3, .show_point = 3, .hide_group = 2},
    {.level = 9, .when_count = 0, .new_count = 3, .show_group = 4, .show_point = 4, .hide_group = 3},
    {.level = 10, .when_count = 0, .new_count = 2, .show_group = 1, .show_point = 1, .hide_group = 0, .hide_anim = 1},
};

} // namespace

void checkDistance::describe(TypeInfo<checkDistance>& t) {
    t.field("speed", &checkDistance::speed); // reset to 1.25 at creation
    t.field("bar", &checkDistance::bar);
    t.field("filling", &checkDistance::filling);
    t.field("player", &checkDistance::player);
    t.field("map", &checkDistance::map);
    t.field("camers", &checkDistance::camers);
    t.field("anim", &checkDistance::anim);
    t.field("points", &checkDistance::points);
    t.field("controls", &checkDistance::controls);

    t.method("hide", &checkDistance::hide);
    t.method("unhide", &checkDistance::unhide);
    t.method("free", &checkDistance::free);
    t.method("free1", &checkDistance::free1);
    t.method("free2", &checkDistance::free2);
    t.method("wait", &checkDistance::wait);
    t.method("complete", &checkDistance::complete);
    t.method("wait1", &checkDistance::wait1);
    t.method("wait2", &checkDistance::wait2);
    t.method("showChart", &checkDistance::showChart);
}

void checkDistance::awake() {
    speed = kFillRate;
    check1 = false;
    check2 = false;
    check3 = false;
}

// -- The parking test -------------------------------------------------------------------------------

float checkDistance::fill_height() const {
    return clip_.w;
}

float checkDistance::fill_width() const {
    return clip_.z;
}

void checkDistance::set_clip(float x_extent, float y_extent) {
    clip_ = Vec4(0.0f, 0.0f, x_extent, y_extent);
    if (SceneObject* f = filling.get()) {
        if (auto* sprite = f->get_component<ClippedSprite>()) sprite->set_clip_rect(clip_);
    }
}

void checkDistance::show_bar(bool on) {
    if (SceneObject* b = bar.get()) b->set_active(on);
}

bool checkDistance::bar_shown() const {
    SceneObject* b = bar.get();
    return b && b->active_self();
}

bool checkDistance::fill_pass(float low, float high, bool sideways) {
    GameManager& gm = GameManager::Instance();
    float dt = clock().delta_time();
    auto clip = [this, sideways](float extent) {
        if (sideways) {
            set_clip(extent, 1.0f);
        } else {
            set_clip(1.0f, extent);
        }
    };
    gm.gamewin = true;
    show_bar(true);
    if (increse < 0.5f) {
        increse += dt * speed;
        clip(increse);
    }
    if (y_euler >= low && y_euler <= high) {
        gm.gamewin = true;
        show_bar(true);
        increse += dt * speed;
        clip(increse * 0.5f);
    } else {
        gm.gamewin = false;
        show_bar(false);
    }
    if (!bar_shown()) {
        if (sideways) log::debug("not lined up with the bay");
        show_bar(false);
        increse = 0.0f;
        return false;
    }
    if ((sideways ? fill_width() : fill_height()) < 1.0f) return false;
    gm.gamewin = true;
    checked::set_kinematic(*this, checked::object(*this, &checkDistance::player), true);
    return true;
}

void checkDistance::update() {
    SceneObject* p = player.get();
    if (!p) {
        if (!warned_no_player_) {
            warned_no_player_ = true;
            checked::report_missing(*this, "player");
        }
        return;
    }
    GameManager& gm = GameManager::Instance();
    zDist = glm::distance(p->transform().position(), transform().position());
    y_euler = p->transform().euler_angles().y - transform().euler_angles().y - kHeadingOffset;

    if (zDist >= kClearDistance) {
        gm.gamewin = false;
        show_bar(false);
        increse = 0.0f;
    }
    if (zDist <= kZone) {
        if (fill_pass(90.0f, 185.0f, false)) hide();
    }
    int level = gm.i_CurrentLevel;
    if ((level == 3 || level == 5) && zDist <= kSidewaysZone) fill_pass(80.0f, 190.0f, true);
}

// -- Stops ------------------------------------------------------------------------------------------

void checkDistance::show_anim(int k, bool on) {
    checked::set_active(*this, &checkDistance::anim, k, on);
}

void checkDistance::play_anim(int k) {
    SceneObject* o = checked::entry(*this, &checkDistance::anim, k);
    if (auto* a = checked::component<Animation>(*this, o)) a->play();
}

void checkDistance::hide() {
    show_bar(false);
    for (int k = 0; k < 4; ++k)
        checked::set_scale(*this, &checkDistance::controls, k, kZero);
    checked::set_hud(*this, false);

    GameManager& gm = GameManager::Instance();
    for (const StopRow& row : kStopRows) {
        if (row.level != gm.i_CurrentLevel) continue;
        if (row.count != 0 && row.count != gm.count) continue;
        if (this->*row.latch) continue;
        this->*row.latch = true;
        if (row.hide_point >= 0) checked::set_active(*this, &checkDistance::points, row.hide_point, false);
        if (row.hide_level_root) {
            checked::set_active(*this, &GameManager::go_Level5, false);
            checked::set_active(*this, &checkDistance::player, false);
        }
        if (row.show_anim >= 0) show_anim(row.show_anim, true);
        if (row.play_anim >= 0) play_anim(row.play_anim);
        TimeBonus::grant(row.bonus);
        if (row.delay > 0.0f) {
            scheduler().invoke(*this, row.next, row.delay);
        } else {
            call_method(*this, row.next);
        }
        return;
    }
}

void checkDistance::free() {
    show_anim(0, true);
    TimeBonus::grant(3.0f);
    scheduler().invoke(*this, "wait", 2.5f);
}

void checkDistance::free1() {
    play_anim(0);
    TimeBonus::grant(5.0f);
    scheduler().invoke(*this, "wait", 3.0f);
}

void checkDistance::free2() {
    play_anim(0);
    TimeBonus::grant(4.0f);
    scheduler().invoke(*this, "wait", 2.5f);
}

void checkDistance::unhide() {
    GameManager& gm = GameManager::Instance();
    for (const NextStopRow& row : kNextStopRows) {
        if (row.level != gm.i_CurrentLevel) continue;
        if (row.when_count != 0 && row.when_count != gm.count) continue;
        if (row.hide_anim >= 0) show_anim(row.hide_anim, false);
        gm.count = row.new_count;
        checked::set_active(*this, &checkDistance::camers, row.show_group, true);
        checked::set_active(*this, &checkDistance::points, row.show_point, true);
        checked::set_active(*this, &checkDistance::camers, row.hide_group, false);
        break;
    }

    checked::set_active(*this, &checkDistance::map, true);
    for (int k = 0; k < 3; ++k)
        checked::set_scale(*this, &checkDistance::controls, k, kOne);
    checked::set_hud(*this, true);
    if (SceneObject* refresh = checked::find(*this, "refresh")) {
        checked::set_renderer(*this, refresh, true);
        checked::set_button(*this, refresh, true);
    }
    checked::set_kinematic(*this, checked::object(*this, &checkDistance::player), false);
}

// -- Outcome steps ----------------------------------------------------------------------------------

void checkDistance::wait() {
    run_outcome_step(*this);
}

void checkDistance::complete() {
    run_outcome_step(*this, {.set_time_before_time_over = true, .set_gamewin = true});
}

void checkDistance::wait1() {
    run_outcome_unless_stopped(*this);
}

void checkDistance::wait2() {
    run_outcome_unless_stopped(*this);
}

} // namespace th
