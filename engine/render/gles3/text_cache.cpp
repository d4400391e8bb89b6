/*
 * Renders strings with SDL_ttf into GL textures and keeps them by text, size, weight, wrap width
 * and alignment. init() must succeed before get() returns anything; fonts are opened on demand for
 * each size and weight. Each lookup stamps the image with the current frame, and end_frame()
 * deletes those left unused for too long.
 */
#include "engine/render/gles3/text_cache.h"

#include <algorithm>
#include <fstream>

#include <SDL.h>
#include <SDL_ttf.h>

namespace th::gl {
namespace {

bool file_exists(const std::string& path) {
    return std::ifstream(path).good();
}

} // namespace

TextCache::~TextCache() {
    for (auto& [k, img] : images_)
        glDeleteTextures(1, &img.texture);
    for (auto& [k, f] : fonts_)
        TTF_CloseFont(f);
    // Fonts have to be closed before the library shuts down.
    if (ttf_started_) TTF_Quit();
}

bool TextCache::init(const std::string& font_file, std::string& error) {
    if (!ttf_started_) {
        if (TTF_Init() != 0) {
            error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        ttf_started_ = true;
    }
    if (!file_exists(font_file)) {
        error = "font '" + font_file + "' not found";
        return false;
    }
    regular_file_ = font_file;
    bold_file_.clear();
    auto pos = font_file.rfind(".ttf");
    // The bold face is looked for beside the regular one: "ui.ttf" leads to "ui-Bold.ttf". Without
    // it, font() has SDL_ttf embolden the regular face.
    if (pos != std::string::npos) {
        std::string bold = font_file.substr(0, pos) + "-Bold.ttf";
        if (file_exists(bold)) bold_file_ = bold;
    }
    // Opening one size proves that the file is a usable font, not merely present.
    ready_ = font(24, false) != nullptr;
    if (!ready_) error = "cannot open font '" + font_file + "': " + TTF_GetError();
    return ready_;
}

TTF_Font* TextCache::font(int pixel_size, bool bold) {
    auto key = std::make_pair(pixel_size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = bold && !bold_file_.empty() ? bold_file_ : regular_file_;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixel_size);
    if (f && bold && bold_file_.empty()) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so it is not tried again.
    fonts_[key] = f;
    return f;
}

const TextCache::Image* TextCache::get(const std::string& text, int pixel_size, bool bold, int wrap, int align) {
    if (!ready_ || text.empty()) return nullptr;
    // Clamped before the key is made, so sizes 2 and 4 share one image.
    pixel_size = std::clamp(pixel_size, 4, 256);
    auto key = std::make_tuple(text, pixel_size, bold, wrap, align);
    if (auto it = images_.find(key); it != images_.end()) {
        it->second.last_used = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixel_size, bold);
    if (!f) return nullptr;
    // Colour is not part of the key: a white image can be tinted when drawn.
    SDL_Color white{255, 255, 255, 255};
    bool multi_line = text.find('\n') != std::string::npos;
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
    // The font object is shared between calls, so its alignment is set every time.
    TTF_SetFontWrappedAlign(f, align == 1   ? TTF_WRAPPED_ALIGN_CENTER
                               : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_LEFT);
#endif
    // The plain call does not break at newlines; a wrap width of 0 breaks only there.
    SDL_Surface* s = (wrap > 0 || multi_line) ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white,
                                                                               static_cast<Uint32>(std::max(wrap, 0)))
                                              : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) return nullptr;
    // On little-endian machines this format lies in memory as R, G, B, A, the byte order GL_RGBA
    // reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.last_used = frame_;
    glGenTextures(1, &img.texture);
    glBindTexture(GL_TEXTURE_2D, img.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    SDL_LockSurface(rgba);
    if (rgba->pitch == rgba->w * 4) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Padded rows go up one at a time, as GL would otherwise take the padding for pixels.
        for (int y = 0; y < rgba->h; ++y) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    auto [it, inserted] = images_.emplace(key, img);
    return &it->second;
}

// An image last used in frame 5 with a max_age of 2 survives frames 6 and 7 and is deleted at 8.
// Pointers from get() should not be kept past this call.
void TextCache::end_frame(int max_age) {
    ++frame_;
    for (auto it = images_.begin(); it != images_.end();) {
        if (frame_ - it->second.last_used > max_age) {
            glDeleteTextures(1, &it->second.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace th::gl
