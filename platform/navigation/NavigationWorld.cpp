#include "platform/navigation/NavigationWorld.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourNode.h>
#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>

namespace platform {

namespace {

constexpr unsigned short kWalkableFlag = 1;
// Islands smaller than this many cells are dropped; regions smaller than the merge area are
// folded into a neighbour. Merging larger regions saves few polygons in a maze and costs bake
// time (measured: 430 against 556 polygons, 6.5 against 4.6 ms on a 24 x 24 maze).
constexpr int kMinRegionCells = 4;
constexpr int kMergeRegionCells = 20;
constexpr float kMaxContourError = 1.3f;  // cells
// Half size of the box searched for the polygon under a path's start or end (world units);
// the wider search is the fallback for points far from the mesh.
constexpr float kSnapHalfWidth = 1.0f;
constexpr float kSnapHalfWidthFar = 4.0f;
constexpr long long kMaxCells = 1 << 22;
// How far a straight-move test shifts its ray sideways to pass a corner it ran into exactly
// (world units; a small share of a bake cell).
constexpr float kCornerNudge = 0.005f;
constexpr std::size_t kMaxSnapMemo = 1 << 14;  // about 200 x 200 world units at cell size 0.1

// Keeps the library's build errors for the bake's result; progress messages and timers stay
// off.
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) { enableTimer(false); }

    // The reason a build step failed: what the library said, else `what`.
    std::string Failure(const char* what) const {
        return _said.empty() ? std::string(what) : _said;
    }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        if (!_said.empty()) _said += "; ";
        _said.append(msg, static_cast<std::size_t>(std::max(len, 0)));
    }

private:
    std::string _said;
};

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, Deleter<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Deleter<dtNavMeshQuery, dtFreeNavMeshQuery>>;

struct Footprint {
    std::array<Vec2, 8> hull;  // x-z, counter-clockwise
    int count = 0;
    bool isRect = false;       // an axis-aligned rectangle, min to max
    float minY = 0.0f;
    float maxY = 0.0f;
    Vec2 min{0.0f};
    Vec2 max{0.0f};
};

float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The x-z outline of a box (the convex hull of its eight projected corners) and its vertical
// extent.
Footprint MakeFootprint(const NavObstacleBox& box) {
    Footprint f;
    const Vec3 ax = box.rotation * Vec3(1, 0, 0);
    const Vec3 ay = box.rotation * Vec3(0, 1, 0);
    const Vec3 az = box.rotation * Vec3(0, 0, 1);
    const Vec3 h = glm::max(box.halfExtents, Vec3(0.0f));
    std::array<Vec2, 8> pts;
    f.minY = box.center.y;
    f.maxY = box.center.y;
    int n = 0;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                const Vec3 p = box.center + ax * (h.x * sx) + ay * (h.y * sy) + az * (h.z * sz);
                pts[n++] = Vec2(p.x, p.z);
                f.minY = std::min(f.minY, p.y);
                f.maxY = std::max(f.maxY, p.y);
            }
    // Monotone chain hull of the eight points.
    std::sort(pts.begin(), pts.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<Vec2, 16> hull;
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    f.count = std::clamp(k - 1, 1, 8);
    f.min = f.max = hull[0];
    for (int i = 0; i < f.count; ++i) {
        f.hull[i] = hull[i];
        f.min = glm::min(f.min, hull[i]);
        f.max = glm::max(f.max, hull[i]);
    }
    // The maze's walls are axis-aligned; their distance test is much cheaper.
    constexpr float kAxisEpsilon = 1e-5f;
    f.isRect = f.count <= 4;
    for (int i = 0; i < f.count && f.isRect; ++i) {
        const Vec2 d = f.hull[(i + 1) % f.count] - f.hull[i];
        f.isRect = std::abs(d.x) < kAxisEpsilon || std::abs(d.y) < kAxisEpsilon;
    }
    return f;
}

float DistanceSquared(const Footprint& f, const Vec2& p) {
    if (f.isRect) {
        const Vec2 d = glm::max(glm::max(f.min - p, p - f.max), Vec2(0.0f));
        return glm::dot(d, d);
    }
    bool inside = f.count >= 3;
    float best = std::numeric_limits<float>::max();
    for (int e = 0; e < f.count; ++e) {
        const Vec2 a = f.hull[e], b = f.hull[(e + 1) % f.count];
        if (Cross(a, b, p) < 0.0f) inside = false;
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec2 q = a + ab * t - p;
        best = std::min(best, glm::dot(q, q));
    }
    return inside ? 0.0f : best;
}

