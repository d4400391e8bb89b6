/*
 * Starts one linear tween that repeats a 1080 degree turn about z, each loop taking 10.8 s (1080 /
 * 100).
 */
#include "game/frontend/loadingrota.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_service.h"

namespace th {

void loadingrota::describe(TypeInfo<loadingrota>&) {}

void loadingrota::start() {
    transform().rotate(Vec3(0.0f));
    tweens().rotate(object(), {.z = -1080.0f, .speed = 100.0f, .ease = Ease::Linear, .loop = Loop::Loop});
}

} // namespace th
