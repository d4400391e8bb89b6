/*
 * `camer` puts the two cameras in opposite states from one flag.
 */
#include "game/vehicles/cameractive.h"

#include "engine/core/registry.h"

#include "game/state/checked_objects.h"

namespace th {

void cameractive::describe(TypeInfo<cameractive>& t) {
    t.field("cam", &cameractive::cam);
    t.field("cam1", &cameractive::cam1);
    t.method("camer", &cameractive::camer);
}

void cameractive::camer() {
    checked::set_active(*this, &cameractive::cam, !check);
    checked::set_active(*this, &cameractive::cam1, check);
    // Flipped last because both calls above need the old value: false shows `cam`, hides `cam1`
    // and leaves true.
    check = !check;
}

} // namespace th
