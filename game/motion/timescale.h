#pragma once
// Pulses its own scale to 2.9 and back, elastic, for ever; despite its name it leaves the time scale alone
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class timescale : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<timescale>& t);
};

} // namespace th
