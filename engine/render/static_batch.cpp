/*
 * Follows each mesh draw from frame to frame and bakes the ones that hold still into shared
 * world-space meshes. StaticBatcher::update() drives it: track() compares each draw with the
 * record kept for its renderer, live slots are then drawn, skipped or given to dissolve(), and
 * settled loose tracks are grouped and handed to build(). Tracks and slots refer to each other, a
 * track by slot index and a slot by track pointers, so build() and dissolve() must change both
 * sides together. The draw index in a track holds for one update() only.
 */
#include "engine/render/static_batch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"

namespace th {
namespace {

// Takes the first slot that is not null, and null when there is none, which the rest of the code
// treats as the default material.
const Material* first_material(const MeshRenderer& r) {
    for (const auto& m : r.shared_materials()) {
        if (m) return m.get();
    }
    return nullptr;
}

// Meshes under one level root (or "World") share batches; meshes on top-level objects of their own share one
// group, as they are seldom switched on and off together with anything
uint64_t top_level_object(const MeshRenderer& r) {
    Transform* t = &r.transform();
    if (!t->parent()) return 0;
    while (t->parent())
        t = t->parent();
    return t->object().id();
}

} // namespace

// Must compare exactly what of() records. A property missing here would let a changed material
// keep its old batch, and one that can never match would count as a move every frame, so the mesh
// would never merge. Colour is left out because track() compares it separately.
bool MaterialLook::matches(const Material* m) const {
    if (!m)
        return shader == "Standard" && !main_texture && floats.empty() && colors.empty() && textures.empty() &&
               main_offset == Vec2(0) && main_scale == Vec2(1);
    // The texture counts are compared here so that the loop below can index the material's slots
    // by the look's own size.
    if (shader != m->shader_name() || main_texture != m->main_texture.get() || main_offset != m->main_texture_offset ||
        main_scale != m->main_texture_scale || floats != m->floats() || colors != m->colors() ||
        textures.size() != m->textures().size())
        return false;
    for (size_t i = 0; i < textures.size(); ++i) {
        const auto& slot = m->textures()[i];
        if (textures[i].first != slot.property || textures[i].second != slot.texture.get() ||
            texture_transforms[i] != Vec4(slot.scale, slot.offset))
            return false;
    }
    return true;
}

// For null this gives the look of a plain Standard material, the same values matches() tests for
// null. Textures are kept as bare addresses for comparison only, and texture_transforms runs
// parallel to textures.
MaterialLook MaterialLook::of(const Material* m) {
    MaterialLook look;
    if (!m) {
        look.shader = "Standard";
        return look;
    }
    look.shader = m->shader_name();
    look.main_texture = m->main_texture.get();
    look.main_offset = m->main_texture_offset;
    look.main_scale = m->main_texture_scale;
    look.floats = m->floats();
    look.colors = m->colors();
    for (const auto& slot : m->textures()) {
        look.textures.emplace_back(slot.property, slot.texture.get());
        look.texture_transforms.emplace_back(slot.scale, slot.offset);
    }
    return look;
}

bool StaticBatcher::mergeable(const Material* m) {
    if (!m) return true;
    const std::string& s = m->shader_name();
    // The standard shader family multiplies texture, colour and vertex colour, and nothing else depends on the
    // model matrix; transparent surfaces are sorted by distance each frame and stay apart
    bool standard = s == "Standard" || s == "Unlit/Color" || s == "Unlit/Texture";
    return standard && !m->transparent();
}

// With radii 5, 3, 1 and index_end 300, 480, 510, a min_radius of 2 stops at the third member and
// returns index_end[1] = 480. A min_radius of 6 keeps nothing and returns 0.
uint32_t StaticBatcher::Batch::indices_at_least(float min_radius) const {
    // Largest first: the members kept are the ones before the first one too small
    auto end = std::find_if(member_radius.begin(), member_radius.end(), [&](float r) { return r < min_radius; });
    auto kept = static_cast<size_t>(end - member_radius.begin());
    return kept == 0 ? 0 : index_end[kept - 1];
}

// Dissolved slots stay in slots_ for reuse, so only live ones count. Batches skipped because their
// members are away are included.
size_t StaticBatcher::batch_count() const {
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->live; }));
}

