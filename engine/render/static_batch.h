#pragma once
// Merges the meshes that stay put into a few large ones, so a frame draws the town, the quays and the props
// with a handful of calls instead of one per object.
//
// Nothing is taken on trust: a mesh joins a batch only after its world matrix, mesh and material have stayed
// the same for `settle_frames` frames in a row (its first sighting does not count as a move). Batches group
// by the top-level object the mesh lives under (a level root, the world; meshes on top-level objects of their
// own form one group), by a square cell of the ground, and
// by everything of the material but its colour, which is multiplied into the vertex colours (the shader
// multiplies texture, material colour and vertex colour, so the product is the same). Only opaque materials
// of the standard shaders are merged.
//
// Each frame, before a batch is drawn, every member is checked against the frame's draw list:
// - all present and unchanged: the batch draws and its members are marked `batched`;
// - all absent (their level root was switched off, or they were disabled): the batch is skipped, and kept
//   for when they come back;
// - anything else (a member moved, changed its material or mesh, or some of the members vanished): the batch
//   is broken up at once and the members present draw one by one this same frame. A member that moved or was
//   hidden starts settling again; one that moved twice is never merged again.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/core/ref.h"
#include "engine/render/frame_scene.h"
#include "engine/render/material.h"

namespace th {

// Everything of a material that shows, colour apart
struct MaterialLook {
    std::string shader;
    const Texture* main_texture = nullptr;
    Vec2 main_offset{0}, main_scale{1};
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, const Texture*>> textures;
    std::vector<Vec4> texture_transforms;

    static MaterialLook of(const Material* m);
    // Same as `of(m)` would give, without making one
    bool matches(const Material* m) const;
    bool operator==(const MaterialLook& o) const = default;
};

class StaticBatcher {
public:
    struct Settings {
        int settle_frames = 30; // unchanged frames before a mesh may be merged
        float cell_size = 200;  // world units; a batch covers one cell of one top-level object
        size_t max_vertices = 1u << 20;
        int forget_after = 600; // frames a loose, unseen mesh is remembered
    };

    struct Batch {
        std::shared_ptr<MeshData> mesh; // world-space vertices, colours baked in
        MaterialRef material;           // the members' material with a white colour
        Vec3 centre{0};
        float radius = 0;
        // Members largest first; `index_end[i]` is the index count covering members 0..i, so views that skip
        // small meshes draw a prefix
        std::vector<float> member_radius;
        std::vector<uint32_t> index_end;
        uint64_t order = 0; // lowest creation order of a member
        // Indices of the members at least `min_radius` in size (a prefix), 0 when none is
        uint32_t indices_at_least(float min_radius) const;
    };

    StaticBatcher() = default;
    explicit StaticBatcher(Settings settings) : settings_(settings) {}

    // Looks at this frame's draws: sets `batched` on the draws a drawn batch covers, fills `out` with the batches
    // to draw (each once), breaks up stale batches and merges meshes that have settled.
    void update(std::vector<MeshDraw>& draws, std::vector<const Batch*>& out);
    // Forgets every batch and every mesh it tracks (scene changes, tests)
    void clear();

    size_t batch_count() const;
    // How many batches were built and broken up since the start
    uint64_t builds() const { return builds_; }
    uint64_t breaks() const { return breaks_; }
    const Settings& settings() const { return settings_; }

    // Whether a material can be merged (opaque, a standard shader); null counts as the default material
    static bool mergeable(const Material* m);

private:
    struct Track {
        LifeWatch life;
        uint64_t object = 0;
        const MeshData* mesh = nullptr;
        const Material* material = nullptr;
        MaterialLook look;
        Color color{1, 1, 1, 1};
        Mat4 model{1.0f};
        int stable = 0; // frames unchanged
        int moves = 0;
        uint64_t seen = 0;      // frame last present
        int batch = -1;         // index into batches_, or -1
        size_t draw = SIZE_MAX; // this frame's draw index
        bool changed = false;   // this frame
        bool mergeable = false;
        uint64_t group_object = 0; // top-level object
        int64_t cell_x = 0, cell_z = 0;
    };
    struct Slot {
        Batch batch;
        std::vector<Track*> members; // tracks of batched meshes are never erased
        bool live = false;
        bool intact = false; // this frame
    };
    // Meshes that may share a batch
    struct Group {
        const Track* key;
        std::vector<Track*> members;
        bool same(const Track& t) const;
    };

    Track& track(const MeshDraw& d);
    void dissolve(int slot);
    void build(std::vector<Track*>& members, std::vector<MeshDraw>& draws, std::vector<const Batch*>& out);
    int required_frames(const Track& t) const;

    Settings settings_;
    uint64_t frame_ = 0;
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    std::vector<std::unique_ptr<Slot>> slots_; // batches stay put while `out` points at them
    std::vector<int> free_slots_;
    std::vector<Track*> frame_tracks_; // per draw of this frame
    uint64_t builds_ = 0;
    uint64_t breaks_ = 0;
};

} // namespace th
