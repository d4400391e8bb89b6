#pragma once
// A camera of the older front end that switches itself off in scenes whose name contains "Garage".
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class MenuCamera : public Behaviour {
public:
    void start() override;

    static void describe(TypeInfo<MenuCamera>& t);
};

} // namespace th
