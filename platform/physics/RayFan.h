#pragma once
// Many rays from one origin, none longer than a radius: a view fan's outline, say. Begin
// gathers once the colliders on the mask that a ray of up to `radius` from the origin can
// meet, works out what their ray tests share for this origin, and files them by the bearings
// (yaw seen from the origin) they cover, in bins of about four degrees; each Cast then tests
// only the colliders of its ray's bin whose bearings hold the ray's, nearest first, and stops
// once the rest lie beyond its best hit. The answer is PhysicsWorld::Raycast's for the same ray
// (the same exact shape tests; equal distances go to the earlier registration; triggers
// skipped).
//
// Valid until anything moves: Begin again after colliders or the origin changed. A ray longer
// than the radius is handed to PhysicsWorld::Raycast. Buffers are reused: once they have grown,
// neither Begin nor Cast allocates. Begin takes the colliders from those the world keeps per
// floor cell of the origin (gathered once per cell, reach and mask, and gathered again after
// anything on the mask changed), so a fan over static walls makes no overlap query.
#include <utility>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WorldShape.h"

namespace platform {

class Collider;

class RayFan {
public:
    // Gathers the colliders for rays from `origin` of length up to `radius` (world units)
    // whose yaw lies in the window from `windowFrom` over `windowSpan` degrees (clockwise seen
    // from above, as yaw turns); a span of 360 or more takes every yaw. Rays outside the
    // window are still answered, by the world's own ray cast, and so are rays that leave the
    // horizontal plane when the window is narrow (under about 110 degrees).
    void Begin(PhysicsWorld& world, const Vec3& origin, float radius, LayerMask mask,
               float windowFrom = 0.0f, float windowSpan = 360.0f);
    // The nearest hit within maxDistance along `direction` from the origin (normalised here),
    // as PhysicsWorld::Raycast. Fills `hit` only on a hit.
    bool Cast(const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr);

    // Colliders gathered by the last Begin (those a ray of the radius can reach).
    int ColliderCount() const { return static_cast<int>(_shapes.size()); }

private:
    struct Shape {
        Vec3 center{0.0f};
        Vec3 axis[3];     // box axes in world space (unit length)
        Vec3 half{0.0f};  // box half extents along them, or the sphere radius in x
        // What every ray from the origin shares: a box's offsets of the origin along its axes,
        // or a sphere's offset of the origin and its squared distance less the radius squared.
        float lo[3] = {0.0f, 0.0f, 0.0f};
        Vec3 oc{0.0f};
        float c = 0.0f;
        bool box = true;
        float nearest = 0.0f;  // no point of the shape is closer in the x-z plane
        // The bearings it covers, as pseudo-angles from..to (to may pass a full turn);
        // from > to when it covers them all.
        float from = 1.0f;
        float to = 0.0f;
        int order = 0;         // registration order among the gathered ones
        Collider* collider = nullptr;
    };
    // Bins per turn. Coarser bins cost less to fill and a little more to walk (the bearing
    // check passes by most of a bin's extra shapes); about four degrees measured best.
    static constexpr int kBins = 90;
    // The window's bins seen as a wedge from the origin; only a window of at most half a turn
    // makes one (`narrow`), which lets shapes wholly outside it be left out.
    struct Wedge {
        bool narrow = false;
        Vec2 edgeFrom{0.0f};  // x-z directions of its two edges, not normalised
        Vec2 edgeTo{0.0f};
        float edgeFromLength = 0.0f;
        float edgeToLength = 0.0f;
    };

    // Begin's steps: mark the window's bins, place each gathered shape by the bearings it
    // covers and its nearest distance (false: outside the wedge), then file them by bin.
    Wedge MarkWindow(float windowFrom, float windowSpan);
    static bool FlatOnly(const Wedge& wedge);
    bool Place(Shape& s, const WorldShape& w, const Vec3* corners, int cornerCount,
               const Wedge& wedge) const;
    void FileByBearing();
    bool Test(const Shape& s, const Vec3& d, float maxT, float& t, Vec3& normal) const;

    PhysicsWorld* _world = nullptr;
    Vec3 _origin{0.0f};
    float _radius = 0.0f;
    LayerMask _mask;
    bool _flatOnly = false;  // a narrow window: only horizontal rays are answered from the bins
    std::vector<Shape> _shapes;       // in registration order
    std::vector<std::pair<float, int>> _byNearest;  // (nearest, shape index), ascending
    std::vector<int> _everywhere;     // shapes around the origin itself, by `nearest`
    std::vector<int> _binStart;       // kBins + 1 offsets into _binShapes
    std::vector<int> _binShapes;      // per bin, shape indices by `nearest`
    std::vector<int> _binFill;
    std::vector<unsigned char> _inWindow;  // per bin: rays there are answered from the bins
};

}  // namespace platform
