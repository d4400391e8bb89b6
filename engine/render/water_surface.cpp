/*
 * Computes the water's wave height on the CPU and supplies its flat grid mesh. wave_height_at()
 * sums the waves of kWaves, while grid() keeps the last mesh and gives it bounds tall enough for
 * them.
 */
#include "engine/render/water_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/registry.h"

namespace th {
namespace {

// Three travelling waves; the water shader sums the same three (keep them in step)
struct Wave {
    Vec2 direction;
    float length_scale;
    float amplitude;
};
// The amplitudes add up to 1 (0.55 + 0.30 + 0.15), so the sum stays within wave_height either way,
// which the bounds in grid() rely on.
const Wave kWaves[3] = {
    {{0.958f, 0.287f}, 1.0f, 0.55f},
    {{-0.371f, 0.928f}, 0.57f, 0.30f},
    {{0.707f, -0.707f}, 0.31f, 0.15f},
};

} // namespace

float WaterSurface::wave_height_at(float x, float z, float time) const {
    float h = 0.0f;
    float len = std::max(wave_length, 0.01f);
    for (const Wave& w : kWaves) {
        // A wave_length of 10 gives the second wave a length of 5.7. Since k also scales the time
        // term, all three travel at wave_speed.
        float k = 2.0f * std::numbers::pi_v<float> / (len * w.length_scale);
        float phase = k * (w.direction.x * x + w.direction.y * z) - k * wave_speed * time;
        h += w.amplitude * std::sin(phase);
    }
    return h * wave_height;
}

std::shared_ptr<const MeshData> WaterSurface::grid() const {
    int cells = std::clamp(resolution, 1, 512);
    float side = std::max(size, 0.01f);
    // Compares the clamped values, so resolutions of 512 and 600 share one mesh.
    if (grid_ && grid_size_ == side && grid_resolution_ == cells) return grid_;
    auto m = grid_plane_mesh(side, cells);
    m->name = "water";
    m->compute_bounds();
    // Waves rise and fall around the rest plane
    m->bounds_min.y = -std::abs(wave_height);
    m->bounds_max.y = std::abs(wave_height);
    grid_ = m;
    grid_size_ = side;
    grid_resolution_ = cells;
    return grid_;
}

void WaterSurface::describe(TypeInfo<WaterSurface>& t) {
    t.field("size", &WaterSurface::size)
        .field("resolution", &WaterSurface::resolution)
        .field("wave_height", &WaterSurface::wave_height)
        .field("wave_length", &WaterSurface::wave_length)
        .field("wave_speed", &WaterSurface::wave_speed)
        .field("deep_color", &WaterSurface::deep_color)
        .field("shallow_color", &WaterSurface::shallow_color)
        .field("dry_area", &WaterSurface::dry_area)
        .field("opacity", &WaterSurface::opacity);
}

} // namespace th
