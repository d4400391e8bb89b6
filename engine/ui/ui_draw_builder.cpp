/*
 * Walks the UI system's draw list and turns each item into primitives through one painter, whose
 * object id and clip carry over from call to call until they are set again. Held pointers and the
 * key focus are first resolved to a set of pressed objects. Each graphic then takes its tint and
 * offset from the object that receives its presses, before its concrete type decides how it is
 * drawn. Between builds the builder keeps only the missing sprite names it has logged.
 */
#include "engine/ui/ui_draw_builder.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace th {
namespace {

Color tinted(Color c, float k, float alpha = 1.0f) {
    return Color{c.r * k, c.g * k, c.b * k, c.a * alpha};
}

// A plain image on a widget still looks like one: a raised button face, a slider track, a knob
std::string default_sprite(const SceneObject& o) {
    // Tested before the slider, so a button or toggle placed below a slider still gets a button
    // face.
    if (o.get_component<Button>() || o.get_component<SpriteButton>() || o.get_component<Toggle>()) return "button";
    if (const Slider* s = o.get_component_in_parent<Slider>()) {
        // Only the very object the handle reference points to is a knob; other images below the
        // slider become bars.
        if (s->handle_rect && &s->handle_rect->object() == &o) return "knob";
        return "bar";
    }
    return {};
}

} // namespace

void UiDrawListBuilder::build(const World& world, const UiSystem& system, const Input& input,
                              const UiSpriteSource& sprites, UiDrawList& out) {
    out.clear();
    UiPainter paint(out, sprites);
    std::unordered_set<const SceneObject*> pressed;
    for (const auto& p : input.held_pointers()) {
        if (SceneObject* o = system.pressed_object(p.id)) pressed.insert(o);
    }
    // Enter or A holding the focused button down
    if (SceneObject* o = system.pressed_object(UiSystem::kKeyFocusPointer)) pressed.insert(o);
    const UiTexture atlas{UiTextureKind::Atlas};

    for (const UiDrawItem& item : system.draw_list(world, true)) {
        if (item.source) {
            paint.set_object(item.object->id());
            item.source->draw_ui(paint, item.rect);
            // A source may leave its own clip set, which would otherwise cut the items after it.
            paint.set_clip(std::nullopt);
            continue;
        }
        UiGraphic* g = item.graphic;
        SceneObject& o = g->object();
        paint.set_object(o.id());
        // The receiver can be another object than the graphic's own, which is how a label follows
        // the state of its button.
        SceneObject* receiver = UiSystem::receiver_of(o);
        bool is_pressed = receiver && pressed.count(receiver);
        const auto* selectable = receiver ? receiver->get_component<Selectable>() : nullptr;
        bool disabled = selectable && !selectable->interactable;
        Color colour = g->color;
        // Disabled is tested first, so a widget that is both disabled and held is faded, not
        // darkened.
        if (disabled) {
            colour = tinted(colour, 0.78f, 0.55f);
        } else if (is_pressed) {
            colour = tinted(colour, 0.82f);
        }
        Rect rect = item.rect;
        // Labels and icons on a pressed button sink with its face
        if (is_pressed && receiver != &o) {
            // y grows upwards, so lowering both edges moves the rectangle down and keeps its
            // height.
            rect.min.y -= 2;
            rect.max.y -= 2;
        }

        if (auto* img = dynamic_cast<Image*>(g)) {
            std::string name = img->sprite.empty() ? default_sprite(o) : img->sprite;
            // Other sprite names keep their picture while pressed and show it through the tint
            // alone.
            if (is_pressed && name == "button") name = "button_pressed";
            const SpriteFrame* f = name.empty() ? nullptr : sprites.find(name);
            UiTexture texture = atlas;
            Vec4 uv(0, 0, 1, 1);
            if (f) {
                uv = f->uv;
            } else if (!name.empty() && sprites.has_image(name)) {
                // A picture of its own; texture_offset scrolls it
                texture = paint.image(name);
                // An offset of (0.25, 0) makes u run from 0.25 to 1.25: still one picture wide,
                // moved by a quarter.
                uv = Vec4(img->texture_offset, img->texture_offset + Vec2(1, 1));
            } else {
                // insert tells whether the name is new, so a missing sprite is logged once per
                // builder and not on each build.
                if (!name.empty() && reported_.insert(name).second) {
                    log::debug("ui", "object '" + o.path() + "': no sprite '" + name + "'; drawn as a plain colour");
                }
                // Keeping the atlas here would spread the whole atlas over the rectangle, since uv
                // is still (0, 0, 1, 1).
                texture = UiTexture{};
            }
            // A radial part is not a rectangle, so it gets the full one and leaves before the
            // cropping below.
            if (img->fill_method == FillMethod::Radial) {
                paint.radial(rect, uv, img->fill_amount(), img->fill_origin == 1, colour, texture);
                continue;
            }
            Rect shown = img->filled_rect(rect);
            if (shown.empty()) continue;
            // A sliced fill is laid out afresh in the shown part, so a half-full bar keeps both
            // end borders.
            if (f && f->sliced()) {
                paint.sliced(shown, *f, colour);
            } else {
                // Measured against the full rectangle, so the picture is cropped and not squeezed:
                // showing 0 to 50 of a width of 100 uses the first half of its u range.
                Vec2 a = uv_at(shown.min, rect, uv), b = uv_at(shown.max, rect, uv);
                paint.quad(shown, Vec4(a.x, a.y, b.x, b.y), colour, texture);
            }
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            paint.text({text->text, static_cast<float>(text->font_size), rect, text->alignment, true}, colour);
        } else if (auto* mesh = dynamic_cast<TextMesh*>(g)) {
            paint.text({mesh->text, static_cast<float>(mesh->font_size), rect, mesh->alignment, false}, colour);
        } else if (auto* sprite = dynamic_cast<BaseSprite*>(g)) {
            const SpriteFrame* f = sprites.by_id(sprite->sprite_id);
            if (!f) f = sprites.find("white");
            auto* clipped = dynamic_cast<ClippedSprite*>(g);
            // A clipped sprite shows the part of its picture inside its clip rectangle
            Rect shown = clipped ? clipped->visible_rect(rect) : rect;
            if (shown.empty()) continue;
            if (!f) {
                paint.quad(shown, Vec4(0, 0, 1, 1), colour, UiTexture{});
            } else if (f->sliced() && !clipped) {
                // A clipped sprite skips slicing even with borders, because slicing would refit
                // the whole picture into the visible part.
                paint.sliced(shown, *f, colour);
            } else {
                Vec2 a = uv_at(shown.min, rect, f->uv), b = uv_at(shown.max, rect, f->uv);
                paint.quad(shown, Vec4(a.x, a.y, b.x, b.y), colour, atlas);
            }
        } else {
            paint.quad(rect, Vec4(0, 0, 1, 1), colour, UiTexture{});
        }
    }
    // Without this the focus highlight would carry the id of the last item drawn.
    paint.set_object(0);
    if (SceneObject* focus = system.key_focus()) draw_focus(paint, screen_rect(*focus));
}

