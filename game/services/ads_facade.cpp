/*
 * Holds one global pointer without owning it; setting replaces the previous facade, and null
 * clears it.
 */
#include "game/services/ads_facade.h"

namespace th {

namespace {
AdsFacade* g_ads = nullptr;
}

AdsFacade* ads_facade() {
    return g_ads;
}
void set_ads_facade(AdsFacade* facade) {
    g_ads = facade;
}

} // namespace th
