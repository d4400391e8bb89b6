#include "game/services/register_types.h"

#include "engine/core/registry.h"

#include "game/services/report_events.h"

namespace th {

void register_services_types(TypeRegistry& registry) {
    if (registry.find("ReportEvents")) return;
    registry.add<ReportEvents>("ReportEvents");
}

} // namespace th
