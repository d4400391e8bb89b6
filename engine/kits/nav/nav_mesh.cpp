/*
 * Turns triangles and blocked volumes into a single-tile Detour navigation mesh by way of Recast's
 * voxel stages, then answers nearest-point and path queries on it. The add methods bake shapes
 * into one world-space vertex and index list. The builder works in local objects and installs the
 * mesh only after the last stage succeeds, so queries meet either a finished mesh or none. Cell
 * height is stored beside the mesh because the queries raise incoming points by it and lower the
 * results again.
 */
#include "engine/kits/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

namespace th {
namespace {

// Polygon flag shared by build(), which sets it on walkable polygons, and the query filter, which
// demands it. A polygon whose flags are 0 never passes the filter.
constexpr unsigned short kWalkFlag = 1;
// Sizes the stack arrays in find_path, for polygons and for corners. A longer polygon route is cut
// at this length and reported as Partial.
constexpr int kMaxPathPolys = 512;
// Detour is compiled for at most 6 vertices per polygon and dtCreateNavMeshData refuses more.
constexpr int kMaxVertsPerPoly = 6;

// The low three bits of i choose the sign on each axis: i = 5 is binary 101 and gives +x, -y, +z.
// Signs are applied before the matrix, so rotation and scale carry over to the corner.
Vec3 corner_of(const Mat4& m, const Vec3& centre, const Vec3& half, int i) {
    Vec3 local = centre + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    return Vec3(m * Vec4(local, 1.0f));
}

// Convex hull of points in the (x, z) plane, counter-clockwise (monotone chain)
std::vector<Vec2> convex_hull(std::vector<Vec2> p) {
    // Both passes below rely on this order; it also puts duplicate points side by side.
    std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    // Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Zero means the three are in
    // line or two coincide.
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The two passes together push fewer than 2n points, so writes through k stay in range.
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // Using <= also drops collinear and repeated points. An axis-aligned box projects its 8
        // corners onto 4 pairs and comes out with 4 hull points.
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0.0f)
            --k;
        h[k++] = p[i];
    }
    // The return pass builds the other side; t stops it from popping points that the first pass
    // settled.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0.0f)
            --k;
        h[k++] = p[i - 1];
    }
    // The return pass ends on the starting point again, so that copy is dropped. Points all on one
    // line leave just two entries.
    h.resize(k - 1);
    return h;
}

// Lets unique_ptr release each Recast object with its matching free function, so every early
// return in build() cleans up the stages before it.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

} // namespace

void NavGeometry::add_plane(const Mat4& m, const Vec3& centre, const Vec2& size) {
    // Indices are offset by the vertices already present, so many shapes can share one list.
    int base = static_cast<int>(vertices.size());
    Vec3 h(size.x * 0.5f, 0.0f, size.y * 0.5f);
    // This corner order gives the first triangle edges (0, 0, 2h.z) and (2h.x, 0, 2h.z), whose
    // cross product has y = 4 * h.x * h.z. Recast's slope test needs that positive y to accept the
    // face.
    for (Vec3 c : {Vec3(-h.x, 0, -h.z), Vec3(-h.x, 0, h.z), Vec3(h.x, 0, h.z), Vec3(h.x, 0, -h.z)}) {
        vertices.push_back(Vec3(m * Vec4(centre + c, 1.0f)));
    }
    // Wound so the face points up in a left-handed world
    for (int i : {0, 1, 2, 0, 2, 3})
        triangles.push_back(base + i);
}

// Adds eight shared corners and twelve triangles. All faces are voxelised, but only those within
// the slope limit can become floor; the others act as obstacles.
void NavGeometry::add_box(const Mat4& m, const Vec3& centre, const Vec3& size) {
    int base = static_cast<int>(vertices.size());
    Vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i)
        vertices.push_back(corner_of(m, centre, half, i));
    // Corner bits: 1 = +x, 2 = +y, 4 = +z. Faces wound to point outward in a left-handed world
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3},  // top
                                     {0, 1, 5}, {0, 5, 4},  // bottom
                                     {0, 4, 6}, {0, 6, 2},  // -x
                                     {1, 3, 7}, {1, 7, 5},  // +x
                                     {0, 2, 3}, {0, 3, 1},  // -z
                                     {4, 5, 7}, {4, 7, 6}}; // +z
    for (const auto& f : faces) {
        for (int k = 0; k < 3; ++k)
            triangles.push_back(base + f[k]);
    }
}

