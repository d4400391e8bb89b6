#pragma once
// The colour holder among the player vehicle's children: the material it tints, and the colours it reads
// the stored choice against when the vehicle is shown
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace th {

template <class T> class TypeInfo;

class CarColour : public Behaviour {
public:
    MaterialRef mat;
    std::vector<Color> Colors;

    void on_enable() override;
    static void describe(TypeInfo<CarColour>& t);
};

// The preference key that holds the colour chosen for vehicle `car_id`
std::string car_colour_key(int car_id);

} // namespace th