// The floor as the library's compact field, built directly: one span per cell at the floor
// height, connected to its four neighbours. A cell is walkable when its centre keeps
// `clearance` from every obstacle outline and `borderCells` from the edge of the field, which
// is what rasterising a floor plane, compacting it and eroding it by the agent radius gives,
// at a fraction of the cost. The arrays go through the library's allocator, which frees them.
rcCompactHeightfield* BuildFloorField(const rcConfig& cfg, float floorY,
                                      const std::vector<Footprint>& blockers, float clearance,
                                      int borderCells) {
    const int w = cfg.width, h = cfg.height, n = w * h;
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    if (!chf) return nullptr;
    chf->width = w;
    chf->height = h;
    chf->spanCount = n;
    chf->walkableHeight = cfg.walkableHeight;
    chf->walkableClimb = cfg.walkableClimb;
    chf->borderSize = 0;
    chf->maxDistance = 0;
    chf->maxRegions = 0;
    std::memcpy(chf->bmin, cfg.bmin, sizeof(chf->bmin));
    std::memcpy(chf->bmax, cfg.bmax, sizeof(chf->bmax));
    chf->cs = cfg.cs;
    chf->ch = cfg.ch;
    chf->cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * n, RC_ALLOC_PERM));
    chf->spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * n, RC_ALLOC_PERM));
    chf->areas = static_cast<unsigned char*>(rcAlloc(n, RC_ALLOC_PERM));
    if (!chf->cells || !chf->spans || !chf->areas) {
        rcFreeCompactHeightfield(chf);
        return nullptr;
    }
    const auto floorLevel =
        static_cast<unsigned short>(std::lround((floorY - cfg.bmin[1]) / cfg.ch));
    // Every span is the same but for the links off the field's edges, so each row is filled
    // with one span and its edge links cut afterwards: a plain fill of the fresh arrays, with
    // no read of what they held.
    rcCompactSpan inner{};
    inner.y = floorLevel;
    inner.reg = 0;
    inner.con = 0;
    inner.h = 0xff;
    for (int z = 0; z < h; ++z) {
        rcCompactCell* cells = chf->cells + z * w;
        rcCompactSpan* spans = chf->spans + z * w;
        unsigned char* areas = chf->areas + z * w;
        const bool borderRow = z < borderCells || z >= h - borderCells;
        for (int x = 0; x < w; ++x) {
            rcCompactCell cell{};
            cell.index = static_cast<unsigned int>(x + z * w);
            cell.count = 1;
            cells[x] = cell;
            spans[x] = inner;
            const bool border = borderRow || x < borderCells || x >= w - borderCells;
            areas[x] = border ? RC_NULL_AREA : RC_WALKABLE_AREA;
        }
        // Directions 0..3 are -x, +z, +x, -z; layer 0 of a neighbour, or none at the edge.
        rcSetCon(spans[0], 0, RC_NOT_CONNECTED);
        rcSetCon(spans[w - 1], 2, RC_NOT_CONNECTED);
        if (z == 0)
            for (int x = 0; x < w; ++x) rcSetCon(spans[x], 3, RC_NOT_CONNECTED);
        if (z == h - 1)
            for (int x = 0; x < w; ++x) rcSetCon(spans[x], 1, RC_NOT_CONNECTED);
    }
    const float cs = cfg.cs;
    const float clearance2 = clearance * clearance;
    auto cellOf = [cs](float v, float origin) {
        return static_cast<int>(std::floor((v - origin) / cs));
    };
    for (const Footprint& f : blockers) {
        const int x0 = std::max(0, cellOf(f.min.x - clearance, cfg.bmin[0]));
        const int x1 = std::min(w - 1, cellOf(f.max.x + clearance, cfg.bmin[0]));
        const int z0 = std::max(0, cellOf(f.min.y - clearance, cfg.bmin[2]));
        const int z1 = std::min(h - 1, cellOf(f.max.y + clearance, cfg.bmin[2]));
        for (int z = z0; z <= z1; ++z) {
            const float centreZ = cfg.bmin[2] + (z + 0.5f) * cs;
            unsigned char* row = chf->areas + z * w;
            if (f.isRect) {
                // The rectangle's distance test of DistanceSquared, its z part taken once per
                // row; the sums are the same, so the same cells are carved.
                const float dz = std::max(std::max(f.min.y - centreZ, centreZ - f.max.y), 0.0f);
                const float dz2 = dz * dz;
                if (dz2 > clearance2) continue;
                for (int x = x0; x <= x1; ++x) {
                    const float centreX = cfg.bmin[0] + (x + 0.5f) * cs;
                    const float dx = std::max(std::max(f.min.x - centreX, centreX - f.max.x), 0.0f);
                    if (dx * dx + dz2 <= clearance2) row[x] = RC_NULL_AREA;
                }
                continue;
            }
            for (int x = x0; x <= x1; ++x) {
                const Vec2 centre(cfg.bmin[0] + (x + 0.5f) * cs, centreZ);
                if (DistanceSquared(f, centre) <= clearance2) row[x] = RC_NULL_AREA;
            }
        }
    }
    return chf;
}

}  // namespace

