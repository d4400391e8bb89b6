#pragma once
// Keeps its convex collider piece (the child "collider") facing the scene's 2D light
#include "game/visuals/light_facing.h"

namespace th {

template <class T> class TypeInfo;

class IntelliderCovenx : public LightFacing {
public:
    IntelliderCovenx() : LightFacing("collider") {}
    static void describe(TypeInfo<IntelliderCovenx>& t);
};

} // namespace th
