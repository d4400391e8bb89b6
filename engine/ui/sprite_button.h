#pragma once
#include <vector>

#include "engine/ui/widget.h"

namespace th {

template <class T> class TypeInfo;

// The 2D toolkit's sprite button: clickable while enabled; fires on_click on a completed click.
class SpriteButton : public Widget {
public:
    std::vector<Binding> on_click;

    void on_pointer_up(const PointerEvent& event) override;
    void collect_bindings(std::vector<const Binding*>& out) const override;

    static void describe(TypeInfo<SpriteButton>& t);
};

} // namespace th
