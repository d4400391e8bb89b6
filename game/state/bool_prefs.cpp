/*
 * Converts between bool and the integers kept in the preference store.
 */
#include "game/state/bool_prefs.h"

#include "engine/runtime/engine.h"

namespace th {

void BoolPrefs::SetBool(const std::string& key, bool value) {
    prefs().set_int(key, value ? 1 : 0);
}

bool BoolPrefs::GetBool(const std::string& key) {
    return prefs().get_int(key, 0) == 1;
}

bool BoolPrefs::GetBool(const std::string& key, bool defaultValue) {
    // Asked first so that a stored 0 reads false even when defaultValue is true.
    if (!prefs().has_key(key)) return defaultValue;
    return prefs().get_int(key, 0) == 1;
}

} // namespace th
