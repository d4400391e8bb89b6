/*
 * Finds the light and the child piece by name, caches both, and re-aims the piece every frame.
 */
#include "game/visuals/light_facing.h"

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace th {

SceneObject* LightFacing::find_piece() const {
    Transform* t = transform().find(piece_name_);
    return t ? &t->object() : nullptr;
}

void LightFacing::awake() {
    LightTarget = ObjectRef(world().find("2DLight"));
    piece_ = ObjectRef(find_piece());
}

void LightFacing::update() {
    // An empty reference is looked up again each frame, so a light that appears later is still
    // picked up.
    if (!LightTarget) LightTarget = ObjectRef(world().find("2DLight"));
    if (!LightTarget) {
        log::warning("2DLight NOT Found");
        return;
    }
    if (!piece_) piece_ = ObjectRef(find_piece());
    if (!piece_) {
        log::warning("NOT Collider Found");
        return;
    }
    Vec3 d = LightTarget->transform().position() - transform().position();
    // A near-zero offset has no usable direction, so the piece keeps its last orientation.
    if (glm::length(d) > 1e-6f) piece_->transform().set_up(d);
}

} // namespace th
