#pragma once
// The on-screen driving widgets, as every class that hides or restores them uses them: widgets 0 to 3 of a
// designer-set list (0 steering, 1 brake pedal, 2 gas pedal, 3 the throttle slider), and on the third-stage
// layout a fifth, the stage-3 brake. Hidden means scale 0; restored means widgets 0 and 1 at scale 1 and 2 and 3
// at scale 2. Each class passes its own list field, so a miss names it.
#include <concepts>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"

namespace th::widgets {

// Scales the game gives its on-screen controls
inline constexpr Vec3 kScaleHidden{0.0f};
inline constexpr Vec3 kScaleOne{1.0f};
inline constexpr Vec3 kScaleTwo{2.0f};
inline constexpr Vec3 kScaleThirdStage{0.8f};

inline constexpr int kThrottle = 3;              // the widget carrying the throttle slider
inline constexpr float kThrottleNeutral = 0.35f; // slider value at which the vessel stands still

// Widgets 0 .. 3 to scale 0
template <class W, class C>
requires std::derived_from<W, C>
void hide(const W& who, std::vector<ObjectRef> C::*list) {
    for (int k = 0; k < 4; ++k)
        checked::set_scale(who, list, k, kScaleHidden);
}

// The third-stage layout to scale 0: widgets 0, 1, 4, 2, 3
template <class W, class C>
requires std::derived_from<W, C>
void hide_third_stage(const W& who, std::vector<ObjectRef> C::*list) {
    for (int k : {0, 1, 4, 2, 3})
        checked::set_scale(who, list, k, kScaleHidden);
}

// Widgets 0 and 1 to scale 1, 2 and 3 to scale 2
template <class W, class C>
requires std::derived_from<W, C>
void restore(const W& who, std::vector<ObjectRef> C::*list) {
    checked::set_scale(who, list, 0, kScaleOne);
    checked::set_scale(who, list, 1, kScaleOne);
    checked::set_scale(who, list, 2, kScaleTwo);
    checked::set_scale(who, list, 3, kScaleTwo);
}

// The third-stage layout: steering and the stage-3 brake small, the brake pedal hidden, gas and throttle at 1
template <class W, class C>
requires std::derived_from<W, C>
void restore_third_stage(const W& who, std::vector<ObjectRef> C::*list) {
    checked::set_scale(who, list, 0, kScaleThirdStage);
    checked::set_scale(who, list, 1, kScaleHidden);
    checked::set_scale(who, list, 2, kScaleOne);
    checked::set_scale(who, list, 3, kScaleOne);
    checked::set_scale(who, list, 4, kScaleThirdStage);
}

// The throttle slider back to neutral (set as code does: its change binding fires)
template <class W, class C>
requires std::derived_from<W, C>
void set_throttle_neutral(const W& who, std::vector<ObjectRef> C::*list) {
    checked::set_slider(who, checked::entry(who, list, kThrottle), kThrottleNeutral);
}

} // namespace th::widgets
