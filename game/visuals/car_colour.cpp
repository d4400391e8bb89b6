/*
 * Applies the stored colour choice of the current vehicle to a shared material whenever the
 * component is enabled.
 */
#include "game/visuals/car_colour.h"

#include "engine/core/registry.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/engine.h"

namespace th {

void CarColour::describe(TypeInfo<CarColour>& t) {
    t.field("mat", &CarColour::mat);
    t.field("Colors", &CarColour::Colors);
}

std::string car_colour_key(int car_id) {
    return "CarColor" + std::to_string(car_id);
}

void CarColour::on_enable() {
    // With nothing stored the id is -1, which fails the range check below, so the material keeps
    // its colour.
    int id = prefs().get_int(car_colour_key(prefs().get_int("CarID", 0)), -1);
    if (mat && id >= 0 && id < static_cast<int>(Colors.size())) mat->color = Colors[id];
}

} // namespace th
