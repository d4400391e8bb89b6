/*
 * Registers HouseAdView with a type registry, and does nothing if it is already there.
 */
#include "engine/ads/ads_types.h"

#include "engine/ads/house_ads_provider.h"
#include "engine/core/registry.h"

namespace th {

void register_ads_types(TypeRegistry& r) {
    if (r.find("HouseAdView")) {
        return;
    }
    r.add<HouseAdView>("HouseAdView");
}

} // namespace th
