/*
 * Turns its object toward `point` on every update, so a moving point is followed; an empty one
 * changes nothing.
 */
#include "game/missions/arrow_look_at.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace th {

void ArrowLookAt::describe(TypeInfo<ArrowLookAt>& t) {
    t.field("point", &ArrowLookAt::point);
}

void ArrowLookAt::update() {
    if (SceneObject* p = point.get()) transform().look_at(p->transform());
}

} // namespace th
