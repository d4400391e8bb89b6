/*
 * Fills one draw list with the world's widgets and then the overlays. UiFrame::build() runs the
 * list builder first and then lets draw_overlays() paint into the same list through
 * ListOverlayPainter, so the order of the two calls puts overlays on top. Both look sprites up
 * through the one ui_sprites() object.
 */
#include "engine/render/ui_frame.h"

#include "engine/input/input.h"
#include "engine/render/overlay.h"
#include "engine/render/resources.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {

class AtlasSprites : public UiSpriteSource {
public:
    const SpriteFrame* find(const std::string& name_or_id) const override { return SpriteAtlas::ui().find(name_or_id); }
    const SpriteFrame* by_id(int id) const override { return SpriteAtlas::ui().by_id(id); }
    // Answers by asking for the texture itself, so the check goes through the resource loader.
    bool has_image(const std::string& name) const override { return resources::load_texture(name) != nullptr; }
};

class ListOverlayPainter : public OverlayPainter {
public:
    explicit ListOverlayPainter(UiPainter& paint) : paint_(paint) {}
    void rect(Vec2 min, Vec2 max, const Color& colour, const std::string& sprite) override {
        paint_.sprite(sprite, Rect{min, max}, colour);
    }
    void text(Vec2 min, Vec2 max, const std::string& text, float size, const Color& colour) override {
        paint_.text({text, size, Rect{min, max}, TextAlignment::MiddleCenter, true}, colour);
    }

private:
    UiPainter& paint_;
};

} // namespace

const UiSpriteSource& ui_sprites() {
    static const AtlasSprites sprites;
    return sprites;
}

// The returned reference is to the member list, which the next build() fills anew.
const UiDrawList& UiFrame::build(const World& world) {
    builder_.build(world, ui(), input(), ui_sprites(), list_);
    UiPainter paint(list_, ui_sprites());
    ListOverlayPainter overlays(paint);
    draw_overlays(overlays);
    return list_;
}

} // namespace th