struct NavigationWorld::Mesh {
    NavMeshPtr navMesh;
    QueryPtr query;
    dtQueryFilter filter;
    int polygonCount = 0;
    float floorHeight = 0.0f;
    float snapHeight = 1.0f;  // vertical half size of the start/end search box
    // Reused by every query; sized once per bake so a query never allocates.
    mutable std::vector<dtPolyRef> path;
    mutable std::vector<float> straight;
    // The walkable polygons as a graph: per polygon (by index in the tile) its neighbours from
    // adjStart[i] to adjStart[i + 1], each with the midpoint of the edge they share.
    std::vector<int> adjStart;
    std::vector<int> adjTo;
    std::vector<Vec2> adjMid;  // x-z
    // The scratch search of FindPath.
    PathTree scratch;
    // Snapped points by their x-z bits: a ghost's choices snap the same cell centres again and
    // again. Dropped whole when it grows past kMaxSnapMemo, and with the mesh.
    struct Snapped {
        dtPolyRef ref;
        float point[3];
    };
    mutable std::unordered_map<std::uint64_t, Snapped> snapMemo;

    // The polygon nearest the floor point `pos` and the nearest point on it, searching a
    // narrow box first and a wide one after; 0 when none.
    dtPolyRef Snap(const float* pos, float* nearest) const;

    const dtMeshTile* Tile() const { return static_cast<const dtNavMesh&>(*navMesh).getTile(0); }
    // Index of a walkable polygon of the tile, or -1.
    int IndexOf(dtPolyRef ref) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (ref == 0 || dtStatusFailed(navMesh->getTileAndPolyByRef(ref, &tile, &poly))) return -1;
        if (tile != Tile()) return -1;
        // The filter's own test, inline: the library keeps it out of line.
        if (!(poly->flags & filter.getIncludeFlags()) || (poly->flags & filter.getExcludeFlags()))
            return -1;
        return static_cast<int>(navMesh->decodePolyIdPoly(ref));
    }
    dtPolyRef polyBase = 0;  // the tile's polygon reference base
    dtPolyRef RefOf(int index) const { return polyBase | static_cast<dtPolyRef>(index); }
    // Makes the mesh, its query and its graph from the polygons; the reason when it cannot.
    std::string Create(const rcPolyMesh& poly, const NavBakeSettings& settings);
    void BuildGraph();
    // Grows `tree` from the start polygon by increasing path cost until `stopAt` is settled
    // (or, with stopAt < 0 or unreachable, the whole reachable mesh).
    void Grow(int start, const float* startPt, int stopAt, PathTree& tree) const;
    // The corridor from the tree's start to `last` into `path`, its polygon count out (0 when
    // it does not fit).
    int Corridor(const PathTree& tree, int last) const;
    // The straight path along the first `count` polygons of `path` into `corners`.
    NavPathStatus Straighten(const float* startPt, const float* endPt, int count, bool complete,
                             std::vector<Vec3>& corners, int maxCorners) const;
    // The answer for a goal from a grown tree: the corridor to the goal's polygon, or, when the
    // tree does not reach it, to the reachable point nearest the goal.
    NavPathStatus Answer(const PathTree& tree, const float* startPt, int goalIndex,
                         const float* goalPt, const float* goal, std::vector<Vec3>& corners,
                         int maxCorners) const;
};

// The neighbours of every walkable polygon with the midpoints of their shared edges, in the
// order of the polygon's links.
void NavigationWorld::Mesh::BuildGraph() {
    const dtMeshTile* tile = Tile();
    const int n = tile->header->polyCount;
    polyBase = navMesh->getPolyRefBase(tile);
    adjStart.assign(static_cast<std::size_t>(n) + 1, 0);
    adjTo.clear();
    adjMid.clear();
    for (int u = 0; u < n; ++u) {
        adjStart[u] = static_cast<int>(adjTo.size());
        if (IndexOf(RefOf(u)) < 0) continue;
        const dtPoly& poly = tile->polys[u];
        for (unsigned int li = poly.firstLink; li != DT_NULL_LINK; li = tile->links[li].next) {
            const dtLink& link = tile->links[li];
            const int v = IndexOf(link.ref);
            if (v < 0) continue;
            const float* a = &tile->verts[poly.verts[link.edge] * 3];
            const float* b = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
            adjTo.push_back(v);
            adjMid.emplace_back((a[0] + b[0]) * 0.5f, (a[2] + b[2]) * 0.5f);
        }
    }
    adjStart[n] = static_cast<int>(adjTo.size());
}

