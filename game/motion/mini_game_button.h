#pragma once
// On a main-menu button: opens the bonus course
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class MiniGameButton : public Behaviour {
public:
    void MiniGameBtn();
    static void describe(TypeInfo<MiniGameButton>& t);
};

} // namespace th
