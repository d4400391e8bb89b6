/*
 * Steps a real world frame by frame, collects its draws and hands them to a StaticBatcher, then
 * checks which meshes are merged, drawn alone or gone. The fixture's box() builds the objects and
 * frame() runs the chain; the query helpers read only what the last frame() left in `scene` and
 * `batches`, so a change made to the world shows up only after another frame(). Waiting is counted
 * in kSettle, the settle setting given to the batcher. The last test needs no world: it cuts a
 * grid mesh into tiles and compares the triangles.
 */
#include <algorithm>
#include <array>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/mesh.h"
#include "engine/core/scene_object.h"
#include "engine/render/frame_scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_tiles.h"
#include "engine/render/static_batch.h"

#include "tests/render/render_test_support.h"

namespace th {
namespace {

// Frames a mesh must hold still before it may merge. With 3, three frames give no batch and the
// fourth does, which is why the tests run kSettle + 1 frames to reach a merged state.
constexpr int kSettle = 3;

class StaticBatchTest : public ::testing::Test {
protected:
    // Adds a box mesh with a material of its own, so a test can recolour one box without touching
    // the rest. It also means boxes merge by what their materials hold, not by sharing one
    // pointer. Names must be unique within a test, because the helpers look draws up by name.
    MeshRenderer* box(const std::string& name, Vec3 position, Color colour, SceneObject* parent = nullptr) {
        SceneObject* o = fx.world.create_object(name);
        if (parent) o->transform().set_parent(&parent->transform(), false);
        o->add_component<MeshFilter>()->mesh = "box";
        o->transform().set_position(position);
        auto* r = o->add_component<MeshRenderer>();
        auto m = std::make_shared<Material>();
        m->color = colour;
        r->set_shared_material(m);
        return r;
    }
    // One frame: the world's, then what the renderer would draw
    void frame() {
        // The order matters: the step applies pending world changes, the collect turns the result
        // into draws, and the batcher works from those draws. Updating the batcher before the
        // collect would judge last frame's meshes.
        fx.step();
        collect_frame(fx.world, scene);
        batcher.update(scene.meshes, batches);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The result points into scene.meshes, so it must not be kept across a frame(), which collects
    // again. Null means the mesh was not collected at all, while a found draw may be batched or
    // drawn alone.
    const MeshDraw* draw_of(const std::string& name) const {
        for (const MeshDraw& d : scene.meshes) {
            if (d.renderer->name() == name) return &d;
        }
        return nullptr;
    }
    // Drawn this frame in a batch; false when drawn alone or not drawn
    bool batched(const std::string& name) const {
        const MeshDraw* d = draw_of(name);
        return d && d->batched;
    }
    // Counts merged meshes over the batches drawn this frame, relying on member_radius holding one
    // entry per member.
    size_t members_drawn() const {
        size_t n = 0;
        for (const auto* b : batches)
            n += b->member_radius.size();
        return n;
    }
    // Whether any drawn batch has a vertex at `p`
    bool batch_has_vertex_at(Vec3 p) const {
        // Batch vertices are baked in world space, so a unit box at x = 5 is found by its corner
        // (5.5, 0.5, 0.5). The tolerance absorbs rounding from the transform.
        for (const auto* b : batches) {
            for (const Vec3& v : b->mesh->positions) {
                if (glm::distance(v, p) < 1e-4f) return true;
            }
        }
        return false;
    }

    // Declared first so that it is destroyed last: the scene's draws point at renderers living in
    // this world.
    test::WorldFixture fx;
    FrameScene scene;
    StaticBatcher batcher{StaticBatcher::Settings{kSettle, 200.0f, 1u << 20, 600}};
    // Pointers to batches the batcher owns, refreshed by frame(); read them before the next
    // update.
    std::vector<const StaticBatcher::Batch*> batches;
};

TEST_F(StaticBatchTest, StillMeshesMergeOnceSettledWithTheirColoursBakedIn) {
    SceneObject* town = fx.world.create_object("Town");
    box("Red", {0, 0, 0}, Color{1, 0, 0, 1}, town);
    box("Blue", {5, 0, 0}, Color{0, 0, 1, 1}, town);
    frames(kSettle);
    EXPECT_TRUE(batches.empty());
    EXPECT_FALSE(batched("Red"));
    frame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batched("Red"));
    EXPECT_TRUE(batched("Blue"));
    const auto& b = *batches[0];
    // World-space corners, each box's colour in its own vertices, a white material
    EXPECT_TRUE(batch_has_vertex_at({5.5f, 0.5f, 0.5f}));
    EXPECT_EQ(b.mesh->positions.size(), b.mesh->colours.size());
    // Each comparison adds 0 or 1. The two counts summing to the vertex total rules out a third
    // colour, and their being equal shows that both boxes gave the same number of vertices.
    int red = 0, blue = 0;
    for (const Color& c : b.mesh->colours) {
        red += c == Color{1, 0, 0, 1};
        blue += c == Color{0, 0, 1, 1};
    }
    EXPECT_EQ(red + blue, static_cast<int>(b.mesh->colours.size()));
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, blue);
    EXPECT_EQ(b.material->color, Color{});
    EXPECT_EQ(b.index_end.back(), b.mesh->indices.size());
    // The batch keeps drawing without being built again
    frames(10);
    EXPECT_EQ(batches.size(), 1u);
    // Still one build after ten more frames, so an unchanged batch is reused and not merged anew.
    EXPECT_EQ(batcher.builds(), 1u);
}

// Whatever happens to one member, it draws as it now is in the same frame and no batch shows it as it was
TEST_F(StaticBatchTest, AChangedMeshLeavesItsBatchTheSameFrame) {
    // One way to alter member B. `still_drawn` is false for the changes that take the mesh out of
    // the scene, where B must vanish instead of being drawn alone.
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        bool still_drawn;
    };
    const Case cases[] = {
        {"moved",
         [](MeshRenderer& r) {
             r.transform().set_position({10, 3, 0});
         },
         true},
        {"turned",
         [](MeshRenderer& r) {
             r.transform().set_euler_angles({0, 30, 0});
         },
         true},
        {"scaled",
         [](MeshRenderer& r) {
             r.transform().set_local_scale({2, 2, 2});
         },
         true},
        {"recoloured",
         [](MeshRenderer& r) {
             // Only a field inside the material changes here, so noticing it takes a look at the
             // contents and not just at the material pointer.
             r.shared_material()->color = Color{0, 1, 0, 1};
         },
         true},
        {"own material",
         [](MeshRenderer& r) {
             r.material()->color = Color{0, 1, 0, 1};
         },
         true},
        {"textured",
         [](MeshRenderer& r) {
             r.shared_material()->main_texture_offset = {0.5f, 0};
         },
         true},
        {"new mesh", [](MeshRenderer& r) { r.object().get_component<MeshFilter>()->mesh = "sphere"; }, true},
        {"disabled", [](MeshRenderer& r) { r.set_enabled(false); }, false},
        {"switched off", [](MeshRenderer& r) { r.object().set_active(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are emptied for each case: the names repeat, and the settle count has to start from
        // nothing for kSettle + 1 frames to be the right wait.
        fx.world.clear();
        batcher.clear();
        SceneObject* town = fx.world.create_object("Town");
        box("A", {0, 0, 0}, Color{1, 0, 0, 1}, town);
        MeshRenderer* b = box("B", {2, 0, 0}, Color{1, 1, 0, 1}, town);
        box("C", {4, 0, 0}, Color{0, 0, 1, 1}, town);
        frames(kSettle + 1);
        ASSERT_TRUE(batched("B"));
        c.change(*b);
        // A single frame, with no settling allowed: leaving a batch must be immediate, though
        // joining one takes time.
        frame();
        EXPECT_FALSE(batched("B"));
        EXPECT_EQ(draw_of("B") != nullptr, c.still_drawn);
        // The others stay merged, without it
        EXPECT_TRUE(batched("A"));
        EXPECT_TRUE(batched("C"));
        EXPECT_EQ(members_drawn(), 2u);
        // B spans x from 1.5 to 2.5, while A ends at 0.5 and C starts at 3.5, so a vertex here
        // could only be B's old corner.
        EXPECT_FALSE(batch_has_vertex_at({2.5f, 0.5f, 0.5f}));
    }
}

TEST_F(StaticBatchTest, AHiddenRootHidesItsBatchAndShowsItAgainTheSameFrame) {
    SceneObject* level = fx.world.create_object("Level7");
    SceneObject* world_root = fx.world.create_object("World");
    box("Quay", {0, 0, 0}, Color{0.5f, 0.5f, 0.5f, 1}, level);
    box("Crate", {3, 0, 0}, Color{0.6f, 0.4f, 0.2f, 1}, level);
    box("Land", {0, -5, 0}, Color{0.2f, 0.6f, 0.2f, 1}, world_root);
    box("Shore", {8, -5, 0}, Color{0.2f, 0.5f, 0.2f, 1}, world_root);
    frames(kSettle + 1);
    // One batch per top-level object
    ASSERT_EQ(batches.size(), 2u);
    level->set_active(false);
    frame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(members_drawn(), 2u);
    EXPECT_TRUE(batched("Land"));
    EXPECT_EQ(draw_of("Quay"), nullptr);
    // Hidden for longer than kSettle, so coming back merged on the very next frame shows that the
    // batch was kept while out of sight.
    frames(5);
    level->set_active(true);
    frame();
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batched("Quay"));
    EXPECT_TRUE(batched("Crate"));
    // Shown again as it was, not rebuilt
    EXPECT_EQ(batcher.builds(), 2u);
    // Hiding all members together does not count as a break; the two builds are the first merge of
    // each root.
    EXPECT_EQ(batcher.breaks(), 0u);
}

// Boxes without a parent are each their own root, yet they share one batch. Hiding one of them
// therefore hides only part of a batch, unlike hiding a common root.
TEST_F(StaticBatchTest, MeshesOnTopLevelObjectsOfTheirOwnMergeTogether) {
    box("Buoy", {0, 0, 0}, Color{1, 0, 0, 1});
    box("Rock", {5, 0, 0}, Color{0.5f, 0.5f, 0.5f, 1});
    MeshRenderer* lamp = box("Lamp", {9, 0, 0}, Color{1, 1, 0, 1});
    frames(kSettle + 1);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(members_drawn(), 3u);
    lamp->object().set_active(false);
    frame();
    EXPECT_EQ(draw_of("Lamp"), nullptr);
    EXPECT_TRUE(batched("Buoy"));
    EXPECT_TRUE(batched("Rock"));
    EXPECT_EQ(members_drawn(), 2u);
}

TEST_F(StaticBatchTest, APartlyHiddenBatchBreaksUpAndTheBlinkerStaysApart) {
    SceneObject* town = fx.world.create_object("Town");
    box("A", {0, 0, 0}, Color{1, 0, 0, 1}, town);
    box("B", {2, 0, 0}, Color{0, 1, 0, 1}, town);
    MeshRenderer* blink = box("Blink", {4, 0, 0}, Color{0, 0, 1, 1}, town);
    frames(kSettle + 1);
    ASSERT_EQ(members_drawn(), 3u);
    // Even steps hide the box and odd ones show it, starting hidden. It is never visible for more
    // than one frame in a row, short of the three it needs, while A and B must stay merged
    // throughout.
    for (int i = 0; i < 4 * kSettle; ++i) {
        blink->object().set_active(i % 2 == 1);
        frame();
        EXPECT_FALSE(batched("Blink"));
        EXPECT_EQ(draw_of("Blink") != nullptr, i % 2 == 1);
        EXPECT_TRUE(batched("A"));
        EXPECT_TRUE(batched("B"));
    }
}

TEST_F(StaticBatchTest, MoversNeverMergeAndATwiceMovedMeshStaysApart) {
    SceneObject* town = fx.world.create_object("Town");
    box("Still", {0, 0, 0}, Color{1, 0, 0, 1}, town);
    box("Still2", {1, 0, 0}, Color{1, 0, 0, 1}, town);
    MeshRenderer* boat = box("Boat", {3, 0, 0}, Color{0, 0, 1, 1}, town);
    MeshRenderer* crane = box("Crane", {6, 0, 0}, Color{0, 1, 0, 1}, town);
    // The boat shifts by 0.1 a frame for 30 frames, from z = 0 to 2.9. The first step sets the
    // position it already has, but too few still frames follow for it to settle.
    for (int i = 0; i < 10 * kSettle; ++i) {
        boat->transform().set_position({3, 0, 0.1f * static_cast<float>(i)});
        frame();
        EXPECT_FALSE(batched("Boat"));
    }
    EXPECT_TRUE(batched("Crane"));
    // Placed once by a script: it merges again, later; moved again, it is a mover
    crane->transform().set_position({6, 1, 0});
    // After a break the ordinary wait of 4 frames is not enough; 12 more, 16 in all, are.
    frames(kSettle + 1);
    EXPECT_FALSE(batched("Crane"));
    frames(4 * kSettle);
    EXPECT_TRUE(batched("Crane"));
    crane->transform().set_position({6, 2, 0});
    // 120 frames, far past the longer wait that let it merge after the first move.
    frames(40 * kSettle);
    EXPECT_FALSE(batched("Crane"));
    EXPECT_TRUE(batched("Still"));
}

TEST_F(StaticBatchTest, OnlyOpaqueStandardMaterialsOfOneLookAndOneCellMerge) {
    SceneObject* town = fx.world.create_object("Town");
    // The unmergeable looks come in close pairs, so it is the material and not the lack of a
    // partner that keeps them apart.
    box("Glass", {0, 0, 0}, Color{1, 1, 1, 0.5f}, town);
    box("Glass2", {1, 0, 0}, Color{1, 1, 1, 0.5f}, town);
    box("Clay", {2, 0, 0}, Color{}, town)->shared_material()->set_shader("ClayShader/Clay");
    box("Clay2", {3, 0, 0}, Color{}, town)->shared_material()->set_shader("ClayShader/Clay");
    box("Near", {0, 0, 10}, Color{1, 0, 0, 1}, town);
    box("Near2", {4, 0, 10}, Color{0, 1, 0, 1}, town);
    box("Unlit", {0, 0, 20}, Color{}, town)->shared_material()->set_shader("Unlit/Color");
    box("Unlit2", {1, 0, 20}, Color{0, 1, 1, 1}, town)->shared_material()->set_shader("Unlit/Color");
    box("Far", {900, 0, 10}, Color{1, 0, 0, 1}, town);
    box("Far2", {905, 0, 10}, Color{1, 0, 0, 1}, town);
    // The material is fine but there is nothing nearby to merge with, and a single mesh gets no
    // batch.
    box("Alone", {-900, 0, 0}, Color{1, 0, 0, 1}, town);
    frames(kSettle + 1);
    for (const char* apart : {"Glass", "Glass2", "Clay", "Clay2", "Alone"})
        EXPECT_FALSE(batched(apart)) << apart;
    // Lit near, unlit near, far cell
    EXPECT_EQ(batches.size(), 3u);
    // Two each from Near, Unlit and Far. The members of a pair may differ in colour, since colour
    // goes into the vertices, but not in shader.
    EXPECT_EQ(members_drawn(), 6u);
    EXPECT_FALSE(StaticBatcher::mergeable(draw_of("Glass")->renderer->shared_material().get()));
    // A mesh with no material at all may still merge.
    EXPECT_TRUE(StaticBatcher::mergeable(nullptr));
}

TEST_F(StaticBatchTest, ADestroyedMemberBreaksItsBatch) {
    SceneObject* town = fx.world.create_object("Town");
    box("A", {0, 0, 0}, Color{1, 0, 0, 1}, town);
    box("B", {2, 0, 0}, Color{0, 1, 0, 1}, town);
    MeshRenderer* c = box("C", {4, 0, 0}, Color{0, 0, 1, 1}, town);
    frames(kSettle + 1);
    fx.world.destroy(&c->object());
    // draw_of() reads names through renderer pointers, so the scene must be collected again before
    // C is looked up.
    frame();
    frame();
    EXPECT_EQ(draw_of("C"), nullptr);
    EXPECT_EQ(members_drawn(), 2u);
    EXPECT_FALSE(batch_has_vertex_at({4.5f, 0.5f, 0.5f}));
    // And a whole level unloaded leaves nothing behind to draw
    fx.world.clear();
    // batcher.clear() is not called here: an update with no meshes has to drop the remaining
    // batches by itself.
    frame();
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(batcher.batch_count(), 0u);
}

// A scale of -1 on one axis reverses the winding of the triangles. Copying the indices unchanged
// would turn the faces inward, so the merge has to swap the order for such a member.
TEST_F(StaticBatchTest, AMirroredMemberKeepsItsFacesOutward) {
    SceneObject* town = fx.world.create_object("Town");
    box("Plain", {0, 0, 0}, Color{}, town);
    box("Mirrored", {3, 0, 0}, Color{}, town)->transform().set_local_scale({-1, 1, 1});
    frames(kSettle + 1);
    ASSERT_EQ(batches.size(), 1u);
    const MeshData& m = *batches[0]->mesh;
    // Every triangle's normal (from its winding) agrees with its vertex normals, as in the unmirrored box
    auto box_mesh = primitive_mesh("box");
    Vec3 a = box_mesh->positions[box_mesh->indices[0]], b = box_mesh->positions[box_mesh->indices[1]],
         c = box_mesh->positions[box_mesh->indices[2]];
    // Takes the winding convention from the first triangle of the plain box instead of assuming
    // one, so the check holds for either direction.
    float sign = glm::dot(glm::cross(b - a, c - a), box_mesh->normals[box_mesh->indices[0]]) > 0 ? 1.0f : -1.0f;
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        Vec3 p0 = m.positions[m.indices[k]], p1 = m.positions[m.indices[k + 1]], p2 = m.positions[m.indices[k + 2]];
        Vec3 face = glm::cross(p1 - p0, p2 - p0);
        // Strictly above zero, so a triangle collapsed to no area fails as well.
        ASSERT_GT(sign * glm::dot(face, m.normals[m.indices[k]]), 0.0f) << "triangle " << k / 3;
    }
}

TEST_F(StaticBatchTest, TheBatchBoundsHoldEveryMemberAndSmallMembersDrawLast) {
    SceneObject* town = fx.world.create_object("Town");
    // With scales 0.1, 10 and 1 the half-diagonals are about 0.09, 8.7 and 0.87, far enough apart
    // for the thresholds below to split them clearly.
    box("Small", {0, 0, 0}, Color{}, town)->transform().set_local_scale({0.1f, 0.1f, 0.1f});
    box("Big", {40, 0, 30}, Color{}, town)->transform().set_local_scale({10, 10, 10});
    box("Middle", {30, 5, 0}, Color{}, town);
    frames(kSettle + 1);
    ASSERT_EQ(batches.size(), 1u);
    const auto& b = *batches[0];
    for (const MeshDraw& d : scene.meshes)
        EXPECT_LE(glm::distance(b.centre, d.centre) + d.radius, b.radius + 1e-3f) << d.renderer->name();
    ASSERT_EQ(b.member_radius.size(), 3u);
    // Read backwards the radii rise, so they are stored largest first. That lets a minimum size be
    // answered with one index count from the start: at 0.5 the radii 8.7 and 0.87 stay and 0.09 is
    // cut off.
    EXPECT_TRUE(std::is_sorted(b.member_radius.rbegin(), b.member_radius.rend()));
    // A view that leaves out meshes under half a unit draws the big and middle boxes, all of them
    EXPECT_EQ(b.indices_at_least(0.5f), 2 * primitive_mesh("box")->indices.size());
    EXPECT_EQ(b.indices_at_least(0.0f), b.mesh->indices.size());
    EXPECT_EQ(b.indices_at_least(1000.0f), 0u);
}

TEST(MeshTiles, TheSeaGridCutsIntoTilesHoldingEachTriangleOnce) {
    auto grid = grid_plane_mesh(1000.0f, 40);
    MeshTiles tiles = tile_mesh(*grid, 4);
    ASSERT_EQ(tiles.tiles.size(), 16u);
    // Tiling reorders only the indices; the vertices stay as they were.
    EXPECT_EQ(tiles.mesh->positions, grid->positions);
    ASSERT_EQ(tiles.mesh->indices.size(), grid->indices.size());
    // The same triangles, each once, in runs that follow each other
    auto sorted_triangles = [](const std::vector<uint32_t>& idx) {
        std::vector<std::array<uint32_t, 3>> out;
        for (size_t k = 0; k + 2 < idx.size(); k += 3)
            out.push_back({idx[k], idx[k + 1], idx[k + 2]});
        // Sorts whole triangles but leaves the corners inside each as they are, so a triangle with
        // its winding reversed would not match.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(sorted_triangles(tiles.mesh->indices), sorted_triangles(grid->indices));
    // Where the next tile has to begin. Starting at 0 and ending at the index count, the runs
    // leave no gap and no overlap.
    uint32_t next = 0;
    for (const MeshTiles::Tile& t : tiles.tiles) {
        EXPECT_EQ(t.first, next);
        next += t.count;
        // Every vertex of the tile lies inside its sphere, which is about a tile across
        for (uint32_t k = t.first; k < t.first + t.count; ++k)
            EXPECT_LE(glm::distance(tiles.mesh->positions[tiles.mesh->indices[k]], t.centre), t.radius + 1e-3f);
        // A tile is 1000 / 4 = 250 across with a half-diagonal of about 177, so the limit of 375
        // leaves slack but catches a sphere around the whole grid.
        EXPECT_LT(t.radius, 250.0f * 1.5f);
    }
    EXPECT_EQ(next, tiles.mesh->indices.size());
    // Bad indices draw the first vertex, as the mesh upload does; an empty mesh has no tiles
    MeshData odd = *grid;
    // Far beyond the vertex count. The index total must not change, so the triangle is kept and
    // not dropped.
    odd.indices[0] = 1u << 30;
    EXPECT_EQ(tile_mesh(odd, 4).mesh->indices.size(), grid->indices.size());
    EXPECT_TRUE(tile_mesh(MeshData{}, 4).tiles.empty());
}

} // namespace
} // namespace th
