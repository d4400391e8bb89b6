#pragma once
// PNG (and other stb formats) in and out.
#include <cstdint>
#include <string>
#include <vector>

namespace th {

// Decodes an encoded image into RGBA8 rows, bottom row first (the texture convention)
bool decode_image(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why);
// Writes RGBA8 rows, top row first, as a PNG file
bool write_png(const std::string& file, int width, int height, const uint8_t* rgba, std::string& why);

} // namespace th
