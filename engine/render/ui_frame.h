#pragma once
// The UI of a frame as a draw list for GPU backends: the world's drawn widgets (their sprites from the UI
// atlas, or textures of the content folder by name), then the code-drawn overlays (overlay.h) on top.
// Needs no GPU; a backend only batches and draws the list.
#include "engine/ui/ui_draw_builder.h"
#include "engine/ui/ui_draw_list.h"

namespace th {

class World;

// The UI atlas and the content's textures as the sprites of draw lists
const UiSpriteSource& ui_sprites();

class UiFrame {
public:
    // Rebuilds the list from the running UI system and input (th::ui(), th::input())
    const UiDrawList& build(const World& world);
    const UiDrawList& list() const { return list_; }

private:
    UiDrawListBuilder builder_;
    UiDrawList list_;
};

} // namespace th
