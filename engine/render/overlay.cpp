/*
 * Keeps drawing callbacks in one shared list, each under an id taken from a rising counter.
 */
#include "engine/render/overlay.h"

#include <vector>

namespace th {
namespace {

struct Entry {
    int id;
    OverlayDrawer drawer;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

int g_next_id = 1;

} // namespace

int add_overlay(OverlayDrawer drawer) {
    int id = g_next_id++;
    entries().push_back({id, std::move(drawer)});
    return id;
}

void remove_overlay(int id) {
    std::erase_if(entries(), [id](const Entry& e) { return e.id == id; });
}

void draw_overlays(OverlayPainter& painter) {
    // A drawer may add or remove overlays while it runs
    std::vector<Entry> snapshot = entries();
    // Changes made by a drawer show up in the next call; one removed meanwhile still runs here.
    for (const auto& e : snapshot) {
        // Calling an empty std::function would throw.
        if (e.drawer) e.drawer(painter);
    }
}

} // namespace th
