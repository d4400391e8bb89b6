/*
 * Pages through levels by tweening the object "Item", with pNum as the number of the page in
 * front. An arrow press sets its guard flags, hides the buttons, changes pNum and calls slide,
 * which names the method to run when the tween ends: finals after a step forward, final after a
 * step back. That method stops animations and brings back the buttons that fit the page reached.
 * LoadNextlevel takes pNum as the level to play.
 */
#include "game/frontend/selection_scene.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/sprite_animation.h"

#include "game/frontend/front_end.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void SelectionScene::describe(TypeInfo<SelectionScene>& t) {
    t.field("locked", &SelectionScene::locked); // 7 markers: levels 2..8
    t.field("loading", &SelectionScene::loading);
    t.field("back", &SelectionScene::back);
    t.field("next", &SelectionScene::next);
    t.field("play", &SelectionScene::play);
    t.field("backlev", &SelectionScene::backlev);

    t.method("nextB", &SelectionScene::nextB);
    t.method("backb", &SelectionScene::backb);
    t.method("LoadNextlevel", &SelectionScene::LoadNextlevel);
    t.method("backlevel", &SelectionScene::backlevel);
    t.method("finalss", &SelectionScene::finalss);
    t.method("finalsss", &SelectionScene::finalsss);
    t.method("finals", &SelectionScene::finals);
    t.method("final", &SelectionScene::final);
    t.method("arrowmethod", &SelectionScene::arrowmethod);
}

void SelectionScene::start() {
    check1 = false;
    check2 = false;
    // Page 1 goes with Item at x = 0, the place the tween below brings it to; pNum and that
    // position must start out matched.
    pNum = 1;
    if (SceneObject* item = checked::find(*this, "Item"))
        tweens().move(*item, {.x = 0.0f, .duration = 1.0f, .ease = Ease::InOutBounce, .local = true});
    if (SceneObject* item1 = checked::find(*this, "Item1"))
        tweens().move(*item1, {.x = 0.0f, .duration = 2.0f, .ease = Ease::InOutBounce, .local = true});
    for (int k = 2; k <= 8; ++k) {
        // Level 1 has no marker, so the index is k - 2: level 2 uses locked[0] and level 8 uses
        // locked[6].
        if (!front_end::level_locked(k)) checked::set_active(*this, &SelectionScene::locked, k - 2, false);
    }
}

// Both ends are included: 1 to 8 plays "animation1" up to "animation8".
void SelectionScene::play_animations(int from, int to) {
    for (int n = from; n <= to; ++n) {
        SceneObject* art = checked::find(*this, "animation" + std::to_string(n));
        if (auto* anim = checked::component<SpriteAnimation>(*this, art)) anim->play();
    }
}

void SelectionScene::stop_animations(int from, int to) {
    for (int n = from; n <= to; ++n) {
        SceneObject* art = checked::find(*this, "animation" + std::to_string(n));
        if (auto* anim = checked::component<SpriteAnimation>(*this, art)) anim->stop();
    }
}

void SelectionScene::slide(float dx, const char* completion) {
    SceneObject* item = checked::find(*this, "Item");
    if (!item) return;
    // The target is worked out from where Item stands now: from x = 0 a step forward aims at
    // -kPageStep. Starting in mid-slide would aim between two pages, which is why the arrows are
    // blocked until the completion runs.
    float x = item->transform().local_position().x + dx;
    tweens().move(*item, {.x = x,
                          .y = 0.0f,
                          .duration = 2.0f,
                          .ease = Ease::Linear,
                          .complete_target = ObjectRef(&object()),
                          .on_complete = completion});
}

void SelectionScene::nextB() {
    // check1 stays set until the slide has ended, so a second press within those 2 seconds cannot
    // raise pNum again.
    if (check1) return;
    check1 = true;
    checked::set_active(*this, &SelectionScene::play, false);
    checked::set_active(*this, &SelectionScene::backlev, false);
    pNum += 1;
    slide(-kPageStep, "finals");
    checked::set_active(*this, &SelectionScene::next, false);
    checked::set_active(*this, &SelectionScene::back, false);
    play_animations(1, 8);
}

