#include "engine/ui/sprite_button.h"

#include "engine/core/registry.h"

namespace th {

void SpriteButton::describe(TypeInfo<SpriteButton>& t) {
    t.field("on_click", &SpriteButton::on_click);   // list of bindings
    t.field("focusable", &SpriteButton::focusable); // the key focus may take it; default true
}

void SpriteButton::on_pointer_up(const PointerEvent& event) {
    if (event.over && clickable()) fire_bindings(on_click, object());
}

void SpriteButton::collect_bindings(std::vector<const Binding*>& out) const {
    for (const auto& b : on_click)
        out.push_back(&b);
}

} // namespace th
