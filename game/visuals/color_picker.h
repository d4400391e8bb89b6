#pragma once
// Colour buttons: stores the choice for the current vehicle and tints the player's vehicle
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T> class TypeInfo;

class ColorPicker : public Behaviour {
public:
    std::vector<Color> Colors;
    void SetColor(int id);
    static void describe(TypeInfo<ColorPicker>& t);
};

} // namespace th
