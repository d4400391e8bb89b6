#pragma once
namespace th {
class TypeRegistry;
// Registers the behaviours the house-ads provider puts on its UI objects (HouseAdView)
void register_ads_types(TypeRegistry& registry);
} // namespace th
