#include "engine/ui/button.h"

#include "engine/core/registry.h"

namespace th {

void Button::describe(TypeInfo<Button>& t) {
    t.field("interactable", &Button::interactable); // default true
    t.field("on_click", &Button::on_click);         // list of bindings
    t.field("focusable", &Button::focusable);       // the key focus may take it; default true
    t.method("click", &Button::click);
}

void Button::click() {
    if (clickable()) fire_bindings(on_click, object());
}

void Button::on_pointer_up(const PointerEvent& event) {
    if (event.over) click();
}

void Button::collect_bindings(std::vector<const Binding*>& out) const {
    for (const auto& b : on_click)
        out.push_back(&b);
}

} // namespace th