// Dijkstra's search over the polygon graph. A polygon's point is where its best corridor
// enters it (the start point for the start), and stepping on costs the straight way from that
// point to the shared edge's midpoint. Ties go to the lower polygon index, so a search that
// stops early settled exactly what a whole search settles first, with the same parents.
void NavigationWorld::Mesh::Grow(int start, const float* startPt, int stopAt,
                                 PathTree& tree) const {
    const auto n = static_cast<std::size_t>(adjStart.size() - 1);
    constexpr float kUnreached = std::numeric_limits<float>::max();
    if (tree.parent.size() != n) {
        tree.parent.assign(n, -2);
        tree.cost.assign(n, kUnreached);
        tree.point.resize(n);
        tree.settled.assign(n, 0);
    } else {
        // A reused tree: only what the last search reached needs clearing.
        for (int i : tree.touched) {
            tree.parent[i] = -2;
            tree.cost[i] = kUnreached;
            tree.settled[i] = 0;
        }
    }
    tree.touched.clear();
    tree.order.clear();
    tree.heap.clear();
    auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a > b;
    };
    tree.parent[start] = -1;
    tree.cost[start] = 0.0f;
    tree.touched.push_back(start);
    tree.point[start] = Vec2(startPt[0], startPt[2]);
    tree.heap.emplace_back(0.0f, start);
    while (!tree.heap.empty()) {
        std::pop_heap(tree.heap.begin(), tree.heap.end(), later);
        const auto [c, u] = tree.heap.back();
        tree.heap.pop_back();
        if (tree.settled[u] || c > tree.cost[u]) continue;
        tree.settled[u] = 1;
        tree.order.push_back(u);
        if (u == stopAt) break;
        const Vec2 from = tree.point[u];
        for (int k = adjStart[u]; k < adjStart[u + 1]; ++k) {
            const int v = adjTo[k];
            if (tree.settled[v]) continue;
            const Vec2 d = adjMid[k] - from;
            const float next = c + std::sqrt(d.x * d.x + d.y * d.y);
            if (next < tree.cost[v]) {
                if (tree.parent[v] == -2) tree.touched.push_back(v);
                tree.cost[v] = next;
                tree.parent[v] = u;
                tree.point[v] = adjMid[k];
                tree.heap.emplace_back(next, v);
                std::push_heap(tree.heap.begin(), tree.heap.end(), later);
            }
        }
    }
}

int NavigationWorld::Mesh::Corridor(const PathTree& tree, int last) const {
    int count = 0;
    for (int i = last; i >= 0; i = tree.parent[i]) ++count;
    if (count > static_cast<int>(path.size())) return 0;
    int at = count;
    for (int i = last; i >= 0; i = tree.parent[i]) path[--at] = RefOf(i);
    return count;
}

NavPathStatus NavigationWorld::Mesh::Straighten(const float* startPt, const float* endPt,
                                                int count, bool complete,
                                                std::vector<Vec3>& corners,
                                                int maxCorners) const {
    std::vector<float>& buffer = straight;
    int straightCount = 0;
    int maxStraight = static_cast<int>(buffer.size() / 3);
    if (maxCorners > 0) maxStraight = std::min(maxStraight, maxCorners);
    const dtStatus status = query->findStraightPath(startPt, endPt, path.data(), count,
                                                    buffer.data(), nullptr, nullptr,
                                                    &straightCount, maxStraight);
    if (dtStatusFailed(status) || straightCount <= 0) return NavPathStatus::None;
    // A path cut short on purpose is still complete.
    if (maxCorners <= 0 && dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) complete = false;
    corners.reserve(static_cast<std::size_t>(straightCount));
    for (int i = 0; i < straightCount; ++i) {
        corners.emplace_back(buffer[i * 3], floorHeight, buffer[i * 3 + 2]);
    }
    return complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

NavPathStatus NavigationWorld::Mesh::Answer(const PathTree& tree, const float* startPt,
                                            int goalIndex, const float* goalPt, const float* goal,
                                            std::vector<Vec3>& corners, int maxCorners) const {
    if (goalIndex >= 0 && tree.parent[goalIndex] != -2) {
        const int count = Corridor(tree, goalIndex);
        if (count == 0) return NavPathStatus::None;
        return Straighten(startPt, goalPt, count, true, corners, maxCorners);
    }
    // The goal cannot be reached: the path goes to the reachable point truly nearest it (the
    // first such polygon in the order the search settled them).
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    float endPt[3] = {0.0f, 0.0f, 0.0f};
    for (int i : tree.order) {
        float point[3];
        if (dtStatusFailed(query->closestPointOnPoly(RefOf(i), goal, point, nullptr))) continue;
        const float d = dtVdist2DSqr(point, goal);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            dtVcopy(endPt, point);
        }
    }
    if (best < 0) return NavPathStatus::None;
    const int count = Corridor(tree, best);
    if (count == 0) return NavPathStatus::None;
    return Straighten(startPt, endPt, count, false, corners, maxCorners);
}