void UiDrawListBuilder::draw_focus(UiPainter& paint, const Rect& button) {
    // A bright frame just outside the button, over a faint glow on its face
    constexpr float kGap = 3.0f;
    constexpr float kWidth = 4.0f;
    const Color frame{1.0f, 0.8f, 0.15f, 1.0f};
    const Color glow{1.0f, 0.85f, 0.3f, 0.18f};
    const Vec4 uv(0, 0, 1, 1);
    paint.quad(button, uv, glow, UiTexture{});
    // A button from x 100 to 200 gets an inner edge at 97 to 203 and an outer one at 93 to 207.
    // The bottom and top strips take the full outer width and the side strips only the inner
    // height, so the four meet without overlapping.
    Rect outer{button.min - Vec2(kGap + kWidth), button.max + Vec2(kGap + kWidth)};
    Rect inner{button.min - Vec2(kGap), button.max + Vec2(kGap)};
    paint.quad(Rect{outer.min, {outer.max.x, inner.min.y}}, uv, frame, UiTexture{});
    paint.quad(Rect{{outer.min.x, inner.max.y}, outer.max}, uv, frame, UiTexture{});
    paint.quad(Rect{{outer.min.x, inner.min.y}, {inner.min.x, inner.max.y}}, uv, frame, UiTexture{});
    paint.quad(Rect{{inner.max.x, inner.min.y}, {outer.max.x, inner.max.y}}, uv, frame, UiTexture{});
}

} // namespace th