// Records the box twice: as triangles, so it fills voxels, and as an upright prism that build()
// cuts out. A tilted box therefore blocks its whole outline seen from above, from its lowest to
// its highest corner.
void NavGeometry::add_blocked_box(const Mat4& m, const Vec3& centre, const Vec3& size) {
    add_box(m, centre, size);
    Blocked b;
    std::vector<Vec2> pts;
    // Starts beyond real heights so the first corner sets both limits.
    b.min_y = 1e30f;
    b.max_y = -1e30f;
    Vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        Vec3 c = corner_of(m, centre, half, i);
        pts.emplace_back(c.x, c.z);
        b.min_y = std::min(b.min_y, c.y);
        b.max_y = std::max(b.max_y, c.y);
    }
    // The projected corners arrive in bit order, while rcMarkConvexPolyArea needs a convex outline
    // walked edge by edge.
    b.footprint = convex_hull(std::move(pts));
    // A box without width or depth projects to a line and has no area to cut; its triangles still
    // count.
    if (b.footprint.size() >= 3) blocked.push_back(std::move(b));
}

// Owns the Detour objects together with the cell sizes that were really used, which may differ
// from the settings.
struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polys = 0;
    float cs = 0.0f;
    // Recast puts a floor on top of its voxel: mesh heights sit up to one cell above the geometry
    float ch = 0.0f;
    // The query points into the mesh, so it goes first. Both free functions accept null, which
    // lets a half-filled Impl from a failed build be destroyed.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

NavMesh::NavMesh() = default;
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

void NavMesh::clear() {
    impl_.reset();
}
bool NavMesh::ready() const {
    return impl_ && impl_->query;
}
int NavMesh::polygon_count() const {
    return impl_ ? impl_->polys : 0;
}
float NavMesh::cell_size() const {
    return impl_ ? impl_->cs : 0.0f;
}

