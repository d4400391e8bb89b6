/*
 * Saves the picked colour index under the current vehicle's key, then tints the vehicle in the
 * scene at once. CarColour reads the same key when it is next enabled.
 */
#include "game/visuals/color_picker.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/engine.h"

#include "game/state/checked_objects.h"
#include "game/visuals/car_colour.h"

namespace th {

void ColorPicker::describe(TypeInfo<ColorPicker>& t) {
    t.field("Colors", &ColorPicker::Colors);
    t.method("SetColor", &ColorPicker::SetColor);
}

void ColorPicker::SetColor(int id) {
    int k = prefs().get_int("CarID", 0);
    // Stored before the player is looked up, so the choice is kept even when no vehicle is present
    // to tint.
    prefs().set_int(car_colour_key(k), id);
    SceneObject* player = world().find_with_tag("Player");
    if (!player) {
        checked::report_missing(*this, "object tagged 'Player'");
        return;
    }
    auto* holder = player->get_component_in_children<CarColour>();
    if (!holder || !holder->mat) {
        checked::report_missing(*this, "colour holder under '" + player->name() + "'");
        return;
    }
    // The index is checked against this component's own list, not the holder's. Both lists need
    // the same order for the stored index to give the same colour later.
    if (id < 0 || id >= static_cast<int>(Colors.size())) {
        checked::report_missing(*this, "Colors[" + std::to_string(id) + "]");
        return;
    }
    holder->mat->color = Colors[id];
}

} // namespace th
