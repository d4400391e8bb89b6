#pragma once
// Textures made in code, so the game ships no image files for them.
#include "engine/render/texture.h"

namespace th {

// One white texel: what an untextured material samples
TextureRef make_white_texture();
// The clay effect's background atlas "ClayShader": a 4x4 grid of clay-like cells (a quarter of the texture
// wide and tall each, row 0 at the bottom), each with its own colour and kneaded pattern
TextureRef make_clay_atlas(int size = 256);
// A soft round blob for particles (white, alpha falling off to the edge)
TextureRef make_particle_texture(int size = 64);
// A gentle value-noise tile for water and ground detail
TextureRef make_noise_texture(int size = 128);

} // namespace th