NavigationWorld::NavigationWorld(Scene&) {}
NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::HasMesh() const { return _mesh != nullptr; }
int NavigationWorld::PolygonCount() const { return _mesh ? _mesh->polygonCount : 0; }

void NavigationWorld::Clear() {
    if (!_mesh) return;
    _mesh.reset();
    ++_version;
}

namespace {

// printf-style text for a bake's one-line reason.
std::string Reason(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The settings a bake cannot work with; empty when they are usable.
std::string CheckSettings(const NavBakeSettings& s) {
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f) ||
        !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f)) {
        return "cell size, cell height and agent height must be > 0, "
               "agent radius and climb >= 0";
    }
    return {};
}

// Obstacles are carved out of the floor rather than rasterised as solids: on a flat floor the
// result is the same at a fraction of the cost, and a box's top never becomes walkable. Only
// boxes that reach into the agent's height above the floor block it; lower ones are steps it
// can climb, higher ones are overhead.
std::vector<Footprint> Blockers(const std::vector<NavObstacleBox>& obstacles, const NavBakeSettings& s) {
    std::vector<Footprint> blockers;
    blockers.reserve(obstacles.size());
    for (const NavObstacleBox& box : obstacles) {
        Footprint f = MakeFootprint(box);
        if (f.maxY <= s.floorHeight + s.agentMaxClimb || f.minY >= s.floorHeight + s.agentHeight)
            continue;
        blockers.push_back(f);
    }
    return blockers;
}

// The x-z floor area: the settings' bounds, or those of the blockers plus one cell.
std::string FloorArea(const std::vector<Footprint>& blockers, const NavBakeSettings& s, Vec2& lo,
                      Vec2& hi) {
    lo = Vec2(s.boundsMin.x, s.boundsMin.z);
    hi = Vec2(s.boundsMax.x, s.boundsMax.z);
    if (s.boundsMin == s.boundsMax) {
        if (blockers.empty()) return "no bounds given and no obstacle to take them from";
        lo = blockers.front().min;
        hi = blockers.front().max;
        for (const Footprint& f : blockers) {
            lo = glm::min(lo, f.min);
            hi = glm::max(hi, f.max);
        }
        lo -= Vec2(s.cellSize);
        hi += Vec2(s.cellSize);
    }
    if (!(hi.x > lo.x) || !(hi.y > lo.y)) return "empty bounds";
    return {};
}

