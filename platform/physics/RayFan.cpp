#include "platform/physics/RayFan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldShape.h"

namespace platform {

namespace {

// Widening of every bearing interval, in pseudo-angle units (see Pseudo): covers rounding.
constexpr float kBearingMargin = 1e-4f;
constexpr float kTurn = 4.0f;  // a full turn in pseudo-angle units
// A ray is tested against a shape of its bin only when its bearing lies within the shape's
// bearings widened by this much (pseudo-angle units), which covers the rounding of corners
// seen from nearby; shapes nearer than kBearingCheckFrom (world units) are always tested.
constexpr float kBearingSlack = 1e-3f;
constexpr float kBearingCheckFrom = 0.05f;

// A pseudo-angle of an x-z direction: increases with the yaw as the angle does, 0 along +z,
// 1 along +x, 2 along -z, 3 along -x, in [0, 4); opposite directions differ by exactly 2. It
// costs one division where the angle costs an arc tangent.
float Pseudo(float x, float z) {
    float p;
    if (x >= 0.0f) {
        p = z >= 0.0f ? x / (x + z) : 1.0f + (-z) / (x - z);
    } else {
        p = z < 0.0f ? 2.0f + (-x) / (-x - z) : 3.0f + z / (z - x);
    }
    return p >= kTurn || !(p >= 0.0f) ? 0.0f : p;
}

// An x-z direction (not normalised) whose pseudo-angle is p, for p in [0, 4).
Vec2 FromPseudo(float p) {
    if (p < 1.0f) return {p, 1.0f - p};
    if (p < 2.0f) return {2.0f - p, 1.0f - p};
    if (p < 3.0f) return {2.0f - p, p - 3.0f};
    return {p - 4.0f, p - 3.0f};
}

// Distance in the x-z plane from `p` to the footprint of an upright box, given by its centre
// and its two horizontal axes with their half extents.
float FootprintDistance(float px, float pz, const Vec3& c, const Vec3& a, float ha, const Vec3& b,
                        float hb) {
    const float rx = px - c.x;
    const float rz = pz - c.z;
    const float la = std::sqrt(a.x * a.x + a.z * a.z);
    const float lb = std::sqrt(b.x * b.x + b.z * b.z);
    const float u = std::fabs((rx * a.x + rz * a.z) / la) - ha;
    const float w = std::fabs((rx * b.x + rz * b.z) / lb) - hb;
    const float du = std::max(u, 0.0f);
    const float dw = std::max(w, 0.0f);
    return std::sqrt(du * du + dw * dw);
}

// The walls a fan can reach from anywhere in one floor cell, kept per cell while the layers of
// the mask stay unchanged (PhysicsWorld::LayerVersion): the colliders the sphere of the reach
// around any point of the cell meets, in registration order, with their world shapes and
// corners made once. A fan takes its own shapes from them: a superset of what its own overlap
// query would give, in the same order, so every answer stays the same.
constexpr float kCellSide = 1.0f;         // world units
constexpr float kCellHalfDiagonal = 0.7072f;  // of a cell, a hair over sqrt(0.5)

struct CellShape {
    Collider* collider = nullptr;
    WorldShape world;
    Vec3 corners[8];  // whose x-z hull holds the shape's footprint
    int cornerCount = 0;
};

struct CellKey {
    int x = 0;
    int z = 0;
    float y = 0.0f;
    float radius = 0.0f;
    std::uint32_t mask = 0;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        std::uint32_t y, r;
        std::memcpy(&y, &k.y, sizeof y);
        std::memcpy(&r, &k.radius, sizeof r);
        std::size_t h = static_cast<std::uint32_t>(k.x) * 73856093u ^ static_cast<std::uint32_t>(k.z) * 19349663u;
        h ^= (static_cast<std::size_t>(y) * 83492791u) ^ (static_cast<std::size_t>(r) << 7) ^ k.mask;
        return h;
    }
};

struct FanCells {
    std::uint64_t version = 0;
    bool valid = false;
    std::unordered_map<CellKey, std::vector<CellShape>, CellKeyHash> cells;
    std::vector<Collider*> found;
};

CellShape MakeCellShape(Collider* c) {
    CellShape s;
    s.collider = c;
    s.world = ComputeWorldShape(*c);
    const WorldShape& w = s.world;
    if (w.shape == ColliderShape::Box) {
        // The box's eight corners.
        for (int k = 0; k < 8; ++k) {
            s.corners[s.cornerCount++] = w.center + w.axis[0] * (k & 1 ? w.half[0] : -w.half[0]) +
                                         w.axis[1] * (k & 2 ? w.half[1] : -w.half[1]) +
                                         w.axis[2] * (k & 4 ? w.half[2] : -w.half[2]);
        }
        // An upright box's top and bottom corners share their x-z place: one of each pair
        // bounds the same bearings.
        int kept = 0;
        for (int k = 0; k < s.cornerCount; ++k) {
            bool twin = false;
            for (int j = 0; j < kept && !twin; ++j)
                twin = s.corners[j].x == s.corners[k].x && s.corners[j].z == s.corners[k].z;
            if (!twin) s.corners[kept++] = s.corners[k];
        }
        s.cornerCount = kept;
    } else {
        // The square around the sphere.
        const float r = w.radius;
        for (int k = 0; k < 4; ++k)
            s.corners[s.cornerCount++] = w.center + Vec3(k & 1 ? r : -r, 0.0f, k & 2 ? r : -r);
    }
    return s;
}

// The cell's shapes for rays of up to `radius` from `origin` on `mask`.
const std::vector<CellShape>& CellShapes(PhysicsWorld& world, const Vec3& origin, float radius,
                                         LayerMask mask) {
    std::shared_ptr<void>& slot = world.FanCells();
    if (!slot) slot = std::make_shared<FanCells>();
    FanCells& cache = *static_cast<FanCells*>(slot.get());
    const std::uint64_t version = world.LayerVersion(mask);
    if (!cache.valid || cache.version != version) {
        cache.cells.clear();
        cache.version = version;
        cache.valid = true;
    }
    const CellKey key{static_cast<int>(std::floor(origin.x / kCellSide)),
                      static_cast<int>(std::floor(origin.z / kCellSide)), origin.y, radius,
                      mask.bits};
    auto [it, made] = cache.cells.try_emplace(key);
    if (made) {
        const Vec3 centre((static_cast<float>(key.x) + 0.5f) * kCellSide, origin.y,
                          (static_cast<float>(key.z) + 0.5f) * kCellSide);
        // A hair wider, so rounding in the overlap test cannot drop a shape that a
        // full-length ray just touches.
        const float reach = std::max(radius, 0.0f) * 1.0001f + 1e-3f + kCellHalfDiagonal * kCellSide;
        world.OverlapSphere(centre, reach, mask, cache.found, /*includeTriggers=*/false);
        it->second.reserve(cache.found.size());
        for (Collider* c : cache.found) it->second.push_back(MakeCellShape(c));
        // The query may have brought moved colliders up to date, which counts as a change.
        cache.version = world.LayerVersion(mask);
    }
    return it->second;
}

}  // namespace

