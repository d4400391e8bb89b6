/*
 * Adds three component types to the registry, each under a text name.
 */
#include "game/services/register_types.h"

#include "engine/core/registry.h"

#include "game/services/concent_and_policy.h"
#include "game/services/mob_ads_network.h"
#include "game/services/report_events.h"

namespace th {

void register_services_types(TypeRegistry& registry) {
    // One name stands for the whole group, so all the types must be added together below this
    // test.
    if (registry.find("ReportEvents")) return;
    registry.add<ReportEvents>("ReportEvents");
    registry.add<MobAdsNetwork>("MobAdsNetwork");
    registry.add<ConcentAndPolicy>("ConcentAndPolicy");
}

} // namespace th