// The library's configuration of the field over the floor area, within the cell limit.
std::string FieldConfig(const NavBakeSettings& s, const Vec2& lo, const Vec2& hi, rcConfig& cfg) {
    const float cs = s.cellSize;
    const float ch = s.cellHeight;
    cfg = rcConfig{};
    cfg.cs = cs;
    cfg.ch = ch;
    // The floor sits a few cells above the bottom of the field so its height is never clamped.
    cfg.bmin[0] = lo.x;
    cfg.bmin[1] = s.floorHeight - 4.0f * ch;
    cfg.bmin[2] = lo.y;
    cfg.bmax[0] = hi.x;
    cfg.bmax[1] = s.floorHeight + s.agentHeight + 4.0f * ch;
    cfg.bmax[2] = hi.y;
    // Check the cell counts as reals first: bounds far too large would overflow the library's
    // conversion to int.
    const double cellsX = (static_cast<double>(hi.x) - lo.x) / cs;
    const double cellsZ = (static_cast<double>(hi.y) - lo.y) / cs;
    if (!(cellsX * cellsZ <= static_cast<double>(kMaxCells))) {
        return Reason("%.0f x %.0f cells is out of range (cell size %g)", cellsX,
                      cellsZ, static_cast<double>(cs));
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cs, &cfg.width, &cfg.height);
    cfg.walkableHeight = std::max(1, static_cast<int>(std::ceil(s.agentHeight / ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch));
    cfg.walkableRadius = std::min(254, static_cast<int>(std::ceil(s.agentRadius / cs)));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    if (cfg.width <= 0 || cfg.height <= 0 ||
        static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
        return Reason("%d x %d cells is out of range (cell size %g)", cfg.width,
                      cfg.height, static_cast<double>(cs));
    }
    return {};
}

// The walkable polygons of the floor field: regions, their contours, then polygons, each
// flagged walkable.
std::string BuildPolygons(const rcConfig& cfg, const std::vector<Footprint>& blockers,
                          const NavBakeSettings& s, PolyMeshPtr& poly) {
    BakeContext ctx;
    // A walkable cell's centre keeps the agent radius plus half a cell from every obstacle,
    // so the mesh's cell-aligned edges keep at least the radius; the half cell also makes a
    // wall thinner than a cell cover the cells it crosses.
    const float clearance = s.agentRadius + 0.5f * s.cellSize;
    CompactPtr chf(BuildFloorField(cfg, s.floorHeight, blockers, clearance, cfg.walkableRadius));
    if (!chf) return Reason("out of memory for %d x %d cells", cfg.width, cfg.height);
    // Monotone partitioning: watershed merges a maze into one winding region and is far slower.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, kMinRegionCells, kMergeRegionCells))
        return ctx.Failure("the regions could not be built");
    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, kMaxContourError, 0, *contours))
        return ctx.Failure("the contours could not be built");
    poly.reset(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return ctx.Failure("the polygons could not be built");
    if (poly->npolys <= 0) {
        return Reason("nothing walkable is left (agent radius %g)",
                      static_cast<double>(s.agentRadius));
    }
    for (int i = 0; i < poly->npolys; ++i) {
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }
    return {};
}

}  // namespace

// The polygons as one tile of the library's mesh, with the path query and the search graph
// over it.
std::string NavigationWorld::Mesh::Create(const rcPolyMesh& poly, const NavBakeSettings& s) {
    // No detail mesh: the floor is flat, so the polygons themselves give the height.
    dtNavMeshCreateParams params{};
    params.verts = poly.verts;
    params.vertCount = poly.nverts;
    params.polys = poly.polys;
    params.polyFlags = poly.flags;
    params.polyAreas = poly.areas;
    params.polyCount = poly.npolys;
    params.nvp = poly.nvp;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, poly.bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, poly.bmax, sizeof(params.bmax));
    params.cs = s.cellSize;
    params.ch = s.cellHeight;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        return Reason("the mesh is too large for one tile (%d vertices, %d polygons)",
                      poly.nverts, poly.npolys);
    }
    navMesh.reset(dtAllocNavMesh());
    if (!navMesh) {
        dtFree(data);
        return "out of memory for the mesh";
    }
    if (dtStatusFailed(navMesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // not owned by the mesh when init fails
        return "the mesh data was refused";
    }
    // The search visits each polygon at most once, so a node pool of the polygon count (within
    // the library's limit) never runs out in one tile.
    const int nodes = std::clamp(poly.npolys + 16, 256, 65535);
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(navMesh.get(), nodes)))
        return "the path query could not be set up";
    filter.setIncludeFlags(kWalkableFlag);
    filter.setExcludeFlags(0);
    polygonCount = poly.npolys;
    floorHeight = s.floorHeight;
    snapHeight = std::max(1.0f, s.agentHeight);
    path.resize(static_cast<std::size_t>(nodes));
    straight.resize(static_cast<std::size_t>(nodes + 4) * 3);
    BuildGraph();
    return {};
}

NavBakeResult NavigationWorld::Bake(const std::vector<NavObstacleBox>& obstacles,
                                    const NavBakeSettings& s) {
    const auto started = std::chrono::steady_clock::now();
    Clear();
    NavBakeResult result;
    result.error = CheckSettings(s);
    if (!result.error.empty()) return result;
    const std::vector<Footprint> blockers = Blockers(obstacles, s);
    Vec2 lo, hi;
    result.error = FloorArea(blockers, s, lo, hi);
    if (!result.error.empty()) return result;
    rcConfig cfg;
    result.error = FieldConfig(s, lo, hi, cfg);
    if (!result.error.empty()) return result;
    PolyMeshPtr poly;
    result.error = BuildPolygons(cfg, blockers, s, poly);
    if (!result.error.empty()) return result;
    auto mesh = std::make_unique<Mesh>();
    result.error = mesh->Create(*poly, s);
    if (!result.error.empty()) return result;

    _mesh = std::move(mesh);
    ++_version;
    _lastBakeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    result.baked = true;
    return result;
}