void RayFan::Begin(PhysicsWorld& world, const Vec3& origin, float radius, LayerMask mask,
                   float windowFrom, float windowSpan) {
    _world = &world;
    _origin = origin;
    _radius = radius;
    _mask = mask;
    _shapes.clear();
    _everywhere.clear();
    const Wedge wedge = MarkWindow(windowFrom, windowSpan);
    _flatOnly = FlatOnly(wedge);
    // The shapes a ray can meet lie in the sphere of the reach, which the cell's shapes hold.
    const std::vector<CellShape>& gathered = CellShapes(world, origin, radius, mask);
    for (int i = 0; i < static_cast<int>(gathered.size()); ++i) {
        const CellShape& cell = gathered[i];
        Shape s;
        s.collider = cell.collider;
        s.order = i;
        if (Place(s, cell.world, cell.corners, cell.cornerCount, wedge)) _shapes.push_back(s);
    }
    FileByBearing();
}

RayFan::Wedge RayFan::MarkWindow(float windowFrom, float windowSpan) {
    // The bins of the window: a ray outside them goes to the world's own ray cast, and only
    // the shapes' entries inside them are filed.
    Wedge wedge;
    _inWindow.assign(kBins, windowSpan >= 360.0f ? 1 : 0);
    if (windowSpan >= 360.0f) return wedge;
    constexpr float kBinsPerUnit = kBins / kTurn;
    constexpr float kDegToRad = 0.017453292519943295f;
    const float a = windowFrom * kDegToRad;
    const float b = (windowFrom + std::max(windowSpan, 0.0f)) * kDegToRad;
    float from = Pseudo(std::sin(a), std::cos(a)) - kBearingMargin;
    float to = Pseudo(std::sin(b), std::cos(b)) + kBearingMargin;
    if (to < from) to += kTurn;
    const int first = static_cast<int>(std::floor(from * kBinsPerUnit));
    const int last = static_cast<int>(std::floor(to * kBinsPerUnit));
    for (int k = first; k <= last && k < first + kBins; ++k) _inWindow[((k % kBins) + kBins) % kBins] = 1;
    // The window's bins make a wedge; up to half a turn, a shape wholly outside it is never
    // met by a ray answered from the bins.
    const float wedgeFrom = static_cast<float>(first) / kBinsPerUnit;
    const float wedgeTo = static_cast<float>(last + 1) / kBinsPerUnit;
    if (wedgeTo - wedgeFrom <= 2.0f) {
        wedge.narrow = true;
        wedge.edgeFrom = FromPseudo(std::fmod(wedgeFrom + kTurn, kTurn));
        wedge.edgeTo = FromPseudo(std::fmod(wedgeTo + kTurn, kTurn));
        wedge.edgeFromLength = glm::length(wedge.edgeFrom);
        wedge.edgeToLength = glm::length(wedge.edgeTo);
    }
    return wedge;
}

