#pragma once
// Widgets are behaviours that react to pointer presses routed by the UI system (their on_pointer_down /
// on_pointer_up hooks) and fire bindings by method name.
//
// A press goes to the top-most raycast graphic under the pointer; the receiving object is the nearest object
// from there up to its canvas that carries a widget (so a button's label or a slider's handle count as the
// widget), or the graphic's own object when none does. Every enabled behaviour on that object gets the
// hooks; an empty PointerBindings marks an object as the receiver for behaviours that only use the hooks.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/binding.h"
#include "engine/ui/pointer_event.h"

namespace th {

class Widget : public Behaviour {
public:
    // The key and pad focus may take it (key_focus.h); off for what is not part of a menu, such as adverts
    bool focusable = true;

    // Active, enabled and (for selectables) interactable
    virtual bool clickable() const { return is_active_and_enabled(); }
    // Every binding this widget may fire (for finding widgets by the method they call)
    virtual void collect_bindings(std::vector<const Binding*>& out) const = 0;
};

// A widget with an interactable switch (buttons, sliders, toggles, input fields)
class Selectable : public Widget {
public:
    bool interactable = true; // off: presses are still blocked but nothing fires; default true

    bool clickable() const override { return interactable && Widget::clickable(); }
};

} // namespace th
