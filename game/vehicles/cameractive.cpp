#include "game/vehicles/cameractive.h"

#include "engine/core/registry.h"

#include "game/state/checked.h"

namespace th {

void cameractive::describe(TypeInfo<cameractive>& t) {
    t.field("cam", &cameractive::cam);
    t.field("cam1", &cameractive::cam1);
    t.method("camer", &cameractive::camer);
}

void cameractive::camer() {
    checked::set_active(*this, cam, "cam", !check);
    checked::set_active(*this, cam1, "cam1", check);
    check = !check;
}

} // namespace th
