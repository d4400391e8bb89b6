/*
 * Puts TweenPulse in the type registry once; a repeated call finds it and returns.
 */
#include "engine/tween/tween_types.h"

#include "engine/core/registry.h"
#include "engine/tween/tween_pulse.h"

namespace th {

void register_tween_types(TypeRegistry& registry) {
    if (registry.find("TweenPulse")) {
        return;
    }
    registry.add<TweenPulse>("TweenPulse");
}

} // namespace th
