#pragma once
// Follows `player`'s pitch into `xeuler`; nothing reads it
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class poistion : public Behaviour {
public:
    ObjectRef player;
    float posx = 0.0f;
    float posy = 0.0f;
    float posz = 0.0f;
    float xeuler = 0.0f;
    float yeuler = 0.0f;

    void update() override;
    static void describe(TypeInfo<poistion>& t);
};

} // namespace th
