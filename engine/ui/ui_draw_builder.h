#pragma once
// Turns the drawn widgets of a world into a UI draw list, in the UI system's draw order (the order presses
// are hit in, from the back):
// - an image shows its atlas sprite (nine-sliced when the sprite has borders), a texture of that name, or a
//   plain colour; an image without a sprite on a button, toggle or slider looks like one ("button", "bar",
//   "knob"); horizontal, vertical and radial fills show their part;
// - a toolkit sprite shows the atlas sprite of its id ("white" when there is none); a clipped sprite only
//   its visible part;
// - text and text meshes become text runs (text wraps at its rectangle, a text mesh does not);
// - a widget held down by a pointer is drawn darker with the "button_pressed" face, and the labels and
//   icons on it sink by 2 units; a widget that is not interactable is drawn faded;
// - components that draw themselves (UiDrawSource, the minimap) add their primitives at their place;
// - the button with the key focus (key_focus.h) gets a faint glow and a bright frame, over everything.
#include <set>
#include <string>

#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"

namespace th {

class World;
class UiSystem;
class Input;

class UiDrawListBuilder {
public:
    // Rebuilds `out`. The pressed widgets are those the UI system holds for the input's held pointers.
    void build(const World& world, const UiSystem& system, const Input& input, const UiSpriteSource& sprites,
               UiDrawList& out);

    // The key focus highlight around a button's rectangle
    static void draw_focus(UiPainter& paint, const Rect& button);

private:
    // Sprite names already reported missing (each once)
    std::set<std::string> reported_;
};

} // namespace th
