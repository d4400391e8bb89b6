#pragma once
namespace th {
class TypeRegistry;
// Registers NavWalkable, NavObstacle, NavMeshSurface and NavMeshAgent
void register_kit_nav_types(TypeRegistry& registry);
} // namespace th
