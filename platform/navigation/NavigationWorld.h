#pragma once
// The scene's navigation service (scene.Service<NavigationWorld>()): owns the one baked
// navigation mesh and answers path queries on it. The walkable surface is the floor plane at
// y = floorHeight over the bake bounds, with every obstacle box that stands on it carved out and
// widened by the agent radius. A bake replaces the mesh and bumps MeshVersion(); agents notice
// and re-plan. The mesh is dropped before a scene reload; the new scene bakes its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {

// An obstacle in world space: an oriented box (the shape physics reports for box colliders).
struct NavObstacleBox {
    Vec3 center{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 halfExtents{0.5f};  // world units, >= 0
};

struct NavBakeSettings {
    float agentRadius = 0.15f;   // world units; obstacles are widened by this much
    float agentHeight = 1.0f;    // world units; boxes lower than this above the floor block
    float agentMaxClimb = 0.1f;  // world units; boxes whose top is at most this high are steps
    float cellSize = 0.1f;       // world units, > 0; horizontal resolution of the bake
    float cellHeight = 0.05f;    // world units, > 0; vertical resolution of the bake
    float floorHeight = 0.0f;    // y of the walkable floor plane
    // The floor area. When min == max, the bounds are those of the obstacles plus one cell.
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
};

// What a bake did: a mesh, or the one-line reason there is none (say "nothing walkable is left
// (agent radius 2)"). The engine prints nothing; whoever asked for the bake says why it failed.
struct NavBakeResult {
    bool baked = false;
    std::string error;  // empty when baked
    explicit operator bool() const { return baked; }
};

enum class NavPathStatus {
    None,      // no mesh, or no polygon near the start
    Partial,   // the goal cannot be reached; the path ends at the reachable point closest to it
    Complete,  // the path reaches the goal (its nearest point on the mesh)
};

class NavigationWorld;

// A search over the polygon graph from one start (engine-internal): per polygon its parent
// (-1 for the start, -2 when not reached), the cost and entry point of its best corridor, and
// the polygons in the order they were settled.
struct PathTree {
    std::vector<int> parent;
    std::vector<float> cost;
    std::vector<Vec2> point;
    std::vector<unsigned char> settled;
    std::vector<int> order;
    std::vector<std::pair<float, int>> heap;
    std::vector<int> touched;  // the polygons given a cost: what a reuse clears
};

// Paths from one start to many goals (NavigationWorld::PathsFrom): one search from the start
// over the whole mesh, then each goal costs its snap and its string pulling. Every answer
// equals NavigationWorld::FindPath from the same start, whose own search is the same one
// stopped at the goal. Use it while the world lives; after a re-bake every goal gets a search
// of its own on the new mesh.
class NavPathSource {
public:
    NavPathSource() = default;
    // FindPath(from, to, corners). With maxCorners > 0 only the first maxCorners corners are
    // built (the string pulling stops there); the status is that of the whole path.
    NavPathStatus FindPath(const Vec3& to, std::vector<Vec3>& corners, int maxCorners = 0) const;
    const Vec3& From() const { return _from; }
    // Goals answered so far that needed a search of their own (after a re-bake).
    int OwnSearches() const { return _ownSearches; }

private:
    friend class NavigationWorld;
    NavPathStatus OwnSearch(const Vec3& to, std::vector<Vec3>& corners, int maxCorners) const;

    const NavigationWorld* _world = nullptr;
    std::uint64_t _version = 0;
    Vec3 _from{0.0f};
    std::uint64_t _startRef = 0;  // 0: the start is off the mesh
    float _startPt[3] = {0.0f, 0.0f, 0.0f};
    PathTree _tree;
    mutable int _ownSearches = 0;
};

class NavigationWorld : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Navigation;
    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Bakes a new mesh from the obstacles, replacing the current one. Fails (and keeps no mesh)
    // when the settings are unusable or nothing walkable is left, the result saying why. The
    // stages, in order: check the settings, keep the obstacles that block the agent, find the
    // floor area, configure the field, carve the floor into polygons, make the mesh.
    NavBakeResult Bake(const std::vector<NavObstacleBox>& obstacles, const NavBakeSettings& settings);
    void Clear();

    bool HasMesh() const;
    int PolygonCount() const;  // 0 without a mesh
    // Changes with every successful bake and with Clear().
    std::uint64_t MeshVersion() const { return _version; }
    // Milliseconds the last successful bake took (tools and the benchmark print it).
    double LastBakeMilliseconds() const { return _lastBakeMs; }

    // A path from `from` to `to` without moving anything: `corners` gets the turning points,
    // first the start (snapped onto the mesh), last the end; every point lies on the floor
    // plane. The corridor of polygons is a cheapest one, a step costing the straight way from
    // where the corridor entered a polygon to the midpoint of the edge it leaves by; the
    // corners are then pulled taut along it. A path that cannot reach `to` goes as close as it
    // can and still counts. Returns false with `corners` empty when there is no path at all.
    bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
    // Same, telling a complete path from a partial one.
    NavPathStatus FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

    // Whether the straight move from `from` (snapped onto the mesh as a path's start is) to
    // `to` stays on the walkable surface all the way, with no wall or edge crossed: far cheaper
    // than a path query when only a direct step matters. `start`, when given, gets the snapped
    // start (on a false answer too, once the start is on the mesh).
    bool StraightWalkable(const Vec3& from, const Vec3& to, Vec3* start = nullptr) const;

    // Prepares FindPath from `from` to many goals; see NavPathSource.
    NavPathSource PathsFrom(const Vec3& from) const;

    // The point of the mesh nearest to `point` within `searchRadius` (world units,
    // horizontally and vertically), or none.
    std::optional<Vec3> NearestPoint(const Vec3& point, float searchRadius) const;

    void BeforeReload(Scene&) override { Clear(); }

private:
    friend class NavPathSource;
    struct Mesh;  // the library's mesh, query and buffers
    // FindPath once both ends are snapped (polygons and points, `goal` the unsnapped end);
    // with maxCorners > 0 the string pulling stops after that many corners.
    NavPathStatus Search(std::uint64_t startPoly, const float* startPt, std::uint64_t goalPoly,
                         const float* goalPt, const float* goal, std::vector<Vec3>& corners,
                         int maxCorners) const;
    std::unique_ptr<Mesh> _mesh;
    std::uint64_t _version = 0;
    double _lastBakeMs = 0.0;
};

}  // namespace platform