bool RayFan::FlatOnly(const Wedge& wedge) {
    // Up to about 110 degrees, only flat rays are answered from the bins: rays that leave the
    // plane are handed to the world's ray cast.
    if (!wedge.narrow) return false;
    const Vec2 a = glm::normalize(wedge.edgeFrom);
    const Vec2 b = glm::normalize(wedge.edgeTo);
    const Vec2 axis = glm::normalize(a + b);
    return glm::dot(axis, a) > 0.55f;
}

bool RayFan::Place(Shape& s, const WorldShape& w, const Vec3* corners, int cornerCount,
                   const Wedge& wedge) const {
    s.center = w.center;
    const Vec3 extent = w.extent;
    const Vec3& origin = _origin;
    if (wedge.narrow) {
        // Signed distances (times the edge's length) of the centre from the wedge's edges,
        // positive on the clockwise side.
        const float cx = s.center.x - origin.x;
        const float cz = s.center.z - origin.z;
        const float circle = std::sqrt(extent.x * extent.x + extent.z * extent.z) * 1.0001f + 1e-5f;
        const float sideFrom = wedge.edgeFrom.y * cx - wedge.edgeFrom.x * cz;
        const float sideTo = wedge.edgeTo.y * cx - wedge.edgeTo.x * cz;
        if (sideFrom < -circle * wedge.edgeFromLength || sideTo > circle * wedge.edgeToLength) return false;
    }
    s.half = w.half;
    s.box = w.shape == ColliderShape::Box;
    for (int k = 0; k < 3; ++k) s.axis[k] = w.axis[k];
    // A lower bound of the horizontal way to the shape. A ray answered here is no longer than
    // the radius and meets a shape no nearer than its horizontal way, so a shape beyond the
    // radius is never met and is left out.
    int up = -1;
    for (int k = 0; s.box && k < 3; ++k)
        if (std::fabs(s.axis[k].y) > 0.999f) up = k;
    if (up >= 0) {
        const int a = (up + 1) % 3;
        const int b = (up + 2) % 3;
        s.nearest = FootprintDistance(origin.x, origin.z, s.center, s.axis[a], s.half[a], s.axis[b],
                                      s.half[b]);
        // Rounding in the projection must not lift the bound above the truth.
        s.nearest = std::max(0.0f, s.nearest * 0.9999f - 1e-5f);
    } else {
        const float dx = s.center.x - origin.x;
        const float dz = s.center.z - origin.z;
        const float dist = std::sqrt(dx * dx + dz * dz);
        const float circle = std::sqrt(extent.x * extent.x + extent.z * extent.z);
        s.nearest = std::max(0.0f, dist - circle);
    }
    if (s.nearest > _radius) return false;
    // The same terms RayOrientedBox and RaySphere start from, once for all rays of the fan.
    const Vec3 rel = origin - s.center;
    if (s.box) {
        for (int k = 0; k < 3; ++k) s.lo[k] = glm::dot(rel, s.axis[k]);
    } else {
        s.oc = rel;
        s.c = glm::dot(rel, rel) - s.half.x * s.half.x;
    }
    // The bearings the hull covers: the circle less its widest gap between corners. A gap
    // wider than half a turn means the origin lies outside the hull.
    float p[8] = {};
    for (int k = 0; k < cornerCount; ++k) p[k] = Pseudo(corners[k].x - origin.x, corners[k].z - origin.z);
    for (int k = 1; k < cornerCount; ++k) {  // insertion sort: eight values at most
        const float v = p[k];
        int j = k;
        for (; j > 0 && p[j - 1] > v; --j) p[j] = p[j - 1];
        p[j] = v;
    }
    float gap = p[0] + kTurn - p[cornerCount - 1];
    int after = 0;  // the corner after the widest gap
    for (int k = 1; k < cornerCount; ++k) {
        if (p[k] - p[k - 1] > gap) {
            gap = p[k] - p[k - 1];
            after = k;
        }
    }
    if (gap > 2.0f + 4.0f * kBearingMargin) {
        s.from = p[after] - kBearingMargin;
        s.to = p[(after + cornerCount - 1) % cornerCount] + kBearingMargin;
        if (s.to < s.from) s.to += kTurn;
    }
    return true;
}

