#pragma once
// The fade to black and back, shared by the finishes (GameWin) and the level-2 hand-over (controlshide): a
// full-screen image whose alpha rises by 0.1 every 0.15 s, holds 1 s once black, then falls by 0.1 every 0.1 s.
// Each step runs as a new routine of the owner's own step method (`fadeOut`, `fadeIn`, which content may also
// start by name); the owner says what happens once the screen is black, once it is clear, and at the end.
//
//   Routine GameWin::fadeOut() {
//       checked::set_listener_paused(true);
//       return fade_out_step(*this, kFade);
//   }
#include <concepts>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/log/log.h"
#include "engine/time/routine.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

inline constexpr float kFadeAlphaStep = 0.1f;
inline constexpr float kFadeOutStepSeconds = 0.15f;
inline constexpr float kFadeHoldSeconds = 1.0f;
inline constexpr float kFadeInStepSeconds = 0.1f;

// The owner's fields and moments of a fade
template <class Owner> struct Fade {
    ObjectRef Owner::*image;        // the full-screen image whose alpha is faded
    float Owner::*out_alpha;        // alpha while fading out (`tranparancy`)
    float Owner::*in_alpha;         // alpha while fading in (`tranparancy1`)
    Routine (Owner::*fade_out)();   // the owner's fade-out step, started for each next step
    Routine (Owner::*fade_in)();    // the owner's fade-in step
    void (Owner::*dark)();          // once black, after the hold
    void (Owner::*after_in_wait)(); // after each fade-in wait; may be null
    void (Owner::*bright)();        // once clear, before the image goes; may be null
    void (Owner::*closing)();       // after the image went
    const char* finished_line;      // debug line of the first fade of the run to finish
};

// One fade-out step: show the image, wait, darken; the next step, or once black the hold, `dark` and the fade-in
template <class Owner>
requires std::derived_from<Owner, Behaviour> Routine fade_out_step(Owner& owner, Fade<Owner> f) {
    checked::set_active(owner, f.image, true);
    co_await wait_seconds(kFadeOutStepSeconds);
    float& alpha = owner.*f.out_alpha;
    alpha += kFadeAlphaStep;
    checked::set_image_alpha(owner, checked::object(owner, f.image), alpha);
    if (alpha < 1.0f) {
        scheduler().start_routine(owner, (owner.*f.fade_out)());
        co_return;
    }
    co_await wait_seconds(kFadeHoldSeconds);
    (owner.*f.dark)();
    scheduler().start_routine(owner, (owner.*f.fade_in)());
}

// One fade-in step: wait, lighten; the next step, or once clear `bright`, the image gone and `closing`
template <class Owner>
requires std::derived_from<Owner, Behaviour> Routine fade_in_step(Owner& owner, Fade<Owner> f) {
    co_await wait_seconds(kFadeInStepSeconds);
    if (f.after_in_wait) (owner.*f.after_in_wait)();
    float& alpha = owner.*f.in_alpha;
    alpha -= kFadeAlphaStep;
    checked::set_image_alpha(owner, checked::object(owner, f.image), alpha);
    if (alpha > 0.0f) {
        scheduler().start_routine(owner, (owner.*f.fade_in)());
        co_return;
    }
    // Only the first fade of the run to finish puts the alphas back
    GameManager& gm = GameManager::Instance();
    if (!gm.FadeProcess) {
        log::debug(f.finished_line);
        gm.FadeProcess = true;
        owner.*f.out_alpha = 0.0f;
        owner.*f.in_alpha = 1.0f;
    }
    if (f.bright) (owner.*f.bright)();
    checked::set_active(owner, f.image, false);
    (owner.*f.closing)();
}

} // namespace th