dtPolyRef NavigationWorld::Mesh::Snap(const float* pos, float* nearest) const {
    std::uint32_t xBits, zBits;
    std::memcpy(&xBits, &pos[0], sizeof xBits);
    std::memcpy(&zBits, &pos[2], sizeof zBits);
    const std::uint64_t key = (static_cast<std::uint64_t>(xBits) << 32) | zBits;
    if (const auto it = snapMemo.find(key); it != snapMemo.end()) {
        dtVcopy(nearest, it->second.point);
        return it->second.ref;
    }
    Snapped found{0, {pos[0], pos[1], pos[2]}};
    for (float half : {kSnapHalfWidth, kSnapHalfWidthFar}) {
        const float extents[3] = {half, snapHeight, half};
        // A query can succeed and still find no polygon.
        if (dtStatusFailed(query->findNearestPoly(pos, extents, &filter, &found.ref, found.point))) {
            found.ref = 0;
            break;
        }
        if (found.ref != 0) break;
    }
    if (snapMemo.size() >= kMaxSnapMemo) snapMemo.clear();
    snapMemo.emplace(key, found);
    dtVcopy(nearest, found.point);
    return found.ref;
}

bool NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to,
                                    std::vector<Vec3>& corners) const {
    return FindPath(from, to, corners) != NavPathStatus::None;
}

NavPathStatus NavigationWorld::FindPath(const Vec3& from, const Vec3& to,
                                        std::vector<Vec3>& corners) const {
    corners.clear();
    if (!_mesh) return NavPathStatus::None;
    Mesh& m = *_mesh;
    const float start[3] = {from.x, m.floorHeight, from.z};
    const float goal[3] = {to.x, m.floorHeight, to.z};
    float startPt[3], goalPt[3];
    const dtPolyRef startRef = m.Snap(start, startPt);
    if (startRef == 0) return NavPathStatus::None;
    const dtPolyRef goalRef = m.Snap(goal, goalPt);
    if (goalRef == 0) return NavPathStatus::None;
    return Search(startRef, startPt, goalRef, goalPt, goal, corners, 0);
}

NavPathStatus NavigationWorld::Search(std::uint64_t startPoly, const float* startPt,
                                      std::uint64_t goalPoly, const float* goalPt,
                                      const float* goal, std::vector<Vec3>& corners,
                                      int maxCorners) const {
    Mesh& m = *_mesh;
    const int start = m.IndexOf(static_cast<dtPolyRef>(startPoly));
    if (start < 0) return NavPathStatus::None;
    const int last = m.IndexOf(static_cast<dtPolyRef>(goalPoly));
    m.Grow(start, startPt, last, m.scratch);
    return m.Answer(m.scratch, startPt, last, goalPt, goal, corners, maxCorners);
}

bool NavigationWorld::StraightWalkable(const Vec3& from, const Vec3& to, Vec3* start) const {
    if (!_mesh) return false;
    const Mesh& m = *_mesh;
    const float begin[3] = {from.x, m.floorHeight, from.z};
    const float end[3] = {to.x, m.floorHeight, to.z};
    // A start on the mesh is found with a search box a hair wide, far cheaper than the path
    // query's snap, which looks a cell around; a start off the mesh is snapped as a path's.
    float startPt[3];
    dtPolyRef startRef = 0;
    const float tight[3] = {kCornerNudge, m.snapHeight, kCornerNudge};
    if (dtStatusFailed(m.query->findNearestPoly(begin, tight, &m.filter, &startRef, startPt)) ||
        startRef == 0 || startPt[0] != begin[0] || startPt[2] != begin[2]) {
        startRef = m.Snap(begin, startPt);
    }
    if (startRef == 0) return false;
    if (start) *start = Vec3(startPt[0], m.floorHeight, startPt[2]);
    // A ray stops at the first edge with no polygon behind it; reaching the end leaves t at
    // the largest float.
    auto reaches = [&m](dtPolyRef ref, const float* from3, const float* to3) {
        dtRaycastHit hit{};
        const dtStatus status = m.query->raycast(ref, from3, to3, &m.filter, 0, &hit);
        return dtStatusSucceed(status) && hit.t == std::numeric_limits<float>::max();
    };
    dtRaycastHit hit{};
    std::array<dtPolyRef, 64> crossed;
    hit.path = crossed.data();
    hit.maxPath = static_cast<int>(crossed.size());
    const dtStatus status = m.query->raycast(startRef, startPt, end, &m.filter, 0, &hit);
    if (dtStatusFailed(status)) return false;
    if (hit.t == std::numeric_limits<float>::max()) return true;
    // A ray that runs exactly through a corner shared by several polygons can find no way on
    // there and stop short. The same move shifted a hair to either side passes such a corner
    // but not a wall, whose walkable edge keeps the agent radius from it. A stop away from the
    // stopping edge's ends is a wall, and needs no second look.
    const float dx = end[0] - startPt[0], dz = end[2] - startPt[2];
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 0.0f)) return false;
    if (hit.pathCount > 0 && hit.pathCount <= hit.maxPath && hit.hitEdgeIndex >= 0 &&
        !dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m.navMesh->getTileAndPolyByRefUnsafe(crossed[hit.pathCount - 1], &tile, &poly);
        if (hit.hitEdgeIndex < poly->vertCount) {
            const float* v0 = &tile->verts[poly->verts[hit.hitEdgeIndex] * 3];
            const int next = (hit.hitEdgeIndex + 1) % poly->vertCount;
            const float* v1 = &tile->verts[poly->verts[next] * 3];
            const float at[3] = {startPt[0] + dx * hit.t, m.floorHeight, startPt[2] + dz * hit.t};
            const float near2 = 4.0f * kCornerNudge * 4.0f * kCornerNudge;
            if (dtVdist2DSqr(at, v0) > near2 && dtVdist2DSqr(at, v1) > near2) return false;
        }
    }
    const float nx = -dz / length * kCornerNudge, nz = dx / length * kCornerNudge;
    const float extents[3] = {2.0f * kCornerNudge, m.snapHeight, 2.0f * kCornerNudge};
    for (const float side : {1.0f, -1.0f}) {
        const float from3[3] = {startPt[0] + side * nx, m.floorHeight, startPt[2] + side * nz};
        const float to3[3] = {end[0] + side * nx, m.floorHeight, end[2] + side * nz};
        dtPolyRef ref = 0;
        float on[3];
        if (dtStatusFailed(m.query->findNearestPoly(from3, extents, &m.filter, &ref, on)) ||
            ref == 0) {
            continue;
        }
        if (reaches(ref, on, to3)) return true;
    }
    return false;
}

