#pragma once
// Keeps its soft shadow (the child "smooth") facing the scene's 2D light
#include "game/visuals/light_facing.h"

namespace th {

template <class T> class TypeInfo;

class SmoothShadowFollow : public LightFacing {
public:
    SmoothShadowFollow() : LightFacing("smooth") {}
    static void describe(TypeInfo<SmoothShadowFollow>& t);
};

} // namespace th