// Triangles become solid voxel spans, then open floor cells, regions, contours, convex polygons
// and at last a Detour tile. The old mesh is dropped first, so a failed build leaves ready()
// false.
bool NavMesh::build(const NavGeometry& g, const NavBuildSettings& s, std::string& error) {
    clear();
    if (g.empty()) {
        error = "no walkable geometry";
        return false;
    }
    // Writing !(x > 0) also rejects NaN, which x <= 0 would let through.
    if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !(s.agent_height > 0.0f) || s.agent_radius < 0.0f ||
        s.agent_max_climb < 0.0f) {
        error = "cell sizes and agent height must be > 0, radius and climb >= 0";
        return false;
    }
    const int nv = static_cast<int>(g.vertices.size());
    const int nt = static_cast<int>(g.triangles.size() / 3);
    // Recast indexes the vertex array without checking, so a bad index has to be caught here.
    // Passing this loop also proves there is at least one vertex for &g.vertices[0] below.
    for (int idx : g.triangles) {
        if (idx < 0 || idx >= nv) {
            error = "a triangle names vertex " + std::to_string(idx) + " of " + std::to_string(nv);
            return false;
        }
    }
    // Reads the vertices as one packed float array, which relies on Vec3 being exactly three
    // floats.
    const float* verts = &g.vertices[0].x;
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);
    for (const auto& b : g.blocked)
        bmax[1] = std::max(bmax[1], b.max_y);
    // Head room above the highest floor so its spans get their full clearance
    bmax[1] += s.agent_height;

    float cs = s.cell_size;
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cs, &w, &h);
    // Each step enlarges cells by a quarter and cuts their number by about a third. An area of
    // 1000 x 1000 units at 0.2 needs 25 million cells; five steps bring it to 0.61 and about 2.7
    // million. The wide multiplication avoids int overflow, and the floor of 1024 keeps a tiny or
    // negative max_cells from coarsening the grid without end.
    while (static_cast<long long>(w) * h > std::max(1024, s.max_cells)) {
        cs *= 1.25f;
        rcCalcGridSize(bmin, bmax, cs, &w, &h);
    }
    const float ch = s.cell_height;
    // Rounding goes against the agent: height and radius up, climb down. A radius of 0.4 with
    // cells of 0.25 is 1.6, so 2 cells. The radius must use the raised cs, not the setting.
    const int walkable_height = static_cast<int>(std::ceil(s.agent_height / ch));
    const int walkable_climb = static_cast<int>(std::floor(s.agent_max_climb / ch));
    const int walkable_radius = static_cast<int>(std::ceil(s.agent_radius / cs));

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, RecastFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, bmin, bmax, cs, ch)) {
        error = "out of memory for the voxel grid";
        return false;
    }
    // Zero is Recast's null area. Marking changes only triangles within the slope limit; steeper
    // ones stay null and are still rasterised as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, s.agent_max_slope, verts, nv, g.triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, g.triangles.data(), areas.data(), nt, *solid, walkable_climb)) {
        error = "could not rasterise the geometry";
        return false;
    }
    // Order matters: the first filter restores low steps within climb, then the other two remove
    // ledges and places with too little head room. All three must precede the compact heightfield,
    // which keeps only spans that are still walkable.
    rcFilterLowHangingWalkableObstacles(&ctx, walkable_climb, *solid);
    rcFilterLedgeSpans(&ctx, walkable_height, walkable_climb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkable_height, *solid);

    std::unique_ptr<rcCompactHeightfield, RecastFree> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, walkable_height, walkable_climb, *solid, *chf)) {
        error = "could not build the compact heightfield";
        return false;
    }
    // Nothing below reads the solid voxels, so their memory is released before the later stages
    // allocate.
    solid.reset();
    // Before eroding, so the agent keeps its radius clear of every blocked volume: Recast sees meshes as
    // surfaces, and without this a hollow box gets a floor inside and a walkable lid on top
    for (const auto& b : g.blocked) {
        // Footprints hold (x, z) as Vec2, so p.y is a world z. Recast ignores the y in this array
        // and takes the height range separately.
        std::vector<float> poly;
        for (const Vec2& p : b.footprint) {
            poly.push_back(p.x);
            poly.push_back(b.min_y);
            poly.push_back(p.y);
        }
        // The band reaches one cell below and two above, since voxel floors sit higher than the
        // geometry. With ch = 0.1, a box from 0 to 2 blocks -0.1 to 2.2, lid included.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(b.footprint.size()), b.min_y - ch, b.max_y + 2.0f * ch,
                             RC_NULL_AREA, *chf);
    }
    // Region building needs the distance field, which must see the eroded area. Isolated regions
    // under 64 cells are discarded, and those under 400 are merged into neighbours where possible.
    // The border is 0 because there is a single tile.
    if (!rcErodeWalkableArea(&ctx, walkable_radius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, 8 * 8, 20 * 20)) {
        error = "could not build walkable regions";
        return false;
    }
    std::unique_ptr<rcContourSet, RecastFree> cset(rcAllocContourSet());
    // Outlines may stray 1.3 cells from the voxel edge. The longest edge is given in cells: 12
    // units at 0.25 is 48.
    if (!cset || !rcBuildContours(&ctx, *chf, 1.3f, static_cast<int>(12.0f / cs), *cset)) {
        error = "could not trace contours";
        return false;
    }
    std::unique_ptr<rcPolyMesh, RecastFree> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, kMaxVertsPerPoly, *pmesh)) {
        error = "could not build polygons";
        return false;
    }
    // Polygons alone flatten the ground between their corners; the detail mesh samples heights
    // every 6 cells and stays within about one cell height.
    std::unique_ptr<rcPolyMeshDetail, RecastFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 6.0f, ch, *dmesh)) {
        error = "could not build the detail mesh";
        return false;
    }
    // Recast treats an empty result as success, so it is caught here, for example when erosion has
    // eaten a narrow floor.
    if (pmesh->npolys == 0) {
        error = "the geometry has no area the agent fits on";
        return false;
    }
    // Recast leaves the flags for the caller to fill.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    // Zeroing leaves off-mesh links and tile coordinates unused. The pointers borrow from pmesh
    // and dmesh, which must live until dtCreateNavMeshData has packed them.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these in world units, unlike the cell counts used for Recast.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // Vertex indices are 16-bit, so Detour refuses 65535 vertices or more.
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not pack the navigation mesh (too many vertices?)";
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it along with the tile. Without
    // a mesh it has no owner and is freed by hand.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        if (!impl->mesh) dtFree(data);
        error = "could not load the navigation mesh";
        return false;
    }
    impl->query = dtAllocNavMeshQuery();
    // The search may visit 2048 nodes; a route that needs more ends early and comes back partial.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, 2048))) {
        error = "could not set up path queries";
        return false;
    }
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    impl->polys = pmesh->npolys;
    impl->cs = cs;
    impl->ch = ch;
    impl_ = std::move(impl);
    return true;
}

