/*
 * Fills a fixed set of refs in awake and moves those objects down in update, reusing them instead
 * of spawning more. Empty refs are skipped, so a missing square or line does not stop the other.
 */
#include "game/visuals/spawn_casters.h"

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

#include "game/state/checked_objects.h"

namespace th {

void SpawnCasters::describe(TypeInfo<SpawnCasters>&) {}

void SpawnCasters::awake() {
    casters.assign(7, ObjectRef());
    SceneObject* square = checked::find(*this, "square");
    casters[0] = ObjectRef(square);
    line = ObjectRef(checked::find(*this, "line"));
    if (!square) return;
    for (int k = 1; k < 7; ++k) {
        float r1 = random().range(-1.0f, 1.0f);
        float r2 = random().range(-1.0f, 1.0f);
        SceneObject* copy = world().instantiate(*square, square->transform().parent());
        copy->transform().set_position(Vec3(r1 * 35.0f, r2 * 35.0f, 0.0f));
        casters[k] = ObjectRef(copy);
    }
}

void SpawnCasters::update() {
    for (ObjectRef& c : casters) {
        if (!c) continue;
        Transform& t = c->transform();
        Vec3 p = t.position();
        if (p.y < -30.0f) {
            float x = 15.0f * random().range(-1.0f, 1.0f);
            // Leaves a gap of 12 units on either side of x = 0; the result lies in -27 to -12 or
            // 12 to 27.
            x = x < 0.0f ? x - 12.0f : x + 12.0f;
            t.set_position(Vec3(x, 35.0f, p.z));
        } else {
            t.set_position(Vec3(p.x, p.y - 0.9f, p.z));
        }
    }
    if (line) {
        Transform& t = line->transform();
        Vec3 p = t.position();
        // The line keeps its x and restarts at 40, so its cycle is longer than that of the
        // squares.
        t.set_position(Vec3(p.x, p.y < -30.0f ? 40.0f : p.y - 0.9f, p.z));
    }
}

} // namespace th
