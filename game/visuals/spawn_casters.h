#pragma once
// Seven falling "square" shapes and a falling "line" that come back to the top once below -30
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class SpawnCasters : public Behaviour {
public:
    std::vector<ObjectRef> casters;
    ObjectRef line;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<SpawnCasters>& t);
};

} // namespace th
