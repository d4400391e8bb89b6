#pragma once
namespace th {
class TypeRegistry;
// Registers the tween module's components (TweenPulse)
void register_tween_types(TypeRegistry& registry);
} // namespace th
