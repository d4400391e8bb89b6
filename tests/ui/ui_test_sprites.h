#pragma once
// A small sprite sheet for draw-list tests, with numbers that are easy to check by hand, and helpers that
// measure the primitives drawn for one object.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_draw_list.h"

namespace th::test {

// A 4x4 grid of 64-pixel cells in a 256-pixel atlas: cell (column, row) has uv (c/4, r/4, (c+1)/4, (r+1)/4)
class TestSprites : public UiSpriteSource {
public:
    TestSprites() {
        add("white", 0, 0, 0, {});
        add("panel", 1, 1, 0, Vec4(16)); // nine-sliced, 16-pixel borders
        add("button", 2, 2, 0, Vec4(16));
        add("button_pressed", 3, 3, 0, Vec4(16));
        add("circle", 4, 0, 1, {});
        add("bar", 5, 1, 1, Vec4(8));
        add("knob", 6, 2, 1, {});
        add("rounded", 7, 3, 1, Vec4(24));
        add("rounded_outline", 8, 0, 2, Vec4(24));
        add("map_dot", 9, 1, 2, {});
        add("map_player", 10, 2, 2, {});
        images.insert("photo");
    }
    const SpriteFrame* find(const std::string& name) const override {
        for (const auto& f : frames) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }
    const SpriteFrame* by_id(int id) const override {
        for (const auto& f : frames) {
            if (f.id == id) return &f;
        }
        return nullptr;
    }
    bool has_image(const std::string& name) const override { return images.count(name) > 0; }

    std::vector<SpriteFrame> frames;
    std::set<std::string> images;

private:
    void add(const char* name, int id, int column, int row, Vec4 border) {
        SpriteFrame f;
        f.name = name;
        f.id = id;
        f.uv = Vec4(column / 4.0f, row / 4.0f, (column + 1) / 4.0f, (row + 1) / 4.0f);
        f.size = Vec2(64);
        f.border = border;
        frames.push_back(f);
    }
};

inline std::vector<const UiPrimitive*> primitives_of(const UiDrawList& list, const SceneObject& object) {
    std::vector<const UiPrimitive*> out;
    for (const auto& p : list.primitives) {
        if (p.object == object.id()) out.push_back(&p);
    }
    return out;
}

inline int corner_count(const UiPrimitive& p) {
    return p.kind == UiPrimitive::Kind::Triangle ? 3 : 4;
}

// Area of a quad or triangle (corners in order)
inline float area(const UiPrimitive& p) {
    int n = corner_count(p);
    float twice = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = p.corners[static_cast<size_t>(i)], b = p.corners[static_cast<size_t>((i + 1) % n)];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

inline float total_area(const std::vector<const UiPrimitive*>& ps) {
    float sum = 0;
    for (const UiPrimitive* p : ps)
        sum += area(*p);
    return sum;
}

// The smallest rectangle holding every corner
inline Rect bounds(const std::vector<const UiPrimitive*>& ps) {
    Rect r{Vec2(1e9f), Vec2(-1e9f)};
    for (const UiPrimitive* p : ps) {
        for (int i = 0; i < corner_count(*p); ++i) {
            r.min = glm::min(r.min, p->corners[static_cast<size_t>(i)]);
            r.max = glm::max(r.max, p->corners[static_cast<size_t>(i)]);
        }
    }
    return r;
}

// Whether a point lies inside a convex quad or triangle (either winding)
inline bool covers(const UiPrimitive& p, Vec2 at) {
    int n = corner_count(p);
    bool pos = false, neg = false;
    for (int i = 0; i < n; ++i) {
        Vec2 a = p.corners[static_cast<size_t>(i)], b = p.corners[static_cast<size_t>((i + 1) % n)];
        float c = (b.x - a.x) * (at.y - a.y) - (b.y - a.y) * (at.x - a.x);
        pos |= c > 0;
        neg |= c < 0;
    }
    return !(pos && neg);
}

} // namespace th::test
