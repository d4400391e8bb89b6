#pragma once
// A punch of a quarter of its scale every 2 s, for ever
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class DoTween_M : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<DoTween_M>& t);
};

} // namespace th
