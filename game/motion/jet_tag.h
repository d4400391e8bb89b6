#pragma once
// The jet ski carries the tag "JET"; the zones of the water course react to it alone
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace th {

inline bool is_jet(const Collider& c) {
    return c.object().tag() == "JET";
}

} // namespace th
