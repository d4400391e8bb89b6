/*
 * Keeps the lock flags as integers in the preference store. A key that was never written reads 0,
 * which is unlocked, so nothing is locked until setFIRST has run.
 */
#include "game/state/prefs1.h"

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace th {

void prefs1::describe(TypeInfo<prefs1>& t) {
    t.method("setFIRST", &prefs1::setFIRST);
    t.method("unlock_jetski", &prefs1::unlock_jetski);
    t.method("unlock_WORLD2", &prefs1::unlock_WORLD2);
}

void prefs1::setFIRST() {
    // Groups the six writes, as a lock left unwritten would read as open.
    PreferenceBatch batch(prefs());
    prefs().set_int(JETSKI1, 0);
    prefs().set_int(JETSKI2, 1);
    prefs().set_int(JETSKI3, 1);
    prefs().set_int(JETSKI4, 1);
    prefs().set_int(JETSKI5, 1);
    prefs().set_int(WORLD2, 1);
}

bool prefs1::check_jetski_locked(int i) {
    if (i < 1 || i > 5) {
        log::debug("prefs1: no jet-ski number " + std::to_string(i));
        return false;
    }
    // Number 3 reads JETS[2], the key "JETSKI3"; the range check above keeps the index within 0 to
    // 4.
    return prefs().get_int(JETS[i - 1], 0) == 1;
}

bool prefs1::check_world2() {
    return prefs().get_int(WORLD2, 0) == 1;
}

void prefs1::unlock_jetski(int i) {
    if (i < 1 || i > 5) {
        log::debug("prefs1: no jet-ski number " + std::to_string(i));
        return;
    }
    prefs().set_int(JETS[i - 1], 0);
}

void prefs1::unlock_WORLD2() {
    prefs().set_int(WORLD2, 0);
}

} // namespace th
