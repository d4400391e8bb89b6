#include "engine/ui/toggle.h"

#include "engine/core/scene_object.h"

namespace th {

void Toggle::describe(TypeInfo<Toggle>& t) {
    t.field("interactable", &Toggle::interactable);         // default true
    t.field("is_on", &Toggle::is_on_);                      // starting state, set without firing; default true
    t.field("graphic", &Toggle::graphic);                   // reference to a graphic shown while on; optional
    t.field("on_value_changed", &Toggle::on_value_changed); // bindings; the state is the bool argument
    t.field("focusable", &Toggle::focusable);               // the key focus may take it; default true
    t.method("set_is_on", &Toggle::set_is_on);
}

void Toggle::set_is_on(bool on) {
    if (on == is_on_) return;
    is_on_ = on;
    update_graphic();
    fire_bindings(on_value_changed, object(), is_on_);
}

void Toggle::set_is_on_without_notify(bool on) {
    is_on_ = on;
    update_graphic();
}

void Toggle::on_enable() {
    update_graphic();
}

void Toggle::on_pointer_up(const PointerEvent& event) {
    if (event.over && clickable()) set_is_on(!is_on_);
}

void Toggle::collect_bindings(std::vector<const Binding*>& out) const {
    for (const auto& b : on_value_changed)
        out.push_back(&b);
}

void Toggle::update_graphic() {
    if (UiGraphic* g = graphic.get()) g->set_enabled(is_on_);
}

} // namespace th
