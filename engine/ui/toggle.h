#pragma once
// An on/off switch. A completed click flips it; on_value_changed fires (with the new state as its bool
// argument) whenever the state changes, also from set_is_on. The optional graphic (a check mark) is shown
// while the toggle is on.
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/widget.h"

namespace th {

class Toggle : public Selectable {
public:
    Ref<UiGraphic> graphic; // shown while on; optional
    std::vector<Binding> on_value_changed;

    bool is_on() const { return is_on_; }
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);

    void on_enable() override;
    void on_pointer_up(const PointerEvent& event) override;
    void collect_bindings(std::vector<const Binding*>& out) const override;

    static void describe(TypeInfo<Toggle>& t);

private:
    void update_graphic();

    bool is_on_ = true;
};

} // namespace th
