/*
 * Each canvas enters one shared list when it is constructed and leaves it when it is destroyed.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace th {
namespace {
// Function-local, so the list exists before the first canvas registers itself.
std::vector<Canvas*>& canvas_list() {
    static std::vector<Canvas*> list;
    return list;
}
} // namespace

Canvas::Canvas() {
    canvas_list().push_back(this);
}

Canvas::~Canvas() {
    std::erase(canvas_list(), this);
}

const std::vector<Canvas*>& Canvas::all() {
    return canvas_list();
}

void Canvas::describe(TypeInfo<Canvas>& t) {
    t.field("sort_order", &Canvas::sort_order); // higher on top; default 0
}

} // namespace th
