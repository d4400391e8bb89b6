/*
 * Measures the player's distance and heading against this object on each update, and fills a bar
 * while the player is in the zone and lined up. A full bar in the main zone freezes the player and
 * calls `hide`, which takes the controls away and runs the first open parking row of the level.
 * That row names the operation that follows, at once or after a delay, such as an outcome step or
 * `unhide`, which sets the next stage and gives the controls back. Fill progress and latches
 * belong to this object; the stage counter and `gamewin` are shared through GameManager.
 */
#include "game/missions/check_distance.h"

#include <iterator>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/animation/animation.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/ui/sprite.h"

#include "game/levels/level_table.h"
#include "game/missions/outcome_step.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/outcome.h"
#include "game/state/time_bonus.h"

namespace th {

namespace {

const Vec3 kZero{0.0f, 0.0f, 0.0f};
const Vec3 kOne{1.0f, 1.0f, 1.0f};

// Turns a row's latch number into a pointer to the member, so `hide` can both test and set it. A
// number other than 1 to 3 gives null, and `hide` skips that row.
bool checkDistance::*latch_of(int n) {
    switch (n) {
    case 1: return &checkDistance::check1;
    case 2: return &checkDistance::check2;
    case 3: return &checkDistance::check3;
    default: return nullptr;
    }
}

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

    // The parking rows' `next` and the delayed calls below pick an operation by string, so a
    // renamed operation has to change in those places too.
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

// The extents are kept in `clip_` even when there is no sprite to clip, because the fullness test
// reads them from there.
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
    // A heading outside the range has just hidden the bar, and a hidden bar loses its progress, so
    // filling starts again from 0. With no `bar` assigned this branch is taken every time and the
    // pass cannot complete.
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
    // Table order matters, since one call runs at most one row. A bar that stays full can bring
    // `hide` back on the next frame; the latch, set before anything else happens, keeps the same
    // row from granting its bonus or starting its next step twice.
    for (const ParkingStop& stop : level_row(gm.i_CurrentLevel).missions.parking) {
        bool checkDistance::*latch = latch_of(stop.latch);
        if (!latch || (stop.count != 0 && stop.count != gm.count) || this->*latch) continue;
        this->*latch = true;
        if (stop.hidden_point >= 0) checked::set_active(*this, &checkDistance::points, stop.hidden_point, false);
        if (stop.hides_root) {
            checked::set_active(*this, &GameManager::go_Level5, false);
            checked::set_active(*this, &checkDistance::player, false);
        }
        if (stop.shown_anim >= 0) show_anim(stop.shown_anim, true);
        if (stop.played_anim >= 0) play_anim(stop.played_anim);
        TimeBonus::grant(stop.bonus);
        if (stop.next_after > 0.0f) {
            scheduler().invoke(*this, stop.next, stop.next_after);
        } else {
            call_method(*this, stop.next);
        }
        return;
    }
}

// A parking row that leads here gets these 3 seconds on top of its own `bonus`; the same holds for
// `free1` and `free2` with theirs.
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

// Only the stage change depends on a matching row: the map, the controls, the HUD and the player's
// release from kinematic follow in any case.
void checkDistance::unhide() {
    GameManager& gm = GameManager::Instance();
    for (const NextStop& row : level_row(gm.i_CurrentLevel).missions.next_stops) {
        if (row.when_count != 0 && row.when_count != gm.count) continue;
        if (row.hidden_anim >= 0) show_anim(row.hidden_anim, false);
        gm.count = row.new_count;
        checked::set_active(*this, &checkDistance::camers, row.shown_group, true);
        checked::set_active(*this, &checkDistance::points, row.shown_point, true);
        checked::set_active(*this, &checkDistance::camers, row.hidden_group, false);
        // Needed because `count` has just changed: with rows 1 to 2 and 2 to 3, a call at stage 1
        // would otherwise match both and end at 3.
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
    outcome_step(*this);
}

void checkDistance::complete() {
    run_outcome_step(*this, {.set_time_before_time_over = true, .set_gamewin = true});
}

// Same body as `wait2`; each is registered under its own name, so keep both callable.
void checkDistance::wait1() {
    run_outcome_unless_stopped(*this);
}

void checkDistance::wait2() {
    run_outcome_unless_stopped(*this);
}

} // namespace th
