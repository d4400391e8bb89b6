#pragma once
// A computer bike driver, the first variant: tag-steered turns, alternating stuck reactions, settings read
// 0.1 s after creation
#include "game/motion/bike_driver.h"

namespace th {

template <class T> class TypeInfo;

class bikeAI1 : public BikeDriver {
public:
    void awake() override;
    void update() override;
    void init_values();
    void init_power_speed();
    void straight();
    void straight3();

    int stuck_events() const { return flag_vold; }
    static void describe(TypeInfo<bikeAI1>& t);

private:
    int flag_vold = 0;
};

} // namespace th
