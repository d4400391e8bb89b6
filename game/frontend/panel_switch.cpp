/*
 * Both methods act on the object that carries the component, and repeating either one leaves the
 * same state.
 */
#include "game/frontend/panel_switch.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace th {

void PanelSwitch::describe(TypeInfo<PanelSwitch>& t) {
    t.method("Show", &PanelSwitch::Show);
    t.method("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() {
    object().set_active(true);
}

void PanelSwitch::Hide() {
    object().set_active(false);
}

} // namespace th