void RayFan::FileByBearing() {
    constexpr float kBinsPerUnit = kBins / kTurn;
    // Nearest first, ties by registration, so each bin is filled in test order.
    _byNearest.resize(_shapes.size());
    for (int i = 0; i < static_cast<int>(_shapes.size()); ++i) _byNearest[i] = {_shapes[i].nearest, i};
    // Shapes were gathered in registration order, so the index breaks ties by it.
    std::sort(_byNearest.begin(), _byNearest.end());

    // Two passes over the bearing intervals: count per bin, then fill.
    _binStart.assign(kBins + 1, 0);
    _binFill.assign(kBins, 0);
    auto forEachBin = [&](const Shape& s, auto&& fn) -> bool {
        if (s.from > s.to) return false;  // around the origin: every bearing
        const int first = static_cast<int>(std::floor(s.from * kBinsPerUnit));
        const int last = static_cast<int>(std::floor(s.to * kBinsPerUnit));
        // The interval may start below 0 and end past a full turn: wrap without a division.
        int bin = first < 0 ? first + kBins : (first >= kBins ? first - kBins : first);
        for (int b = first; b <= last && b < first + kBins; ++b) {
            if (_inWindow[bin]) fn(bin);
            if (++bin == kBins) bin = 0;
        }
        return true;
    };
    // By element, not structured binding: the web compiler cannot capture a binding in a lambda.
    for (const auto& byNearest : _byNearest) {
        const int i = byNearest.second;
        if (!forEachBin(_shapes[i], [&](int bin) { ++_binStart[bin + 1]; })) _everywhere.push_back(i);
    }
    for (int b = 0; b < kBins; ++b) _binStart[b + 1] += _binStart[b];
    _binShapes.resize(_binStart[kBins]);
    for (const auto& byNearest : _byNearest) {
        const int i = byNearest.second;
        forEachBin(_shapes[i], [&](int bin) { _binShapes[_binStart[bin] + _binFill[bin]++] = i; });
    }
}

