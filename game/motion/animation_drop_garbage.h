#pragma once
// The bin lids "dhakan1" and "dhakan2": one opens, then the other
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class animation_drop_garbage : public Behaviour {
public:
    void awake() override;
    void init_drop();
    void drop2();
    static void describe(TypeInfo<animation_drop_garbage>& t);
};

} // namespace th
