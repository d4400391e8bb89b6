/*
 * Switches off entries 0 to 4 of trye, handing each index to the checked helper.
 */
#include "game/motion/ok.h"

#include "engine/core/registry.h"

#include "game/state/checked_objects.h"

namespace th {

void ok::describe(TypeInfo<ok>& t) {
    t.field("trye", &ok::trye);
    t.method("end", &ok::end);
}

void ok::end() {
    for (int k = 0; k < 5; ++k)
        checked::set_active(*this, &ok::trye, k, false);
}

} // namespace th
