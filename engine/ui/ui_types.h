#pragma once
namespace th {
class TypeRegistry;
// Registers the UI components: layout, canvas, graphics, the 2D toolkit and the widgets
void register_ui_types(TypeRegistry& registry);
} // namespace th