bool RayFan::Test(const Shape& s, const Vec3& d, float maxT, float& t, Vec3& normal) const {
    return s.box ? RayOrientedBoxFrom(s.lo, s.axis, s.half, d, maxT, t, normal)
                 : RaySphereFrom(s.oc, s.c, s.center, s.half.x, _origin, d, maxT, t, normal);
}

bool RayFan::Cast(const Vec3& direction, float maxDistance, RaycastHit* hit) {
    if (!_world) return false;
    if (!(maxDistance <= _radius)) return _world->Raycast(_origin, direction, maxDistance, _mask, hit);
    if (!(maxDistance >= 0.0f)) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    // A direction of length exactly 1 divides to itself, so the division is left out.
    const Vec3 d = len == 1.0f ? direction : direction / len;
    if (_flatOnly && d.y != 0.0f) return _world->Raycast(_origin, direction, maxDistance, _mask, hit);

    float best = maxDistance;
    const Shape* bestShape = nullptr;
    Vec3 bestNormal(0.0f);
    auto consider = [&](const Shape& s) {
        float t = 0.0f;
        Vec3 n(0.0f);
        if (!Test(s, d, best, t, n)) return;
        if (!bestShape || t < best || (t == best && s.order < bestShape->order)) {
            best = t;
            bestShape = &s;
            bestNormal = n;
        }
    };
    for (int i : _everywhere) consider(_shapes[i]);
    // A flat ray has a bearing whatever its length; only a steep one needs its flat part.
    if (d.y != 0.0f && std::sqrt(d.x * d.x + d.z * d.z) < 1e-4f) {
        // Almost vertical: its bearing means nothing, so every gathered shape is a candidate.
        for (const Shape& s : _shapes) consider(s);
    } else {
        const float bearing = Pseudo(d.x, d.z);
        const int bin = std::min(kBins - 1, static_cast<int>(bearing * (kBins / kTurn)));
        if (!_inWindow[bin]) return _world->Raycast(_origin, direction, maxDistance, _mask, hit);
        for (int k = _binStart[bin]; k < _binStart[bin + 1]; ++k) {
            const Shape& s = _shapes[_binShapes[k]];
            // A vertical ray component only lengthens the way to a shape, never shortens it.
            if (s.nearest > best) break;
            // A bin spans several degrees: a shape whose bearings miss the ray's is passed by
            // before the exact test. Its interval may start below 0 or end past a full turn.
            if (s.nearest >= kBearingCheckFrom) {
                const float lo = s.from - kBearingSlack;
                const float hi = s.to + kBearingSlack;
                const bool covers = (bearing >= lo && bearing <= hi) ||
                                    (bearing + kTurn >= lo && bearing + kTurn <= hi) ||
                                    (bearing - kTurn >= lo && bearing - kTurn <= hi);
                if (!covers) continue;
            }
            consider(s);
        }
    }
    if (!bestShape) return false;
    if (hit) {
        hit->distance = best;
        hit->point = _origin + d * best;
        hit->normal = bestNormal;
        hit->collider = bestShape->collider;
    }
    return true;
}

}  // namespace platform
