#pragma once
// Shows one of its list entries at creation, picked by the stored "LevelID" (the last entry past the end).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class LevelLoader : public Behaviour {
public:
    std::vector<ObjectRef> Levels;

    void awake() override;

    static void describe(TypeInfo<LevelLoader>& t);
};

} // namespace th
