#pragma once
// Five objects that `end` hides (scene data may call it)
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class ok : public Behaviour {
public:
    std::vector<ObjectRef> trye;
    void end();
    static void describe(TypeInfo<ok>& t);
};

} // namespace th
