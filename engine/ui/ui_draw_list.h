#pragma once
// What the UI looks like in one frame, as plain data a renderer batches and draws: textured quads and
// triangles in logical screen units (1280x720, origin bottom-left), text runs, clip rectangles and the
// top-down map views some quads show. UiDrawListBuilder (ui_draw_builder.h) makes it from the widgets in
// draw order; UiPainter is how widgets, the minimap and code-drawn overlays add to it.
//
// Primitives are drawn in list order, each over the ones before. Geometry is final: nine-sliced sprites are
// nine quads, radial fills are fans of triangles, partial fills and clipped sprites are cropped quads with
// matching texture coordinates. Only text is left to the renderer, which owns the font.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace th {

// Logical units per atlas pixel for nine-slice borders: round corners of about 12 units on a 1280x720 screen
constexpr float kUiBorderScale = 0.75f;

// One sprite of the UI atlas
struct SpriteFrame {
    std::string name;
    int id = 0;
    Vec4 uv{0, 0, 1, 1};     // u0, v0, u1, v1 in the atlas (v0 at the bottom)
    Vec2 size{64, 64};       // pixels in the atlas
    Vec4 border{0, 0, 0, 0}; // nine-slice insets in atlas pixels: left, bottom, right, top
    bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// The sprites a draw list can name: the UI atlas, and pictures of their own (textures by name)
class UiSpriteSource {
public:
    virtual ~UiSpriteSource() = default;
    // By name, or by id written as digits ("12"); null when unknown
    virtual const SpriteFrame* find(const std::string& name_or_id) const = 0;
    virtual const SpriteFrame* by_id(int id) const = 0;
    // Whether a texture of this name exists (an image's sprite that is not in the atlas)
    virtual bool has_image(const std::string& name) const = 0;
};

enum class UiTextureKind : uint8_t {
    White,   // plain colour
    Atlas,   // the UI atlas
    Image,   // UiDrawList::images[index]
    MapView, // the picture of UiDrawList::map_views[index]
};

struct UiTexture {
    UiTextureKind kind = UiTextureKind::White;
    int index = 0;
    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

struct UiTextRun {
    std::string text;
    float font_size = 14.0f; // logical pixels
    Rect rect;               // the text is placed inside by `alignment`
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true; // lines break at the rectangle's width
};

struct UiPrimitive {
    enum class Kind : uint8_t { Quad, Triangle, Text };
    Kind kind = Kind::Quad;
    UiTexture texture; // quads and triangles
    Color colour;      // tint (text: its colour)
    int clip = -1;     // UiDrawList::clips index; -1: not clipped
    int text = -1;     // UiDrawList::texts index for Kind::Text
    // Corners counter-clockwise from the bottom-left (a triangle uses the first three) and their texture
    // coordinates
    std::array<Vec2, 4> corners{};
    std::array<Vec2, 4> uvs{};
    uint64_t object = 0; // id of the scene object drawn (0: drawn by code)
};

// A top-down view of the world for a map: looking down on `centre`, `half_extent` world units each way,
// turned so `heading` (degrees about +Y; 0 is +Z) points up
struct UiMapView {
    Vec3 centre{0.0f};
    float half_extent = 100.0f;
    float heading = 0.0f;
};

struct UiDrawList {
    std::vector<UiPrimitive> primitives;
    std::vector<UiTextRun> texts;
    std::vector<Rect> clips;
    std::vector<std::string> images; // texture names
    std::vector<UiMapView> map_views;

    // Empties the lists, keeping their storage
    void clear();
};

// Adds primitives to a draw list. Fully transparent primitives are left out.
class UiPainter {
public:
    UiPainter(UiDrawList& list, const UiSpriteSource& sprites) : list_(list), sprites_(sprites) {}

    const UiSpriteSource& sprites() const { return sprites_; }
    // The object the following primitives are drawn for (0: none)
    void set_object(uint64_t id) { object_ = id; }
    // Limits the following primitives to `rect`; nullopt: no limit
    void set_clip(std::optional<Rect> rect);

    // An axis-aligned quad with texture coordinates (u0, v0, u1, v1)
    void quad(const Rect& rect, Vec4 uv, const Color& colour, UiTexture texture);
    // Any quad: corners counter-clockwise from the bottom-left
    void quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& colour,
              UiTexture texture);
    void triangle(const std::array<Vec2, 3>& corners, const std::array<Vec2, 3>& uvs, const Color& colour,
                  UiTexture texture);
    // An atlas sprite in nine slices: the corners keep their size (`border_scale` logical units per atlas
    // pixel), shrinking together when the rectangle is smaller than the borders
    void sliced(const Rect& rect, const SpriteFrame& frame, const Color& colour, float border_scale = kUiBorderScale);
    // An atlas sprite by name, nine-sliced when it has borders; a plain colour when empty or unknown
    void sprite(const std::string& name, const Rect& rect, const Color& colour);
    // `amount` (0..1) of a full turn of the rectangle, from its top clockwise (or counter-clockwise), as
    // a fan of triangles from the centre; `uv` is the texture rectangle of the whole
    void radial(const Rect& rect, Vec4 uv, float amount, bool counter_clockwise, const Color& colour,
                UiTexture texture);
    void text(UiTextRun run, const Color& colour);

    // The texture of a picture of its own, by texture name
    UiTexture image(const std::string& name);
    // The texture showing a top-down view of the world
    UiTexture map_view(const UiMapView& view);

private:
    UiPrimitive& add(UiPrimitive::Kind kind, const Color& colour, UiTexture texture);

    UiDrawList& list_;
    const UiSpriteSource& sprites_;
    uint64_t object_ = 0;
    int clip_ = -1;
};

// A behaviour that draws into the UI itself (the minimap): once started, while active and enabled, at its
// object's place in draw order, after the graphics on its object and before its children. It sorts with the
// sorting order of its object's first graphic (0 when there is none).
class UiDrawSource {
public:
    virtual ~UiDrawSource() = default;
    // `rect`: the object's rectangle on the logical screen (never empty)
    virtual void draw_ui(UiPainter& painter, const Rect& rect) const = 0;
};

// Where `p` (inside `rect`) falls in the texture rectangle `uv` spread over `rect`
Vec2 uv_at(Vec2 p, const Rect& rect, Vec4 uv);

} // namespace th
