#pragma once
// A marker of the gameplay scene; it does nothing by itself.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class LevelHandler : public Behaviour {
public:
    static void describe(TypeInfo<LevelHandler>& t);
};

} // namespace th