bool NavMesh::nearest_point(const Vec3& p, float max_distance, Vec3& out) const {
    // The negated test also turns away a NaN distance. A false return leaves `out` untouched.
    if (!ready() || !(max_distance >= 0.0f)) return false;
    float ext[3] = {max_distance, max_distance, max_distance};
    dtPolyRef ref = 0;
    float nearest[3];
    // With a cell height of 0.1, ground at y = 0 has its mesh near 0.1; lifting the point makes
    // the distances comparable.
    const Vec3 q(p.x, p.y + impl_->ch, p.z);
    // Detour reports success with a zero reference when the box holds no polygon, hence the second
    // test.
    if (dtStatusFailed(impl_->query->findNearestPoly(&q.x, ext, &impl_->filter, &ref, nearest)) || !ref) return false;
    Vec3 n(nearest[0], nearest[1] - impl_->ch, nearest[2]);
    // The search box is quantised coarsely and can hand back a polygon well outside it
    if (glm::length(n - p) > max_distance) return false;
    out = n;
    return true;
}

// Snaps both ends to the mesh, finds a chain of polygons between them, then pulls a straight line
// through the chain. `corners` is empty whenever the result is None.
NavPathResult NavMesh::find_path(const Vec3& from, const Vec3& to, float max_snap, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!ready()) return NavPathResult::None;
    const dtNavMeshQuery& q = *impl_->query;
    float ext[3] = {max_snap, max_snap, max_snap};
    dtPolyRef start_ref = 0, end_ref = 0;
    float start[3], end[3];
    // Queries run on the mesh's own heights, a cell above the floor
    const Vec3 lift(0.0f, impl_->ch, 0.0f);
    const Vec3 from_m = from + lift;
    const Vec3 to_m = to + lift;
    if (dtStatusFailed(q.findNearestPoly(&from_m.x, ext, &impl_->filter, &start_ref, start)) || !start_ref) {
        return NavPathResult::None;
    }
    // The search box is a cube whose corners lie 1.73 times max_snap away; this check reduces it
    // to a sphere. Both points are still in lifted space.
    if (glm::length(Vec3(start[0], start[1], start[2]) - from_m) > max_snap) return NavPathResult::None;
    if (dtStatusFailed(q.findNearestPoly(&to_m.x, ext, &impl_->filter, &end_ref, end)) || !end_ref) {
        return NavPathResult::None;
    }
    if (glm::length(Vec3(end[0], end[1], end[2]) - to_m) > max_snap) return NavPathResult::None;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = q.findPath(start_ref, end_ref, start, end, &impl_->filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return NavPathResult::None;
    // The last polygon differs from the target's when the target cannot be reached and also when
    // the array filled up; both count as partial.
    bool partial = polys[npolys - 1] != end_ref || dtStatusDetail(st, DT_PARTIAL_RESULT);
    if (polys[npolys - 1] != end_ref) {
        // Moves the goal onto the last polygon reached, so the path ends on the mesh and not at
        // the unreachable target.
        float closest[3];
        if (dtStatusSucceed(q.closestPointOnPoly(polys[npolys - 1], end, closest, nullptr))) dtVcopy(end, closest);
    }
    float straight[kMaxPathPolys * 3];
    int n = 0;
    // Keeps only the turning points, so a clear walk across open floor gives just start and end.
    if (dtStatusFailed(q.findStraightPath(start, end, polys, npolys, straight, nullptr, nullptr, &n, kMaxPathPolys)) ||
        n == 0) {
        return NavPathResult::None;
    }
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1] - impl_->ch, straight[i * 3 + 2]);
    return partial ? NavPathResult::Partial : NavPathResult::Complete;
}

} // namespace th