// Destroys the batches, so pointers handed out by the last update() end here. The frame number and
// the build and break counters carry on.
void StaticBatcher::clear() {
    tracks_.clear();
    slots_.clear();
    free_slots_.clear();
    frame_tracks_.clear();
}

// Returns the unchanged frames needed before merging, or -1 for never. With the default of 30, a
// mesh that never changed waits 30 frames and one that changed once waits 120. A change of mesh,
// material or colour counts as a move too.
int StaticBatcher::required_frames(const Track& t) const {
    // Something that moved once may have been placed by a script; something that moved twice is a mover
    if (t.moves == 0) return settings_.settle_frames;
    if (t.moves == 1) return settings_.settle_frames * 4;
    return -1;
}

// Finds or makes the record for a draw's renderer and decides whether it changed since it was last
// seen. Records are keyed by address, which a new renderer can reuse, so the life token and object
// id must match as well.
StaticBatcher::Track& StaticBatcher::track(const MeshDraw& d) {
    const MeshRenderer* r = d.renderer;
    auto [it, inserted] = tracks_.try_emplace(r);
    Track& t = it->second;
    const Material* m = first_material(*r);
    bool fresh = inserted || t.life.expired() || t.life.lock() != r->life_token() || t.object != r->object().id();
    if (fresh && !inserted) {
        // A new renderer where a destroyed one was
        if (t.batch >= 0) dissolve(t.batch);
        t = Track{};
    }
    bool differs = fresh || t.mesh != d.mesh.get() || t.material != m || t.model != d.model ||
                   (m ? t.color != m->color : t.color != Color{}) || !t.look.matches(m);
    if (differs) {
        if (!fresh) ++t.moves;
        t.life = r->life_token();
        t.object = r->object().id();
        t.mesh = d.mesh.get();
        t.material = m;
        t.look = MaterialLook::of(m);
        t.color = m ? m->color : Color{};
        t.model = d.model;
        t.mergeable = mergeable(m);
        t.group_object = top_level_object(*r);
        // Floor keeps the cells on both sides of zero apart: with a cell size of 200, x = 150
        // falls in cell 0 and x = -50 in cell -1, where a plain cast would put both in 0.
        t.cell_x = static_cast<int64_t>(std::floor(d.centre.x / settings_.cell_size));
        t.cell_z = static_cast<int64_t>(std::floor(d.centre.z / settings_.cell_size));
        t.stable = 0;
    } else if (t.seen + 1 != frame_) {
        // Back after a while away: it may be switching on and off
        t.stable = 0;
    } else {
        ++t.stable;
    }
    t.changed = differs;
    t.seen = frame_;
    return t;
}

bool StaticBatcher::Group::same(const Track& t) const {
    return key->group_object == t.group_object && key->cell_x == t.cell_x && key->cell_z == t.cell_z &&
           key->look == t.look;
}

// Frees a slot for reuse without moving the others, since tracks hold slot indices. Members
// present and unchanged keep their stable count, so update() can merge them again in the same
// frame.
void StaticBatcher::dissolve(int slot) {
    Slot& s = *slots_[static_cast<size_t>(slot)];
    if (!s.live) return;
    for (Track* t : s.members) {
        t->batch = -1;
        // Members that were away this frame start settling again when they come back
        if (t->seen != frame_) t->stable = 0;
    }
    s = Slot{};
    free_slots_.push_back(slot);
    ++breaks_;
}

