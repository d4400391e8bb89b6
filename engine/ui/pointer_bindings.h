#pragma once
#include <vector>

#include "engine/ui/widget.h"

namespace th {

template <class T> class TypeInfo;

// Hold-button bindings: on_down when a pointer goes down on the object, on_up when it comes up (wherever
// the pointer is then). Fires whether or not a Button on the same object is interactable.
class PointerBindings : public Widget {
public:
    std::vector<Binding> on_down;
    std::vector<Binding> on_up;

    void on_pointer_down(const PointerEvent& event) override;
    void on_pointer_up(const PointerEvent& event) override;
    void collect_bindings(std::vector<const Binding*>& out) const override;

    static void describe(TypeInfo<PointerBindings>& t);
};

} // namespace th
