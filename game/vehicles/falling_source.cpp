/*
 * Lets the bike kit read the game's falling flag afresh at each query.
 */
#include "game/vehicles/falling_source.h"

#include "engine/kits/bike/bike.h"

#include "game/state/game_manager.h"

namespace th {
namespace {

struct SharedFalling : FallingFlag {
    bool falling() const override { return GameManager::Instance().falling; }
};

} // namespace

void install_falling_source() {
    // Static because the kit receives a pointer.
    static SharedFalling shared;
    set_falling_source(&shared);
}

} // namespace th
