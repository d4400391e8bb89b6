#pragma once
// A 2D texture the game can name: RGBA8 pixels kept on the CPU side; the GL backend uploads them on first
// use and again whenever `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace th {

class Texture {
public:
    enum class Wrap { Repeat, Clamp };
    enum class Filter { Linear, Nearest };

    Texture() = default;
    Texture(std::string name, int width, int height);

    std::string name;
    int width = 0;
    int height = 0;
    // Row 0 is the bottom of the image (texture v = 0), 4 bytes per pixel
    std::vector<uint8_t> pixels;
    Wrap wrap = Wrap::Repeat;
    Filter filter = Filter::Linear;
    bool mipmaps = true;
    // Bumped by code that edits `pixels` so the GPU copy is refreshed
    uint64_t version = 1;

    bool valid() const { return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width * height * 4); }
    void set_pixel(int x, int y, const Color& c);
    Color pixel(int x, int y) const;
    // Nearest texel at (u, v) in 0..1 (wraps or clamps by `wrap`)
    Color sample(Vec2 uv) const;
};

using TextureRef = std::shared_ptr<Texture>;

} // namespace th
