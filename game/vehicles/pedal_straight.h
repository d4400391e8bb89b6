#pragma once
// Counts frames; nothing else
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class pedal_straight : public Behaviour {
public:
    void update() override { ++counter_; }
    static void describe(TypeInfo<pedal_straight>& t);

private:
    int counter_ = 0;
};

} // namespace th
