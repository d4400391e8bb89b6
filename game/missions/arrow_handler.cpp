#include "game/missions/arrow_handler.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

namespace {

// What the arrow points at: the first row of the level whose stage matches (0: any stage)
struct ArrowRow {
    int level;
    int stage;
    const char* pointer;
    const char* target;
};

const ArrowRow kArrows[] = {
    {1, 0, "1", "Collider1"},   {2, 0, "1", "Collider2"},   {3, 0, "1", "Level3"},        {4, 0, "1", "Level4"},
    {5, 0, "1", "Level5"},      {6, 0, "1", "Level6"},      {7, 0, "1", "Level7"},        {8, 1, "1", "Level8"},
    {8, 2, "1", "Collider81"},  {8, 0, "1", "Collider82"},  {9, 1, "Arrow", "Collider13"}, {9, 2, "Arrow", "Collider14"},
    {9, 3, "Arrow", "Collider15"}, {9, 0, "Arrow", "Collider16"}, {10, 0, "Arrow", "Collider17"},
};

} // namespace

bool ArrowHandler::target_names(int level, int stage, std::string& pointer, std::string& target) {
    for (const ArrowRow& row : kArrows) {
        if (row.level != level || (row.stage != 0 && row.stage != stage)) continue;
        pointer = row.pointer;
        target = row.target;
        return true;
    }
    return false;
}

void ArrowHandler::describe(TypeInfo<ArrowHandler>& t) {
    t.field("arrow", &ArrowHandler::arrow);
}

void ArrowHandler::update() {
    GameManager& gm = GameManager::Instance();
    SceneObject* a = arrow.get();
    if (gm.i_GameMode != 1 || !a || !a->active_self()) return;
    log::debug("arrow");
    if (!gm.b_IsTimeEnable) return;
    log::debug("arrow turns");
    std::string pointer_name;
    std::string target_name;
    if (!target_names(gm.i_CurrentLevel, gm.i, pointer_name, target_name)) return;
    SceneObject* pointer = world().find(pointer_name);
    SceneObject* target = world().find(target_name);
    if (!pointer || !target) {
        const std::string& missing = pointer ? target_name : pointer_name;
        if (reported_ != missing) {
            reported_ = missing;
            checked::report_missing(*this, "active object '" + missing + "'");
        }
        return;
    }
    pointer->transform().look_at(target->transform());
}

} // namespace th
