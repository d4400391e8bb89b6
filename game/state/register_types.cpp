/*
 * Adds the state classes to the type registry, each under its own class name.
 */
#include "game/state/register_types.h"

#include "engine/core/registry.h"

#include "game/state/dont_destroy.h"
#include "game/state/lock_in_apps.h"
#include "game/state/prefs1.h"
#include "game/state/sounds_manager.h"
#include "game/state/throttle_labels.h"

namespace th {

void register_state_types(TypeRegistry& registry) {
    // The first name added stands for the whole group, so a repeated call stops here.
    if (registry.find("SoundsManager")) return;
    registry.add<SoundsManager>("SoundsManager");
    registry.add<DontDestroy>("DontDestroy");
    registry.add<LockInApps>("LockInApps");
    registry.add<prefs1>("prefs1");
    registry.add<ThrottleLabels>("ThrottleLabels");
}

} // namespace th