void SelectionScene::finals() {
    SceneObject* item = checked::find(*this, "Item");
    // The comparison is exact, so kLastPageX has to equal the position that whole steps of
    // kPageStep lead to; change the two constants together.
    if (item && item->transform().local_position().x == kLastPageX) {
        log::debug("last page");
        stop_animations(8, 8);
        checked::set_active(*this, &SelectionScene::back, true);
        checked::set_active(*this, &SelectionScene::play, true);
        checked::set_active(*this, &SelectionScene::backlev, true);
        // Returns with check1 still set and next still hidden, so there is no step past the last
        // page. check2 is clear, so back works, and final later resets both flags.
        return;
    }
    stop_animations(2, 8);
    checked::set_active(*this, &SelectionScene::next, true);
    checked::set_active(*this, &SelectionScene::back, true);
    checked::set_active(*this, &SelectionScene::play, true);
    checked::set_active(*this, &SelectionScene::backlev, true);
    check1 = false;
    check2 = false;
}

void SelectionScene::backb() {
    if (check2) return;
    // Setting both flags blocks both arrows, whichever is pressed, until final clears them.
    check1 = true;
    check2 = true;
    checked::set_active(*this, &SelectionScene::play, false);
    checked::set_active(*this, &SelectionScene::backlev, false);
    checked::set_active(*this, &SelectionScene::next, false);
    checked::set_active(*this, &SelectionScene::back, false);
    pNum -= 1;
    slide(kPageStep, "final");
    play_animations(1, 8);
}

// Gives all four buttons back first and then corrects for the first page: at x = 0 or more there
// is no earlier page, so back is hidden again and the first animation stops too.
void SelectionScene::final() {
    stop_animations(2, 8);
    checked::set_active(*this, &SelectionScene::back, true);
    checked::set_active(*this, &SelectionScene::next, true);
    checked::set_active(*this, &SelectionScene::play, true);
    checked::set_active(*this, &SelectionScene::backlev, true);
    check1 = false;
    check2 = false;
    SceneObject* item = checked::find(*this, "Item");
    if (item && item->transform().local_position().x >= 0.0f) {
        checked::set_active(*this, &SelectionScene::back, false);
        checked::set_active(*this, &SelectionScene::play, true);
        checked::set_active(*this, &SelectionScene::backlev, true);
        stop_animations(1, 1);
        log::debug("Stop");
    }
}

// Shows every button except back, which it leaves as it is.
void SelectionScene::finalss() {
    stop_animations(1, 1);
    checked::set_active(*this, &SelectionScene::next, true);
    checked::set_active(*this, &SelectionScene::play, true);
    checked::set_active(*this, &SelectionScene::backlev, true);
}

void SelectionScene::finalsss() {
    // Goes by the stored level, not pNum: at 8, the highest level this screen handles, next is
    // left as it is.
    if (GameManager::Instance().i_CurrentLevel != 8) checked::set_active(*this, &SelectionScene::next, true);
    checked::set_active(*this, &SelectionScene::back, true);
    checked::set_active(*this, &SelectionScene::play, true);
    checked::set_active(*this, &SelectionScene::backlev, true);
}

void SelectionScene::LoadNextlevel() {
    // On a locked page the press does nothing: no level is stored and no load begins.
    if (front_end::level_locked(pNum)) return;
    GameManager::Instance().i_CurrentLevel = pNum;
    checked::set_active(*this, &SelectionScene::loading, true);
    world().load_scene_async(2);
    // The load is asynchronous and this screen stays alive meanwhile, so the buttons are hidden to
    // prevent a second load or a page change.
    checked::set_active(*this, &SelectionScene::play, false);
    checked::set_active(*this, &SelectionScene::backlev, false);
    checked::set_active(*this, &SelectionScene::next, false);
    checked::set_active(*this, &SelectionScene::back, false);
}

void SelectionScene::backlevel() {
    world().load_scene(0);
}

void SelectionScene::arrowmethod() {}

} // namespace th