// The order of the passes matters: every draw is tracked before a batch is judged, and stale
// batches are dissolved before grouping, so that their remaining members count as loose. The
// pointers in `out` refer to slots and hold until the next update() or clear().
void StaticBatcher::update(std::vector<MeshDraw>& draws, std::vector<const Batch*>& out) {
    ++frame_;
    out.clear();
    frame_tracks_.resize(draws.size());
    for (size_t i = 0; i < draws.size(); ++i) {
        draws[i].batched = false;
        Track& t = track(draws[i]);
        t.draw = i;
        frame_tracks_[i] = &t;
    }

    // Batches: whole and unchanged, wholly away, or broken up
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = *slots_[i];
        s.intact = false;
        if (!s.live) continue;
        size_t present = 0, intact = 0;
        bool dead = false;
        for (const Track* t : s.members) {
            if (t->life.expired()) dead = true;
            if (t->seen != frame_) continue;
            ++present;
            if (!t->changed) ++intact;
        }
        // A batch wholly away stays live but not intact, so the later pass neither draws nor
        // rebuilds it. Otherwise all members must be present and unchanged: with 5 members, 4
        // intact ones are not enough. A destroyed member breaks the batch even when the rest are
        // away.
        if (present == 0 && !dead) continue;
        if (intact == s.members.size()) {
            s.intact = true;
        } else {
            dissolve(static_cast<int>(i));
        }
    }

    // Settled loose meshes, grouped by top-level object, cell and look
    std::vector<Group> groups;
    for (size_t i = 0; i < draws.size(); ++i) {
        Track* t = frame_tracks_[i];
        if (t->batch >= 0 || !t->mergeable) continue;
        int need = required_frames(*t);
        if (need < 0 || t->stable < need) continue;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.same(*t); });
        if (g == groups.end()) {
            groups.push_back(Group{t, {}});
            g = groups.end() - 1;
        }
        g->members.push_back(t);
    }

    // A batch that settled meshes belong with is made again with them; the others draw
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = *slots_[i];
        if (!s.live || !s.intact) continue;
        // One member can speak for the batch, because build() only receives tracks of one group.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.same(*s.members.front()); });
        if (g != groups.end()) {
            // Copied first, because dissolve() empties the slot's member list. The counter is then
            // set back, as growing a batch is not a break.
            std::vector<Track*> members = s.members;
            dissolve(static_cast<int>(i));
            --breaks_;
            g->members.insert(g->members.end(), members.begin(), members.end());
            continue;
        }
        for (const Track* t : s.members)
            draws[t->draw].batched = true;
        out.push_back(&s.batch);
    }
    for (Group& g : groups) {
        // One mesh alone gains nothing
        if (g.members.size() >= 2) build(g.members, draws, out);
    }

    // Loose meshes gone for a while are forgotten
    if (frame_ % 300 == 0) {
        for (auto it = tracks_.begin(); it != tracks_.end();) {
            // Only tracks outside a batch may be erased, since slots hold pointers to their
            // members' tracks.
            bool stale =
                it->second.batch < 0 &&
                (it->second.life.expired() || frame_ - it->second.seen > static_cast<uint64_t>(settings_.forget_after));
            it = stale ? tracks_.erase(it) : std::next(it);
        }
    }
}

