/*
 * Stores and reads RGBA8 pixels, turning float colours into bytes on writing and back on reading.
 * set_pixel() and pixel() share one layout, and sample() picks a texel and reads it through
 * pixel().
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace th {
namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t to_byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

int wrap_index(int i, int n, Texture::Wrap wrap) {
    if (wrap == Texture::Wrap::Clamp) return std::clamp(i, 0, n - 1);
    // The remainder keeps the sign of i, so for n = 4 an index of -1 gives -1 and then 3.
    int m = i % n;
    return m < 0 ? m + n : m;
}

} // namespace

Texture::Texture(std::string n, int w, int h)
    : name(std::move(n)), width(w), height(h), pixels(static_cast<size_t>(std::max(0, w) * std::max(0, h) * 4), 0) {}

void Texture::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = to_byte(c.r);
    pixels[i + 1] = to_byte(c.g);
    pixels[i + 2] = to_byte(c.b);
    pixels[i + 3] = to_byte(c.a);
}

Color Texture::pixel(int x, int y) const {
    if (!valid() || x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Color{pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

Color Texture::sample(Vec2 uv) const {
    if (!valid()) return Color{0, 0, 0, 0};
    // Floor, not a bare cast, so u = -0.1 at width 4 gives texel -1 and not 0.
    int x = wrap_index(static_cast<int>(std::floor(uv.x * static_cast<float>(width))), width, wrap);
    int y = wrap_index(static_cast<int>(std::floor(uv.y * static_cast<float>(height))), height, wrap);
    return pixel(x, y);
}

} // namespace th
