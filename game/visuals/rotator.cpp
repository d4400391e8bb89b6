/*
 * Points target at its own transform in awake, then turns it each frame; a 0.02 s frame at the
 * defaults gives 2 degrees about y.
 */
#include "game/visuals/rotator.h"

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

void Rotator::describe(TypeInfo<Rotator>& t) {
    t.field("dir", &Rotator::dir);
    t.field("speed", &Rotator::speed);
}

void Rotator::awake() {
    target = Ref<Transform>(&transform());
}

void Rotator::update() {
    if (Transform* t = target.get()) t->rotate(dir * speed * clock().delta_time(), true);
}

} // namespace th
