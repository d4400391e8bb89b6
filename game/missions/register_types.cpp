/*
 * Adds the mission components to the type registry under their string names.
 */
#include "game/missions/register_types.h"

#include "engine/core/registry.h"

#include "game/missions/arrow_handler.h"
#include "game/missions/arrow_look_at.h"
#include "game/missions/arrowmove.h"
#include "game/missions/arrrows.h"
#include "game/missions/check_distance.h"
#include "game/missions/collider_to_create_finish_line.h"
#include "game/missions/echeckingdistanc.h"
#include "game/missions/finding.h"
#include "game/missions/rings_collect.h"
#include "game/missions/tag_scrript.h"

namespace th {

void register_missions_types(TypeRegistry& registry) {
    // One name stands for the whole group: once "checkDistance" is present, a repeated call adds
    // nothing. A type added below therefore needs no test of its own.
    if (registry.find("checkDistance")) return;
    // Each string repeats the spelling of its class exactly, odd ones such as "arrrows" included,
    // because lookups by name depend on it.
    registry.add<checkDistance>("checkDistance");
    registry.add<echeckingdistanc>("echeckingdistanc");
    registry.add<rings_collect>("rings_collect");
    registry.add<collider_to_create_finish_line>("collider_to_create_finish_line");
    registry.add<ArrowHandler>("ArrowHandler");
    registry.add<arrrows>("arrrows");
    registry.add<ArrowLookAt>("ArrowLookAt");
    registry.add<arrowmove>("arrowmove");
    registry.add<tagScrript>("tagScrript");
    registry.add<finding>("finding");
}

} // namespace th
