// The overlay camera's UI: every drawn UI graphic in the UI system's order, pressed and disabled widgets
// tinted so they read as buttons, then the minimap and code-drawn overlays.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "engine/log/log.h"
#include "engine/render/gles3/gl_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/resources.h"
#include "engine/render/sprite_atlas.h"

#ifdef TIDEHAUL_HAS_UI
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#endif
#ifdef TIDEHAUL_HAS_KITS
#include "engine/kits/minimap/minimap.h"
#endif

namespace th {
namespace {
// Logical units per atlas pixel for nine-slice borders: round corners of about 12 units on a 1280x720 screen
constexpr float kBorderScale = 0.75f;
}  // namespace

class UiOverlayPainter : public OverlayPainter {
public:
    explicit UiOverlayPainter(GlesRenderer& r) : r_(r) {}
    void rect(Vec2 min, Vec2 max, const Color& colour, const std::string& sprite) override {
        r_.draw_ui_sprite(sprite, min, max, colour);
    }
    void text(Vec2 min, Vec2 max, const std::string& text, float size, const Color& colour) override {
        r_.draw_ui_text(text, size, min, max, 1, 1, colour, true);
    }

private:
    GlesRenderer& r_;
};

void GlesRenderer::draw_ui_sprite(const std::string& name, Vec2 mn, Vec2 mx, const Color& colour) {
    const SpriteFrame* f = name.empty() ? nullptr : SpriteAtlas::ui().find(name);
    if (!f) {
        ui_.quad(mn, mx, Vec4(0, 0, 1, 1), colour, white_texture());
        return;
    }
    if (f->sliced()) {
        ui_.sliced(mn, mx, *f, kBorderScale, colour, atlas_texture());
    } else {
        ui_.quad(mn, mx, f->uv, colour, atlas_texture());
    }
}

void GlesRenderer::draw_ui_text(const std::string& text, float font_size, Vec2 mn, Vec2 mx, int h_align, int v_align,
                                const Color& colour, bool wrap) {
    if (text.empty() || !text_.ready()) return;
    Vec2 scale = ui_.scale();
    int pixels = std::max(1, static_cast<int>(std::lround(font_size * scale.y)));
    int wrap_px = wrap ? std::max(0, static_cast<int>((mx.x - mn.x) * scale.x)) : 0;
    const gl::TextCache::Image* img = text_.get(text, pixels, false, wrap_px, h_align);
    if (!img) return;
    Vec2 size(static_cast<float>(img->width) / scale.x, static_cast<float>(img->height) / scale.y);
    float x = h_align == 0 ? mn.x : h_align == 1 ? (mn.x + mx.x - size.x) / 2 : mx.x - size.x;
    float y = v_align == 0 ? mx.y - size.y : v_align == 1 ? (mn.y + mx.y - size.y) / 2 : mn.y;
    // Whole pixels keep glyphs crisp
    x = std::round(x * scale.x) / scale.x;
    y = std::round(y * scale.y) / scale.y;
    // The text image's first row is its top
    ui_.quad(Vec2(x, y), Vec2(x + size.x, y + size.y), Vec4(0, 1, 1, 0), colour, img->texture);
}

#ifdef TIDEHAUL_HAS_UI
namespace {

Color tinted(Color c, float k, float alpha = 1.0f) { return Color{c.r * k, c.g * k, c.b * k, c.a * alpha}; }

int h_align_of(TextAlignment a) { return static_cast<int>(a) % 3; }
int v_align_of(TextAlignment a) { return static_cast<int>(a) / 3; }

// A plain image on a widget still looks like one: a raised button face, a slider track, a knob
std::string default_sprite(const SceneObject& o) {
    if (o.get_component<Button>() || o.get_component<SpriteButton>() || o.get_component<Toggle>()) return "button";
    if (const Slider* s = o.get_component_in_parent<Slider>()) {
        if (s->handle_rect && &s->handle_rect->object() == &o) return "knob";
        return "bar";
    }
    return {};
}

Vec2 uv_at(Vec2 p, const Rect& r, Vec4 uv) {
    Vec2 size = r.size();
    Vec2 t((p.x - r.min.x) / std::max(size.x, 1e-6f), (p.y - r.min.y) / std::max(size.y, 1e-6f));
    return Vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
}

}  // namespace

void GlesRenderer::draw_ui(const gl::RenderTarget& target, Vec4 vp) {
    if (!ui_program_ || !world_) return;
    World& world = *world_;
    std::vector<UiDrawItem> items = ui().draw_list(world);

#ifdef TIDEHAUL_HAS_KITS
    std::vector<std::pair<const Minimap*, Rect>> maps;
    for (Behaviour* b : scene_.behaviours) {
        auto* m = dynamic_cast<Minimap*>(b);
        if (!m || !m->object().get_component_in_parent<Canvas>()) continue;
        Rect r = screen_rect(m->object());
        if (!r.empty()) maps.emplace_back(m, r);
    }
    if (!maps.empty()) {
        minimap_owner_ = maps.front().first;
        render_minimap_view();
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.z),
                   static_cast<GLsizei>(vp.w));
    }
