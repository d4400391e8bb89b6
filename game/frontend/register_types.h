#pragma once
namespace th {
class TypeRegistry;
// Registers the front-end classes under their own names
void register_frontend_types(TypeRegistry& registry);
} // namespace th
