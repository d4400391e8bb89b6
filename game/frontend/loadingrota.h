#pragma once
// The loading icon: turns about z for ever (three turns a loop at 100 degrees a second).
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class loadingrota : public Behaviour {
public:
    void start() override;

    static void describe(TypeInfo<loadingrota>& t);
};

} // namespace th
