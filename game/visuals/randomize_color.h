#pragma once
// At creation the skinned-mesh renderer on its object takes a random material of `array`
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace th {

template <class T> class TypeInfo;

class randomize_color : public Behaviour {
public:
    std::vector<MaterialRef> array;
    void awake() override;
    static void describe(TypeInfo<randomize_color>& t);

protected:
    void change_material();
};

} // namespace th
