#pragma once
// The UI sprite atlas, drawn in code: rounded rectangles, circles, pressable button faces, slider parts, arrows
// and icons. Sprites are white (or grey shading) on transparent, so a widget's colour tints them. A sprite is
// named ("rounded", "arrow_left") and numbered (its fixed id); sprites with a border are drawn nine-sliced so
// their corners stay round at any size.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace th {

struct SpriteFrame {
    std::string name;
    int id = 0;
    Vec4 uv{0, 0, 1, 1};      // u0, v0, u1, v1 in the atlas (v0 at the bottom)
    Vec2 size{64, 64};        // pixels in the atlas
    Vec4 border{0, 0, 0, 0};  // nine-slice insets in atlas pixels: left, bottom, right, top
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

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
    TextureRef texture_;
};

}  // namespace th
