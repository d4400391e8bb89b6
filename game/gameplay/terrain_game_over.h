#pragma once
// A marker on terrain pieces of the gameplay scene; it does nothing by itself.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class terrainGameOver : public Behaviour {
public:
    static void describe(TypeInfo<terrainGameOver>& t);
};

} // namespace th
