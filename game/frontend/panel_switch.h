#pragma once
// Shows and hides its own object, for panels that a button opens and closes (the captain's log). A binding
// names the component, so it reaches the panel while the panel is hidden.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class PanelSwitch : public Behaviour {
public:
    void Show();
    void Hide();

    static void describe(TypeInfo<PanelSwitch>& t);
};

} // namespace th
