/*
 * Turns a press and its release into two lists of binding calls. The event is not looked at, so a
 * release away from the object still fires the second list.
 */
#include "engine/ui/pointer_bindings.h"

#include "engine/core/registry.h"

namespace th {

void PointerBindings::describe(TypeInfo<PointerBindings>& t) {
    t.field("on_down", &PointerBindings::on_down); // list of bindings
    t.field("on_up", &PointerBindings::on_up);     // list of bindings
}

void PointerBindings::on_pointer_down(const PointerEvent&) {
    fire_bindings(on_down, object());
}

void PointerBindings::on_pointer_up(const PointerEvent&) {
    fire_bindings(on_up, object());
}

// The pointers refer into the vectors, so changing either list can invalidate them.
void PointerBindings::collect_bindings(std::vector<const Binding*>& out) const {
    for (const auto& b : on_down)
        out.push_back(&b);
    for (const auto& b : on_up)
        out.push_back(&b);
}

} // namespace th
