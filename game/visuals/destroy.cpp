/*
 * Schedules its own removal by method name, so the name passed to invoke must match the one
 * registered in describe().
 */
#include "game/visuals/destroy.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/scheduler.h"

namespace th {

void Destroy::describe(TypeInfo<Destroy>& t) {
    t.method("Dest", &Destroy::Dest);
}

void Destroy::awake() {
    invoke(*this, "Dest", 2.0f);
}

void Destroy::Dest() {
    world().destroy(&object());
}

} // namespace th
