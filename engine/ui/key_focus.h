#pragma once
// Moving between buttons without a pointer: the arrow keys, a pad's d-pad and left stick move a visible focus
// over the buttons a press can reach, and Enter (keypad Enter) or A presses the focused one through the same
// path as a tap (its object gets the press and the release, so the button clicks, sounds and looks pressed).
//
// What can take the focus: the object of a clickable Button, SpriteButton or Toggle that has a drawn raycast
// graphic and that a press at its centre would reach (it is not covered by a popup or its backdrop). Hidden,
// inactive, scaled-away and non-interactable buttons never take it.
//
// When the keys navigate: in menus, popups and dialogs. While the player drives they belong to the driving,
// and the focus is neither shown nor moved: that is while a hold button can be pressed (a PointerBindings
// widget, which is what the pedals, the aim pad and the rider's buttons are) or while a behaviour claims the
// keys (UiSystem::claim_keys, called every frame the game drives with them). Typing in an input field also
// keeps them.
//
// The focus shows from the first navigation press on (the first press only shows it, on the button nearest
// the middle of the screen) and stays in this mode: when its button goes away (a dialog opened over it, the
// screen changed) it moves to the button nearest the middle of what is left. A direction moves it to the
// nearest button that way (buttons within 63 degrees of the direction first, then any wholly beyond the
// focused one); at an edge with nothing further it stays.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace th {

class SceneObject;

enum class FocusDirection { Up, Down, Left, Right };

struct FocusCandidate {
    SceneObject* object = nullptr;
    Rect rect;           // the button's rectangle on the logical screen
    Vec2 press_point{0}; // where a press reaches it (its centre, or the centre of its graphic)
};

// The candidate the focus moves to from `from` in `direction`, or -1 when there is none
int nearest_in_direction(const Rect& from, const std::vector<Rect>& candidates, FocusDirection direction);
// The candidate whose centre is nearest `point` (ties: the earlier one), or -1 when there are none
int nearest_to(Vec2 point, const std::vector<Rect>& candidates);

} // namespace th
