/*
 * Slides a window of three cards over the list and starts the load as soon as an open card is
 * chosen. For values 0 to 9, i is the index of the window's first card; start derives it from the
 * current level, and next1 and back1 shift it by one through place_window. select and Play both
 * show the loading screen and schedule wait, which passes levelselect to GameManager, starts the
 * load and lets update fill the bar.
 */
#include "game/frontend/levelselection1.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/ui/image.h"

#include "game/frontend/front_end.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

void levelselection1::describe(TypeInfo<levelselection1>& t) {
    t.field("levels", &levelselection1::levels); // 12 cards with a UiRect, level order
    t.field("levelselect", &levelselection1::levelselect);
    t.field("locked", &levelselection1::locked); // 11 markers: levels 2..12
    t.field("play", &levelselection1::play);
    t.field("loading", &levelselection1::loading);
    t.field("bg", &levelselection1::bg);
    t.field("sele", &levelselection1::sele);
    t.field("filling", &levelselection1::filling); // an Image with a fill
    t.field("back", &levelselection1::back);
    t.field("next", &levelselection1::next);
    t.field("play1", &levelselection1::play1);

    t.method("select", &levelselection1::select);
    t.method("Play", &levelselection1::Play);
    t.method("backlevl", &levelselection1::backlevl);
    t.method("next1", &levelselection1::next1);
    t.method("back1", &levelselection1::back1);
    t.method("stop", &levelselection1::stop);
    t.method("stop1", &levelselection1::stop1);
    t.method("stop2", &levelselection1::stop2);
    t.method("starting", &levelselection1::starting);
    t.method("wait", &levelselection1::wait);
}

// Cards before s are hidden here but not those after s + 2, so back1 has to hide the card that
// drops off the right. With s = 4, cards 0 to 3 go and cards 4, 5 and 6, showing levels 5 to 7,
// take the three slots.
void levelselection1::place_window(int s, bool show_first_two) {
    for (int k = 0; k < s; ++k)
        checked::set_active(*this, &levelselection1::levels, k, false);
    for (int slot = 0; slot < 3; ++slot) {
        SceneObject* card = checked::entry(*this, &levelselection1::levels, s + slot);
        if (!card) continue;
        if (show_first_two || slot == 2) card->set_active(true);
        card->transform().set_local_position(Vec3(kSlotX[slot], kSlotY, 0.0f));
    }
}

void levelselection1::start() {
    invoke(*this, "starting", 1.0f);
    isok = false;
    AudioListener::set_pause(false);

    int L = GameManager::Instance().i_CurrentLevel;
    if (L >= 2 && L <= 11) {
        // The window cannot start past card 9, as cards 9 to 11 are the last three. Level 5 gives
        // s = 4, while levels 10 and 11 both give 9, so level 11 opens in the centre slot.
        int s = std::min(L - 1, 9);
        // Level 2 moves cards 1 and 2 without showing them; they keep the visibility the scene gave them
        place_window(s, L != 2);
        i = s;
        level = L;
        checked::set_active(*this, &levelselection1::back, true);
        // back1 refuses to step while a is 0, so opening past the first card counts as one forward
        // move.
        a += 1;
        if (L == 10 || L == 11) checked::set_active(*this, &levelselection1::next, false);
    }
    for (int k = 2; k <= 12; ++k) {
        if (!front_end::level_locked(k)) checked::set_active(*this, &levelselection1::locked, k - 2, false);
    }
}

void levelselection1::update() {
    front_end::keep_landscape_left();
    if (!isok) return;
    if (auto* fill = checked::component<Image>(*this, checked::object(*this, &levelselection1::filling))) {
        // One step per drawn frame, whatever the load itself reports
        if (fill->fill_amount() >= 1.0f) {
            fill->set_fill_amount(1.0f);
        } else {
            // From an empty bar, fifteen steps give 0.975 and the sixteenth reaches the end, after
            // which the amount is held at 1.
            fill->set_fill_amount(fill->fill_amount() + 0.065f);
        }
    }
}

void levelselection1::next1() {
    int old = i;
    i = old + 1;
    if (old < 0 || old > 13) return;
    // Old values 0 to 8 shift the window, the last of them bringing it to card 9; from 9 to 13 the
    // cards stay and only the counters change.
    if (old <= 8) {
        place_window(old + 1);
        if (old == 0) checked::set_active(*this, &levelselection1::back, true);
        if (old == 7) log::debug("8");
        if (old == 8) checked::set_active(*this, &levelselection1::next, false);
    }
    level = old + 2;
    a += 1;
}

void levelselection1::back1() {
    if (i >= 1 && i <= 9) {
        level = i;
        if (i == 1) checked::set_active(*this, &levelselection1::back, false);
        if (i == 9) checked::set_active(*this, &levelselection1::next, true);
    }
    if (a == 0) return;
    int old = i;
    i = old - 1;
    if (old >= 1 && old <= 9) {
        place_window(old - 1);
        // Moving from old = 4 to 3 shows cards 3 to 5, so card 6 has to be hidden here.
        checked::set_active(*this, &levelselection1::levels, old + 2, false);
        if (old == 1) log::debug("dc");
        if (old == 2) log::debug("dc1");
    }
}

void levelselection1::select(int pNum) {
    if (front_end::level_locked(pNum)) return;
    levelselect = pNum;
    checked::set_scale(*this, &levelselection1::next, Vec3(0.0f));
    checked::set_scale(*this, &levelselection1::back, Vec3(0.0f));
    checked::set_scale(*this, &levelselection1::bg, Vec3(0.0f));
    checked::set_active(*this, &levelselection1::loading, true);
    invoke(*this, "wait", 0.1f);
}

void levelselection1::Play() {
    log::debug(std::to_string(GameManager::Instance().i_CurrentLevel));
    checked::set_scale(*this, &levelselection1::play1, Vec3(0.0f));
    checked::set_scale(*this, &levelselection1::next, Vec3(0.0f));
    checked::set_scale(*this, &levelselection1::back, Vec3(0.0f));
    checked::set_scale(*this, &levelselection1::bg, Vec3(0.0f));
    checked::set_active(*this, &levelselection1::loading, true);
    invoke(*this, "wait", 0.1f);
}

void levelselection1::wait() {
    // The level reaches GameManager here, before the load begins; until then select has only
    // stored it in levelselect.
    GameManager::Instance().i_CurrentLevel = levelselect;
    world().load_scene_async(2);
    isok = true;
}

void levelselection1::backlevl() {
    world().load_scene(0);
}

void levelselection1::stop() {
    checked::set_active(*this, &levelselection1::next, true);
    checked::set_active(*this, &levelselection1::back, true);
}

void levelselection1::stop1() {
    checked::set_active(*this, &levelselection1::next, true);
}

void levelselection1::stop2() {
    checked::set_active(*this, &levelselection1::back, true);
}

// Does nothing, but start schedules it by name, so the method and its entry in describe belong
// together.
void levelselection1::starting() {}

} // namespace th
