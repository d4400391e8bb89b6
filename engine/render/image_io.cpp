/*
 * Decodes PNG or JPEG bytes from memory into RGBA8 and writes RGBA8 as a PNG file, both through
 * stb; a failure returns false with the reason in `why`. Decoding flips the rows and writing does
 * not, so decoded pixels must be flipped back before they go to write_png.
 */
#include "engine/render/image_io.h"

#include <cstring>

// The only translation unit with the stb image code
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace th {

bool decode_image(const std::string& bytes, int& width, int& height, std::vector<uint8_t>& rgba, std::string& why) {
    int channels = 0;
    // The final 4 forces RGBA output whatever the source holds, which is why a row below is width
    // * 4 bytes.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!data) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // stb returns the top row first. With height 3, output row 0 comes from source row 2.
        std::memcpy(rgba.data() + row * static_cast<size_t>(y), data + row * static_cast<size_t>(height - 1 - y), row);
    }
    stbi_image_free(data);
    return true;
}

bool write_png(const std::string& file, int width, int height, const uint8_t* rgba, std::string& why) {
    if (width <= 0 || height <= 0 || !rgba) {
        why = "empty image";
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba, width * 4)) {
        why = "cannot write '" + file + "'";
        return false;
    }
    return true;
}

} // namespace th
