#pragma once
// Text images from a TrueType font (DejaVu Sans through SDL2_ttf): each distinct string, size and style is
// rendered once into a texture and kept while it is drawn; images unused for a few seconds are freed.
#include <map>
#include <string>
#include <tuple>

#include "engine/render/gles3/gl.h"

typedef struct _TTF_Font TTF_Font;

namespace th::gl {

class TextCache {
public:
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False (with the reason) when the font cannot be opened; text then draws nothing
    bool init(const std::string& font_file, std::string& error);
    bool ready() const { return ready_; }

    struct Image {
        GLuint texture = 0;
        int width = 0; // pixels
        int height = 0;
        int last_used = 0;
    };
    // White text on transparent, top row first in the texture; `wrap` in pixels (0: one line per '\n');
    // `align` 0 left, 1 centre, 2 right for wrapped lines. Null for empty text or without a font.
    const Image* get(const std::string& text, int pixel_size, bool bold, int wrap, int align);
    // Frees images not drawn for `max_age` frames
    void end_frame(int max_age = 180);
    size_t size() const { return images_.size(); }

private:
    TTF_Font* font(int pixel_size, bool bold);

    bool ready_ = false;
    bool ttf_started_ = false;
    std::string regular_file_;
    std::string bold_file_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool, int, int>, Image> images_;
    int frame_ = 0;
};

} // namespace th::gl