#else
    (void)target;
#endif

    ui_.begin(ui_program_, Vec2(vp.z, vp.w), screen_size(), Vec2(vp.x, vp.y));
    std::unordered_set<const SceneObject*> pressed;
    for (const auto& p : input().held_pointers()) {
        if (SceneObject* o = ui().pressed_object(p.id)) pressed.insert(o);
    }
    const SpriteAtlas& atlas = SpriteAtlas::ui();
    GLuint atlas_id = atlas_texture();

    for (const UiDrawItem& item : items) {
        UiGraphic* g = item.graphic;
        SceneObject& o = g->object();
        SceneObject* receiver = UiSystem::receiver_of(o);
        bool is_pressed = receiver && pressed.count(receiver);
        const auto* selectable = receiver ? receiver->get_component<Selectable>() : nullptr;
        bool disabled = selectable && !selectable->interactable;
        Color colour = g->color;
        if (disabled) {
            colour = tinted(colour, 0.78f, 0.55f);
        } else if (is_pressed) {
            colour = tinted(colour, 0.82f);
        }
        Rect rect = item.rect;
        // Labels and icons on a pressed button sink with its face
        if (is_pressed && receiver != &o) {
            rect.min.y -= 2;
            rect.max.y -= 2;
        }

        if (auto* img = dynamic_cast<Image*>(g)) {
            std::string name = img->sprite.empty() ? default_sprite(o) : img->sprite;
            if (is_pressed && name == "button") name = "button_pressed";
            const SpriteFrame* f = name.empty() ? nullptr : atlas.find(name);
            GLuint tex = atlas_id;
            Vec4 uv(0, 0, 1, 1);
            if (f) {
                uv = f->uv;
            } else if (!name.empty() && resources::load_texture(name)) {
                // A picture of its own; texture_offset scrolls it
                tex = textures_.get(resources::load_texture(name));
                uv = Vec4(img->texture_offset, img->texture_offset + Vec2(1, 1));
            } else {
                if (!name.empty() && std::find(reported_sprites_.begin(), reported_sprites_.end(), name) == reported_sprites_.end()) {
                    reported_sprites_.push_back(name);
                    log::debug("render: object '" + o.path() + "': no sprite '" + name + "'; drawn as a plain colour");
                }
                tex = white_texture();
            }
            if (img->fill_method == FillMethod::Radial) {
                float amount = img->fill_amount();
                if (amount <= 0.0f) continue;
                Vec2 c = rect.center(), half = rect.size() * 0.5f;
                float dir = img->fill_origin == 1 ? -1.0f : 1.0f;
                float sweep = amount * 2.0f * std::numbers::pi_v<float>;
                // Sample the sweep, always including the rectangle's corners so edges stay straight
                std::vector<float> angles;
                int steps = std::max(4, static_cast<int>(std::ceil(amount * 48)));
                for (int i = 0; i <= steps; ++i) angles.push_back(sweep * static_cast<float>(i) / static_cast<float>(steps));
                float corner = std::atan2(half.x, half.y);
                const float pi = std::numbers::pi_v<float>;
                for (float a : {corner, pi - corner, pi + corner, 2 * pi - corner}) {
                    if (a < sweep) angles.push_back(a);
                }
                std::sort(angles.begin(), angles.end());
                auto edge = [&](float a) {
                    Vec2 d(std::sin(a) * dir, std::cos(a));
                    float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                                       std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
                    return c + d * t;
                };
                for (size_t i = 0; i + 1 < angles.size(); ++i) {
                    Vec2 p[3] = {c, edge(angles[i]), edge(angles[i + 1])};
                    Vec2 t[3] = {uv_at(p[0], rect, uv), uv_at(p[1], rect, uv), uv_at(p[2], rect, uv)};
                    ui_.triangle(p, t, colour, tex);
                }
                continue;
            }
            Rect shown = img->filled_rect(rect);
            if (shown.empty()) continue;
            if (f && f->sliced()) {
                ui_.sliced(shown.min, shown.max, *f, kBorderScale, colour, tex);
            } else {
                Vec2 a = uv_at(shown.min, rect, uv), b = uv_at(shown.max, rect, uv);
                ui_.quad(shown.min, shown.max, Vec4(a.x, a.y, b.x, b.y), colour, tex);
            }
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            draw_ui_text(text->text, static_cast<float>(text->font_size), rect.min, rect.max,
                         h_align_of(text->alignment), v_align_of(text->alignment), colour, true);
        } else if (auto* mesh = dynamic_cast<TextMesh*>(g)) {
            draw_ui_text(mesh->text, static_cast<float>(mesh->font_size), rect.min, rect.max,
                         h_align_of(mesh->alignment), v_align_of(mesh->alignment), colour, false);
        } else if (auto* sprite = dynamic_cast<BaseSprite*>(g)) {
            const SpriteFrame* f = atlas.by_id(sprite->sprite_id);
            if (!f) f = atlas.find("white");
            Rect shown = rect;
            if (auto* clipped = dynamic_cast<ClippedSprite*>(g)) shown = clipped->visible_rect(rect);
            if (shown.empty()) continue;
            if (f->sliced() && !dynamic_cast<ClippedSprite*>(g)) {
                ui_.sliced(shown.min, shown.max, *f, kBorderScale, colour, atlas_id);
            } else {
                Vec2 a = uv_at(shown.min, rect, f->uv), b = uv_at(shown.max, rect, f->uv);
                ui_.quad(shown.min, shown.max, Vec4(a.x, a.y, b.x, b.y), colour, atlas_id);
            }
        } else {
            ui_.quad(rect.min, rect.max, Vec4(0, 0, 1, 1), colour, white_texture());
        }
#ifdef TIDEHAUL_HAS_KITS
        for (auto it = maps.begin(); it != maps.end(); ++it) {
            if (&it->first->object() == &o) {
                draw_minimap(*it->first, it->second);
                maps.erase(it);
                break;
            }
        }
#endif
    }
#ifdef TIDEHAUL_HAS_KITS
    for (const auto& [m, r] : maps) draw_minimap(*m, r);
#endif
    UiOverlayPainter painter(*this);
    draw_overlays(painter);
    ui_.end();
    stats_.ui_triangles += ui_.triangles();
}

#else

void GlesRenderer::draw_ui(const gl::RenderTarget&, Vec4 vp) {
    if (!ui_program_) return;
    ui_.begin(ui_program_, Vec2(vp.z, vp.w), screen_size(), Vec2(vp.x, vp.y));
    UiOverlayPainter painter(*this);
    draw_overlays(painter);
    ui_.end();
    stats_.ui_triangles += ui_.triangles();
}

#endif

}  // namespace th