// Bakes one group into one or more batches and marks their draws. Every member must be present
// this frame, because its draw index is used to read mesh, matrix and radius.
void StaticBatcher::build(std::vector<Track*>& members, std::vector<MeshDraw>& draws, std::vector<const Batch*>& out) {
    // Largest first, so views that leave out small meshes draw a prefix
    std::sort(members.begin(), members.end(), [&](const Track* a, const Track* b) {
        const MeshDraw& da = draws[a->draw];
        const MeshDraw& db = draws[b->draw];
        if (da.radius != db.radius) return da.radius > db.radius;
        return da.order < db.order;
    });
    size_t start = 0;
    while (start < members.size()) {
        // Split where a batch would grow too large
        size_t end = start, vertices = 0;
        while (end < members.size()) {
            size_t n = draws[members[end]->draw].mesh->positions.size();
            // The first mesh of a run is taken whatever its size, so the loop always moves on. At
            // the default limit of 1,048,576 vertices, meshes of 600,000, 400,000 and 300,000 give
            // a run of the first two, and the third starts the next.
            if (end > start && vertices + n > settings_.max_vertices) break;
            vertices += n;
            ++end;
        }
        if (end - start < 2) {
            start = end;
            continue;
        }
        int index;
        if (!free_slots_.empty()) {
            index = free_slots_.back();
            free_slots_.pop_back();
        } else {
            index = static_cast<int>(slots_.size());
            slots_.push_back(std::make_unique<Slot>());
        }
        Slot& s = *slots_[static_cast<size_t>(index)];
        s.live = true;
        s.members.assign(members.begin() + static_cast<std::ptrdiff_t>(start),
                         members.begin() + static_cast<std::ptrdiff_t>(end));
        Batch& b = s.batch;
        auto mesh = std::make_shared<MeshData>();
        mesh->name = "static batch";
        mesh->positions.reserve(vertices);
        mesh->normals.reserve(vertices);
        mesh->uvs.reserve(vertices);
        mesh->colours.reserve(vertices);
        b.order = UINT64_MAX;
        // The centre is the middle of the box around all member spheres, and the radius then
        // reaches the far side of each. Two members of radius 1 at x = 0 and x = 10 give a box
        // from -1 to 11, centre 5 and radius 6.
        Vec3 lo(INFINITY), hi(-INFINITY);
        for (Track* t : s.members) {
            const MeshDraw& d = draws[t->draw];
            lo = glm::min(lo, d.centre - Vec3(d.radius));
            hi = glm::max(hi, d.centre + Vec3(d.radius));
        }
        b.centre = (lo + hi) * 0.5f;
        b.radius = 0;
        b.member_radius.clear();
        b.index_end.clear();
        for (Track* t : s.members) {
            const MeshDraw& d = draws[t->draw];
            const MeshData& src = *d.mesh;
            auto base = static_cast<uint32_t>(mesh->positions.size());
            glm::mat3 m3(d.model);
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling.
            glm::mat3 normal = glm::inverseTranspose(m3);
            size_t n = src.positions.size();
            for (size_t v = 0; v < n; ++v) {
                mesh->positions.push_back(Vec3(d.model * Vec4(src.positions[v], 1.0f)));
                // Missing normals, uvs and colours get defaults, so all the vertex arrays stay as
                // long as positions.
                mesh->normals.push_back(normal * (v < src.normals.size() ? src.normals[v] : Vec3(0, 1, 0)));
                mesh->uvs.push_back(v < src.uvs.size() ? src.uvs[v] : Vec2(0));
                Color c = v < src.colours.size() ? src.colours[v] : Color{};
                mesh->colours.push_back(Color{c.r * t->color.r, c.g * t->color.g, c.b * t->color.b, c.a * t->color.a});
            }
            // A mirrored mesh turns its winding around; the batch draws with one
            bool mirrored = glm::determinant(m3) < 0;
            // An incomplete triangle at the end is dropped. An index beyond the member's own
            // vertices becomes 0, since adding `base` to it could reach into another member's
            // vertices.
            for (size_t k = 0; k + 2 < src.indices.size(); k += 3) {
                uint32_t i0 = src.indices[k], i1 = src.indices[k + 1], i2 = src.indices[k + 2];
                i0 = i0 < n ? i0 : 0;
                i1 = i1 < n ? i1 : 0;
                i2 = i2 < n ? i2 : 0;
                if (mirrored) std::swap(i1, i2);
                mesh->indices.push_back(base + i0);
                mesh->indices.push_back(base + i1);
                mesh->indices.push_back(base + i2);
            }
            b.member_radius.push_back(d.radius);
            b.index_end.push_back(static_cast<uint32_t>(mesh->indices.size()));
            b.radius = std::max(b.radius, glm::distance(b.centre, d.centre) + d.radius);
            b.order = std::min(b.order, d.order);
            t->batch = index;
        }
        mesh->compute_bounds();
        b.mesh = std::move(mesh);
        const Material* source = s.members.front()->material;
        // A copy, so that changing the colour leaves the members' own material alone. It must be
        // white because the member colours are already in the vertices and would otherwise be
        // multiplied in twice.
        b.material = source ? std::make_shared<Material>(*source) : std::make_shared<Material>();
        b.material->color = Color{};
        b.material->hidden = true;
        for (const Track* t : s.members)
            draws[t->draw].batched = true;
        out.push_back(&b);
        ++builds_;
        start = end;
    }
}

} // namespace th
