#pragma once
// A computer bike driver, the second variant: steers by the sign of its heading difference, settings read at creation
#include "game/motion/bike_driver.h"

namespace th {

template <class T> class TypeInfo;

class bikeAIv2 : public BikeDriver {
public:
    void awake() override;
    void update() override;
    void init_power_speed();
    void straight();
    void straight3();

    static void describe(TypeInfo<bikeAIv2>& t);
};

} // namespace th
