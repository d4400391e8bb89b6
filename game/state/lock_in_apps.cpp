#include "game/state/lock_in_apps.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/runtime/engine.h"

#include "game/state/app_constants.h"
#include "game/state/bool_prefs.h"

namespace th {

void LockInApps::describe(TypeInfo<LockInApps>&) {}

void LockInApps::awake() {
    if (BoolPrefs::GetBool(AppConstants::IS_FIRST_TIME, false)) return;
    // One commit: the "done" flag must never be on disk without the lock flags, which read unlocked when absent
    PreferenceBatch batch(prefs());
    BoolPrefs::SetBool(AppConstants::IS_FIRST_TIME, true);
    BoolPrefs::SetBool(AppConstants::CHECK_LEVEL_1_LOCKED, false);
    for (int n = 2; n <= 12; ++n) {
        BoolPrefs::SetBool("LEVEL_" + std::to_string(n) + "_LOCKED", true);
    }
}

} // namespace th