NavPathSource NavigationWorld::PathsFrom(const Vec3& from) const {
    NavPathSource source;
    source._world = this;
    source._version = _version;
    source._from = from;
    if (!_mesh) return source;
    const Mesh& m = *_mesh;
    const float start[3] = {from.x, m.floorHeight, from.z};
    const dtPolyRef startRef = m.Snap(start, source._startPt);
    const int first = m.IndexOf(startRef);
    if (first < 0) return source;
    source._startRef = startRef;
    // The whole search, kept: every goal is answered from it as FindPath's own search, which
    // stops once the goal is settled, would answer it.
    m.Grow(first, source._startPt, -1, source._tree);
    return source;
}

NavPathStatus NavPathSource::OwnSearch(const Vec3& to, std::vector<Vec3>& corners,
                                       int maxCorners) const {
    ++_ownSearches;
    const NavPathStatus status = _world->FindPath(_from, to, corners);
    if (maxCorners > 0 && corners.size() > static_cast<std::size_t>(maxCorners))
        corners.resize(static_cast<std::size_t>(maxCorners));
    return status;
}

NavPathStatus NavPathSource::FindPath(const Vec3& to, std::vector<Vec3>& corners,
                                      int maxCorners) const {
    corners.clear();
    if (!_world || !_world->_mesh) return NavPathStatus::None;
    if (_world->_version != _version) return OwnSearch(to, corners, maxCorners);
    if (_startRef == 0) return NavPathStatus::None;
    const NavigationWorld::Mesh& m = *_world->_mesh;
    const float goal[3] = {to.x, m.floorHeight, to.z};
    float goalPt[3];
    const dtPolyRef goalRef = m.Snap(goal, goalPt);
    if (goalRef == 0) return NavPathStatus::None;
    return m.Answer(_tree, _startPt, m.IndexOf(goalRef), goalPt, goal, corners, maxCorners);
}

std::optional<Vec3> NavigationWorld::NearestPoint(const Vec3& point, float searchRadius) const {
    if (!_mesh || !(searchRadius >= 0.0f)) return std::nullopt;
    const Mesh& m = *_mesh;
    const float pos[3] = {point.x, point.y, point.z};
    const float extents[3] = {searchRadius, searchRadius, searchRadius};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(pos, extents, &m.filter, &ref, nearest)) ||
        ref == 0) {
        return std::nullopt;
    }
    const Vec3 found(nearest[0], m.floorHeight, nearest[2]);
    const float dx = found.x - point.x, dz = found.z - point.z;
    if (dx * dx + dz * dz > searchRadius * searchRadius) return std::nullopt;
    if (std::abs(point.y - m.floorHeight) > searchRadius) return std::nullopt;
    return found;
}

}  // namespace platform
