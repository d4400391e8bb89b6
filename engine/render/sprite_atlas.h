#pragma once
// The UI sprite atlas, drawn in code: rounded rectangles, circles, pressable button faces, slider parts, arrows
// and icons. Sprites are white (or grey shading) on transparent, so a widget's colour tints them. A sprite is
// named ("rounded", "arrow_left") and numbered (its fixed id); sprites with a border are drawn nine-sliced so
// their corners stay round at any size. Frames are the UI's SpriteFrame (engine/ui/ui_draw_list.h).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_draw_list.h"

namespace th {

class SpriteAtlas {
public:
    static constexpr const char* kTextureName = "ui/atlas";
    static constexpr int kCell = 64;
    static constexpr int kColumns = 8;

    // The game's UI atlas, built on first use
    static const SpriteAtlas& ui();

    // By name, or by id written as digits ("12"); null when unknown
    const SpriteFrame* find(const std::string& name_or_id) const;
    const SpriteFrame* by_id(int id) const;
    const std::vector<SpriteFrame>& frames() const { return frames_; }
    const TextureRef& texture() const { return texture_; }

private:
    SpriteAtlas();
    std::vector<SpriteFrame> frames_;
    std::unordered_map<std::string, size_t> by_name_; // index in frames_
    TextureRef texture_;
};

} // namespace th
