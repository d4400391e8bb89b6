#pragma once
// A push button: fires on_click when a pointer that went down on it comes up over it while it is interactable.
#include <vector>

#include "engine/ui/widget.h"

namespace th {

template <class T> class TypeInfo;

class Button : public Selectable {
public:
    std::vector<Binding> on_click;

    // Fires on_click as a completed click would (when clickable)
    void click();

    void on_pointer_up(const PointerEvent& event) override;
    void collect_bindings(std::vector<const Binding*>& out) const override;

    static void describe(TypeInfo<Button>& t);
};

} // namespace th
