/*
 * Declares the call that adds the mission components to a registry.
 */
#pragma once

namespace th {
class TypeRegistry;
void register_missions_types(TypeRegistry& registry);
} // namespace th
