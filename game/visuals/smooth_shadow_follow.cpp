/*
 * Gives describe an empty body, so it registers no fields or methods.
 */
#include "game/visuals/smooth_shadow_follow.h"

#include "engine/core/registry.h"

namespace th {

void SmoothShadowFollow::describe(TypeInfo<SmoothShadowFollow>&) {}

} // namespace th
