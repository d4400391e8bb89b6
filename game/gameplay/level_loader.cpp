/*
 * Switches every level entry off, then turns on the one chosen by the stored "LevelID".
 */
#include "game/gameplay/level_loader.h"

#include "engine/core/registry.h"
#include "engine/runtime/engine.h"

#include "game/state/checked_objects.h"

namespace th {

void LevelLoader::describe(TypeInfo<LevelLoader>& t) {
    t.field("Levels", &LevelLoader::Levels);
}

void LevelLoader::awake() {
    for (int k = 0; k < static_cast<int>(Levels.size()); ++k)
        checked::set_active(*this, &LevelLoader::Levels, k, false);
    if (Levels.empty()) return;
    int id = prefs().get_int("LevelID", 0);
    int last = static_cast<int>(Levels.size()) - 1;
    // Clamps the stored id to the list: with 3 entries, 7 gives 2 and -1 gives 0.
    int pick = id > last ? last : (id < 0 ? 0 : id);
    checked::set_active(*this, &LevelLoader::Levels, pick, true);
}

} // namespace th
