#pragma once
// Keeps its circle collider piece (the child "collider") facing the scene's 2D light
#include "game/visuals/light_facing.h"

namespace th {

template <class T> class TypeInfo;

class IntelliderCircle : public LightFacing {
public:
    IntelliderCircle() : LightFacing("collider") {}
    static void describe(TypeInfo<IntelliderCircle>& t);
};

} // namespace th
