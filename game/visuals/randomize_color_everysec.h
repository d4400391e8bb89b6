#pragma once
// At creation and then every second the skinned-mesh renderer on its object takes a random material of `array`
#include "game/visuals/randomize_color.h"

namespace th {

template <class T> class TypeInfo;

class randomize_color_everysec : public randomize_color {
public:
    int size = 0;
    void awake() override;
    void change();
    static void describe(TypeInfo<randomize_color_everysec>& t);
};

} // namespace th
