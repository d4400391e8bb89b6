#pragma once
// An empty behaviour some camera objects carry.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class CamsHandler : public Behaviour {
public:
    static void describe(TypeInfo<CamsHandler>& t);
};

} // namespace th
