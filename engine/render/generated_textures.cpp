/*
 * Builds small textures in code: a white texel, a 4x4 atlas of clay-like swatches, a soft round
 * dot and a grey noise tile. The atlas and the tile share one chain, in which an integer hash
 * gives lattice values, value_noise blends them and fbm sums three octaves. No state or random
 * source is involved, so the same size gives the same pixels on each call.
 */
#include "engine/render/generated_textures.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace th {
namespace {

// Unsigned arithmetic makes the overflow wrap in a defined way, and the shifts feed high bits back
// into the low ones that lattice keeps.
uint32_t hash2(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, uint32_t seed) {
    return static_cast<float>(hash2(x, y, seed) & 0xffff) / 65535.0f;
}

// Tileable value noise with period `period` lattice cells
float value_noise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The second modulo handles negatives: with period 4, -1 becomes 3, while 4 becomes 0, which
    // is what joins opposite edges.
    auto wrap = [period](int v) { return ((v % period) + period) % period; };
    float a = lattice(wrap(x0), wrap(y0), seed), b = lattice(wrap(x0 + 1), wrap(y0), seed);
    float c = lattice(wrap(x0), wrap(y0 + 1), seed), d = lattice(wrap(x0 + 1), wrap(y0 + 1), seed);
    // Smoothed weights have zero slope at lattice points, which hides creases between cells.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float fbm(float x, float y, int period, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // Three octaves: finer detail would not survive the atlas' filtering
    for (int o = 0; o < 3; ++o) {
        // A different seed per octave keeps the layers from repeating one another's lattice.
        sum += amp * value_noise(x, y, period, seed + static_cast<uint32_t>(o));
        norm += amp;
        x *= 2;
        y *= 2;
        // The period must double along with the coordinates, or the finer octaves would stop
        // tiling.
        period *= 2;
        amp *= 0.5f;
    }
    // The weights 0.5, 0.25 and 0.125 add up to 0.875, so dividing brings the result back to 0..1.
    return sum / norm;
}

Color hsv(float h, float s, float v) {
    // Keeps only the fraction, so callers may pass hues above 1: 1.306 becomes 0.306.
    h = h - std::floor(h);
    float r = std::abs(h * 6 - 3) - 1, g = 2 - std::abs(h * 6 - 2), b = 2 - std::abs(h * 6 - 4);
    auto sat = [](float c) { return c < 0 ? 0.0f : (c > 1 ? 1.0f : c); };
    r = sat(r);
    g = sat(g);
    b = sat(b);
    return Color{v * (1 - s + s * r), v * (1 - s + s * g), v * (1 - s + s * b), 1};
}

} // namespace

TextureRef make_white_texture() {
    auto t = std::make_shared<Texture>("white", 1, 1);
    t->set_pixel(0, 0, Color{1, 1, 1, 1});
    // A single texel has no smaller levels to build.
    t->mipmaps = false;
    return t;
}

TextureRef make_clay_atlas(int size) {
    auto t = std::make_shared<Texture>("ClayShader", size, size);
    // Integer division: size should be a multiple of 4, as 130 gives cells of 32 that cover only
    // 128 texels.
    int cell = size / 4;
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            int index = cy * 4 + cx;
            // Warm and cool pastels alternate so neighbouring cells differ
            Color base = hsv(0.07f + 0.618f * static_cast<float>(index), 0.35f + 0.1f * static_cast<float>(index % 3),
                             0.78f + 0.05f * static_cast<float>(index % 2));
            // Steps of 31 leave room for the three consecutive seeds fbm uses, so no two cells
            // share an octave.
            auto seed = static_cast<uint32_t>(17 + index * 31);
            float swirl = 3.0f + static_cast<float>(index % 4);
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    float u = static_cast<float>(x) / static_cast<float>(cell);
                    float v = static_cast<float>(y) / static_cast<float>(cell);
                    // Kneaded lumps: noise, plus fingerprint-like ridges bent by the noise
                    float n = fbm(u * 4, v * 4, 4, seed);
                    float ridge =
                        0.5f + 0.5f * std::sin((u + v * 0.6f + n * 0.8f) * swirl * 2 * std::numbers::pi_v<float>);
                    // Shade peaks at 1.12 and the brightest base channel is 0.83, so colours stay
                    // below 1 (about 0.93).
                    float shade = 0.82f + 0.22f * n + 0.08f * ridge;
                    Color c{base.r * shade, base.g * shade, base.b * shade, 1};
                    t->set_pixel(cx * cell + x, cy * cell + y, c);
                }
            }
        }
    }
    // Opposite edges belong to different swatches, so repeating would blend unrelated colours
    // there.
    t->wrap = Texture::Wrap::Clamp;
    return t;
}

TextureRef make_particle_texture(int size) {
    auto t = std::make_shared<Texture>("particle", size, size);
    float c = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at texel centres keeps the dot symmetric: at size 64 the outer columns sit
            // at -0.984 and 0.984.
            float dx = (static_cast<float>(x) + 0.5f - c) / c, dy = (static_cast<float>(y) + 0.5f - c) / c;
            float d = std::sqrt(dx * dx + dy * dy);
            // Smooth falloff on 1 - d: opaque towards the centre, 0.5 at half radius, and zero
            // from the rim out to the corners.
            float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d) * (3.0f - 2.0f * (1.0f - d));
            t->set_pixel(x, y, Color{1, 1, 1, a});
        }
    }
    t->wrap = Texture::Wrap::Clamp;
    return t;
}

TextureRef make_noise_texture(int size) {
    auto t = std::make_shared<Texture>("noise", size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The scale and the period are both 8, so the last column runs on into the first when
            // the texture repeats.
            float n = fbm(static_cast<float>(x) / static_cast<float>(size) * 8,
                          static_cast<float>(y) / static_cast<float>(size) * 8, 8, 5);
            t->set_pixel(x, y, Color{n, n, n, 1});
        }
    }
    return t;
}

} // namespace th
