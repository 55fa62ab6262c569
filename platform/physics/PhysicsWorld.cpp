// The collision world. Sections:
//   1. proxies: the world-space copy of each registered collider, kept in a bounding volume
//      tree per layer (the library's dynamic AABB tree) and resynced only when its change
//      mark is set: its transform (or an ancestor) moved, its layer or a shape field changed.
//      One tree per layer lets a query skip every layer outside its mask: a sight query for
//      units never walks the thousands of walls;
//   2. exact shape tests (ray against box and sphere, sphere and box overlaps);
//   3. queries (our own walks over the tree, with reused stacks: no heap allocation);
//   4. character bodies;
//   5. the physics step: resync, bodies, trigger entries (only pairs of colliders whose world
//      shape changed are tested again; the others' overlaps cannot have changed).
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RayShapes.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WorldShape.h"

namespace platform {
namespace {

// Colliders that keep moving get their tree volume widened by this much (world units), so a
// small move does not re-insert the leaf every step (see Proxy::moves).
constexpr float kTreeMargin = 0.15f;
// Every tree volume is a hair wider than its shape's bounds (world units), so the volume tests
// that only cull never drop a shape the exact test would take through rounding: a ray's entry
// into the volume of a wall it hits stays before the hit, and a tie with a coincident wall is
// always seen and goes to the earlier registration.
constexpr float kVolumeSlack = 1e-4f;
// Character bodies resolve at most this many passes per call (corners need two).
constexpr int kMaxResolvePasses = 4;
// Vertical overlap below this (world units) does not block a body: a floor the body stands
// on only touches it.
constexpr float kVerticalSkin = 1e-3f;
// Leaves inserted one by one make a poor tree; after this many insertions since the last
// rebuild (and at least a tenth of the tree), the next physics step rebuilds it top-down.
// This halves the query cost in a maze.
constexpr int kRebuildAfterInsertions = 32;
// The rebuild splits top-down until this few leaves are left and pairs those bottom-up. The
// library's default (128) pairs bottom-up at a cost that grows with the square of the count:
// a maze's first step spent about 5 ms there, for no better queries (measured).
constexpr int kBottomUpBelow = 4;
// A moving collider's trigger pairs on layers that stayed still are looked for among the
// leaves it found in its box widened by this much (world units): the tree walk is made again
// only once it leaves that box, every few steps at a walking pace.
constexpr float kStepCachePad = 0.3f;
// A layer tree with this few leaves is answered by testing its leaves' volumes one after the
// other (kept side by side, see Impl::layerLeaves) rather than by walking its scattered nodes.
constexpr int kScanBelow = 16;

btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Calls fn(layer) for every set bit of `bits`, lowest layer first: the walks over layers visit
// only those that hold something, not all 32.
template <class Fn>
void ForEachLayer(std::uint32_t bits, Fn&& fn) {
    while (bits != 0) {
        fn(std::countr_zero(bits));
        bits &= bits - 1;
    }
}

struct Proxy {
    Collider* collider = nullptr;  // null: free slot
    const SceneObject* object = nullptr;  // the collider's object
    btDbvtNode* leaf = nullptr;
    std::uint64_t seq = 0;         // registration number; orders every result
    ColliderShape shape = ColliderShape::Box;
    bool queued = false;           // listed in `dirty`: queries resync it first
    // Moves since registration, counted up to 2. A collider placed once (a wall set where it
    // belongs after it registered) keeps its exact tree volume; one that moves again has it
    // widened, so small moves stay inside it.
    std::uint8_t moves = 0;
    int treeLayer = -1;            // the layer tree holding `leaf`
    // Filters, copied so that a query never has to reach into the collider.
    int layer = 0;
    bool trigger = false;
    bool counted = false;          // counted in its layer's trigger count
    int stepCache = -1;            // its entry in Impl::stepCaches, or -1
    int leafIndex = -1;            // its place in Impl::layerLeaves[treeLayer]
    // World shape.
    Vec3 center{0.0f};
    Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};  // box axes, unit
    Vec3 half{0.0f};               // box half extents along the axes
    float radius = 0.0f;           // sphere
    Vec3 aabbMin{0.0f};
    Vec3 aabbMax{0.0f};
};

// A query result before ordering; the key travels with the slot so that sorting never
// reaches back into the proxies.
struct Candidate {
    std::uint64_t seq;
    int slot;
    bool operator<(const Candidate& o) const { return seq < o.seq; }
};

// A (trigger, other) pair that overlaps, ordered by the registration numbers alone.
struct PairKey {
    std::uint64_t trigger;
    std::uint64_t other;
    int triggerSlot;
    int otherSlot;
    bool operator<(const PairKey& o) const {
        return trigger != o.trigger ? trigger < o.trigger : other < o.other;
    }
    bool operator==(const PairKey& o) const { return trigger == o.trigger && other == o.other; }
};

// A copy of a leaf's tree volume, kept side by side with the others of its layer.
struct LeafBox {
    Vec3 mn{0.0f};
    Vec3 mx{0.0f};
    int slot = -1;
    std::uint64_t seq = 0;
};

bool AabbOverlap(const LeafBox& b, const Vec3& mn, const Vec3& mx) {
    return (b.mn.x <= mx.x) & (b.mx.x >= mn.x) & (b.mn.y <= mx.y) & (b.mx.y >= mn.y) &
           (b.mn.z <= mx.z) & (b.mx.z >= mn.z);
}

// The leaves a moving collider met, in a widened box, on the layers that were standing still
// when they were gathered (see Impl::StepCandidates).
struct StepCache {
    Vec3 boxMin{0.0f};
    Vec3 boxMax{0.0f};
    std::uint32_t layers = 0;  // the layers gathered
    std::uint64_t versions[LayerTable::kMaxLayers] = {};  // their layer versions then
    std::vector<LeafBox> leaves;
};

struct Entry {
    int triggerSlot;
    int otherSlot;
    std::uint64_t triggerSeq;
    std::uint64_t otherSeq;
    Collider* trigger;
    Collider* other;
};

// ---- 2. exact shape tests ------------------------------------------------------------------

float SqDistancePointBox(const Proxy& p, const Vec3& point) {
    const Vec3 rel = point - p.center;
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float l = glm::dot(rel, p.axis[i]);
        const float excess = std::fabs(l) - p.half[i];
        if (excess > 0.0f) sq += excess * excess;
    }
    return sq;
}

bool SphereOverlaps(const Proxy& p, const Vec3& c, float r) {
    if (p.shape == ColliderShape::Sphere) {
        const Vec3 d = c - p.center;
        const float sum = r + p.radius;
        return glm::dot(d, d) <= sum * sum;
    }
    return SqDistancePointBox(p, c) <= r * r;
}

// Separating-axis test of two oriented boxes (touching counts as overlapping).
bool BoxesOverlap(const Proxy& a, const Proxy& b) {
    float r[3][3];
    float absR[3][3];
    constexpr float kEps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEps;
        }
    const Vec3 tw = b.center - a.center;
    const float t[3] = {glm::dot(tw, a.axis[0]), glm::dot(tw, a.axis[1]), glm::dot(tw, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        const float tb = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tb) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) > ra + rb) return false;
        }
    }
    return true;
}

bool ShapesOverlap(const Proxy& a, const Proxy& b) {
    if (a.shape == ColliderShape::Sphere) return SphereOverlaps(b, a.center, a.radius);
    if (b.shape == ColliderShape::Sphere) return SphereOverlaps(a, b.center, b.radius);
    return BoxesOverlap(a, b);
}

bool AabbOverlap(const btDbvtVolume& v, const Vec3& mn, const Vec3& mx) {
    const btVector3& lo = v.Mins();
    const btVector3& hi = v.Maxs();
    return (lo.x() <= mx.x) & (hi.x() >= mn.x) & (lo.y() <= mx.y) & (hi.y() >= mn.y) &
           (lo.z() <= mx.z) & (hi.z() >= mn.z);
}

}  // namespace

// ---- 1. proxies ----------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    btDbvt trees[LayerTable::kMaxLayers];
    int insertions[LayerTable::kMaxLayers] = {};  // since the tree's last rebuild
    int leafCount[LayerTable::kMaxLayers] = {};
    // Per layer: the volumes of the tree's leaves, as the tree holds them, in no order.
    std::vector<LeafBox> layerLeaves[LayerTable::kMaxLayers];
    std::uint32_t occupied = 0;       // layers whose tree holds a leaf
    std::uint32_t insertedLayers = 0;  // layers with insertions since their last rebuild
    std::uint32_t triggerLayers = 0;   // layers holding a registered trigger
    std::vector<Proxy> proxies;
    std::vector<int> freeSlots;
    int liveCount = 0;
    std::uint64_t nextSeq = 1;
    // Change marks: slots whose world shape is stale (drained by every query; a slot freed and
    // reused may be listed twice, its flag makes the second visit a no-op), and slots that
    // changed, came or went since the last step's trigger pairs (drained by the step). The
    // step's flags are a dense array apart from the proxies: the step reads two per pair.
    std::vector<int> dirty;
    std::vector<int> stepDirty;
    std::vector<std::uint8_t> stepMarked;  // same slots as proxies
    std::vector<CharacterBody*> bodies;  // registration order
    // Reused buffers.
    std::vector<const btDbvtNode*> stack;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack;  // node and its entry distance
    std::vector<Candidate> candidates;
    std::vector<PairKey> previousPairs;  // sorted: the pairs overlapping after the last step
    std::vector<PairKey> keptPairs;
    std::vector<PairKey> freshPairs;
    std::vector<PairKey> currentPairs;
    std::vector<Entry> entries;
    std::vector<StepCache> stepCaches;
    std::vector<int> freeStepCaches;
    // Layer versions at the end of the last step: a layer whose version is the same now held
    // still during the step, and its leaves may be taken from a collider's step cache.
    std::uint64_t stepLayerVersion[LayerTable::kMaxLayers] = {};
    // Per layer: bumped whenever a collider on it comes, goes or is marked changed.
    std::uint64_t layerVersion[LayerTable::kMaxLayers] = {};
    // Per layer: registered triggers on it. A pair needs a trigger, so a moved collider that
    // is not one looks for pairs only on layers that hold some.
    int triggerCount[LayerTable::kMaxLayers] = {};
    LayerMask TriggerLayers() const { return LayerMask{triggerLayers}; }
    void Uncount(Proxy& p) {
        if (p.counted && --triggerCount[p.layer] == 0) triggerLayers &= ~(1u << p.layer);
        p.counted = false;
    }

    Impl() {
        stack.reserve(256);
        rayStack.reserve(256);
        candidates.reserve(256);
    }

    static int SlotOf(const btDbvtNode* leaf) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(leaf->data));
    }

    // Sets the change marks of a slot (a live one: callers check).
    void Mark(int slot) {
        Proxy& p = proxies[slot];
        ++layerVersion[p.layer];
        if (!p.queued) {
            p.queued = true;
            dirty.push_back(slot);
        }
    }

    void MarkForStep(int slot) {
        if (stepMarked[slot]) return;
        stepMarked[slot] = 1;
        stepDirty.push_back(slot);
    }

    // Recomputes the world shape of a slot from its collider and transform.
    void ComputeWorld(int slot) {
        Proxy& p = proxies[slot];
        const Collider& c = *p.collider;
        Uncount(p);
        p.layer = c.Object().Layer();
        ++layerVersion[p.layer];
        p.trigger = c.IsTrigger();
        if (p.trigger) {
            ++triggerCount[p.layer];
            triggerLayers |= 1u << p.layer;
            p.counted = true;
        }
        const WorldShape w = ComputeWorldShape(c);
        p.shape = w.shape;
        p.center = w.center;
        for (int i = 0; i < 3; ++i) p.axis[i] = w.axis[i];
        p.half = w.half;
        p.radius = w.radius;
        p.aabbMin = w.center - w.extent;
        p.aabbMax = w.center + w.extent;
    }

    void UpdateTree(int slot) {
        Proxy& p = proxies[slot];
        btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(p.aabbMin - Vec3(kVolumeSlack)),
                                                   ToBt(p.aabbMax + Vec3(kVolumeSlack)));
        const int layer = p.layer;  // 0 ... 31, as SceneObject keeps it
        if (p.leaf && p.treeLayer != layer) RemoveLeaf(p);
        if (!p.leaf) {
            p.treeLayer = layer;
            p.leaf = trees[layer].insert(volume, reinterpret_cast<void*>(static_cast<std::intptr_t>(slot)));
            p.leafIndex = static_cast<int>(layerLeaves[layer].size());
            layerLeaves[layer].push_back({});
            MirrorLeaf(p, slot);
            ++insertions[layer];
            ++leafCount[layer];
            occupied |= 1u << layer;
            insertedLayers |= 1u << layer;
        } else if (p.moves < 2) {
            if (++p.moves == 2) volume.Expand(btVector3(kTreeMargin, kTreeMargin, kTreeMargin));
            trees[p.treeLayer].update(p.leaf, volume);
            MirrorLeaf(p, slot);
        } else if (trees[p.treeLayer].update(p.leaf, volume, btScalar(kTreeMargin))) {
            MirrorLeaf(p, slot);
        }
    }

    // Copies the leaf's volume (as the tree holds it) into its layer's side-by-side list.
    void MirrorLeaf(const Proxy& p, int slot) {
        const btVector3& lo = p.leaf->volume.Mins();
        const btVector3& hi = p.leaf->volume.Maxs();
        layerLeaves[p.treeLayer][p.leafIndex] = {Vec3(lo.x(), lo.y(), lo.z()), Vec3(hi.x(), hi.y(), hi.z()), slot, p.seq};
    }

    void RemoveLeaf(Proxy& p) {
        std::vector<LeafBox>& leaves = layerLeaves[p.treeLayer];
        leaves[p.leafIndex] = leaves.back();
        proxies[leaves[p.leafIndex].slot].leafIndex = p.leafIndex;
        leaves.pop_back();
        p.leafIndex = -1;
        trees[p.treeLayer].remove(p.leaf);
        if (--leafCount[p.treeLayer] == 0) occupied &= ~(1u << p.treeLayer);
        p.leaf = nullptr;
        p.treeLayer = -1;
    }

    void RebuildPoorTrees() {
        ForEachLayer(insertedLayers, [this](int layer) {
            if (insertions[layer] >= kRebuildAfterInsertions && insertions[layer] * 10 >= leafCount[layer]) {
                trees[layer].optimizeTopDown(kBottomUpBelow);
                insertions[layer] = 0;
                insertedLayers &= ~(1u << layer);
            }
        });
    }

    // Brings the marked proxies up to date; nothing to do when nothing changed.
    void Sync() {
        // Index loop: recomputing reads transforms only, but stays safe if the list grows.
        for (std::size_t i = 0; i < dirty.size(); ++i) {
            const int slot = dirty[i];
            Proxy& p = proxies[slot];
            if (!p.collider || !p.queued) continue;
            p.queued = false;
            const Proxy before = p;
            ComputeWorld(slot);
            // A mark that left the world shape as it was (a sphere spun about its centre, a
            // transform set to where it stood) changes no overlap: nothing to test again.
            if (SameWorldShape(before, p)) continue;
            UpdateTree(slot);
            MarkForStep(slot);
        }
        dirty.clear();
    }

    static bool SameWorldShape(const Proxy& a, const Proxy& b) {
        return a.layer == b.layer && a.trigger == b.trigger && a.shape == b.shape &&
               a.center == b.center && a.axis[0] == b.axis[0] && a.axis[1] == b.axis[1] &&
               a.axis[2] == b.axis[2] && a.half == b.half && a.radius == b.radius &&
               a.aabbMin == b.aabbMin && a.aabbMax == b.aabbMax;
    }

    // The layer trees already filtered by mask; what is left is the trigger filter.
    static bool Passes(const Proxy& p, bool includeTriggers) {
        return includeTriggers || !p.trigger;
    }

    // ---- 3. queries ------------------------------------------------------------------------

    // Appends to `candidates` the slots whose exact shape meets the sphere.
    void QuerySphere(const Vec3& c, float r, LayerMask mask, bool includeTriggers) {
        candidates.clear();
        if (!(r >= 0.0f)) return;
        // Nodes are culled by the sphere's bounding box (cheaper than the exact distance, and
        // the exact shape test follows at the leaves); children are tested before they are
        // pushed, which keeps the stack short.
        const Vec3 mn = c - Vec3(r);
        const Vec3 mx = c + Vec3(r);
        stack.clear();
        ForEachLayer(mask.bits & occupied, [&](int layer) {
            if (leafCount[layer] < kScanBelow) {
                for (const LeafBox& b : layerLeaves[layer]) {
                    if (!AabbOverlap(b, mn, mx)) continue;
                    const Proxy& p = proxies[b.slot];
                    if (Passes(p, includeTriggers) && SphereOverlaps(p, c, r)) candidates.push_back({p.seq, b.slot});
                }
                return;
            }
            const btDbvtNode* root = trees[layer].m_root;
            if (AabbOverlap(root->volume, mn, mx)) stack.push_back(root);
        });
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (node->isinternal()) {
                for (const btDbvtNode* child : node->childs)
                    if (AabbOverlap(child->volume, mn, mx)) stack.push_back(child);
                continue;
            }
            const int slot = SlotOf(node);
            const Proxy& p = proxies[slot];
            if (Passes(p, includeTriggers) && SphereOverlaps(p, c, r)) candidates.push_back({p.seq, slot});
        }
        std::sort(candidates.begin(), candidates.end());
    }

    // Pushes the roots of the large trees on `mask`; the leaves of small ones that meet the box
    // [mn, mx] go to `candidates` at once.
    void PushRoots(LayerMask mask, const Vec3& mn, const Vec3& mx) {
        ForEachLayer(mask.bits & occupied, [&](int layer) {
            if (leafCount[layer] < kScanBelow) {
                for (const LeafBox& b : layerLeaves[layer])
                    if (AabbOverlap(b, mn, mx)) candidates.push_back({b.seq, b.slot});
                return;
            }
            stack.push_back(trees[layer].m_root);
        });
    }

    // Appends to `candidates` the slots on `mask` whose tree volume meets the box [mn, mx].
    void QueryAabb(const Vec3& mn, const Vec3& mx, LayerMask mask) {
        candidates.clear();
        WalkAabb(mn, mx, mask);
        std::sort(candidates.begin(), candidates.end());
    }

    // Appends to `candidates`, in no particular order, the leaves of the trees on `mask` whose
    // volume meets the box [mn, mx]; the walk does not sort, for callers that do not need it.
    void WalkAabb(const Vec3& mn, const Vec3& mx, LayerMask mask) {
        stack.clear();
        PushRoots(mask, mn, mx);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (!AabbOverlap(node->volume, mn, mx)) continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                const int slot = SlotOf(node);
                candidates.push_back({proxies[slot].seq, slot});
            }
        }
    }

    // The candidates QueryAabb would give for the live slot's own box on `mask`, in no
    // particular order (the step sorts its pairs). Layers that held still since the last step
    // are answered from the slot's step cache: the leaves met by its box widened by
    // kStepCachePad, gathered again once the box leaves it or one of those layers changed.
    // While a layer's version stays the same its leaves and their volumes do, so filtering the
    // cached leaves by the box finds exactly the leaves a walk would.
    void StepCandidates(int slot, LayerMask mask) {
        candidates.clear();
        std::uint32_t still = 0;
        ForEachLayer(mask.bits & occupied, [&](int layer) {
            if (layerVersion[layer] == stepLayerVersion[layer]) still |= 1u << layer;
        });
        const Vec3 mn = proxies[slot].aabbMin;
        const Vec3 mx = proxies[slot].aabbMax;
        WalkAabb(mn, mx, LayerMask{mask.bits & ~still});
        if (still == 0) return;
        if (proxies[slot].stepCache < 0) {
            if (!freeStepCaches.empty()) {
                proxies[slot].stepCache = freeStepCaches.back();
                freeStepCaches.pop_back();
            } else {
                proxies[slot].stepCache = static_cast<int>(stepCaches.size());
                stepCaches.emplace_back();
            }
            stepCaches[proxies[slot].stepCache].layers = 0;  // a reused entry holds nothing yet
        }
        StepCache& cache = stepCaches[proxies[slot].stepCache];
        bool valid = cache.layers == still && mn.x >= cache.boxMin.x && mn.y >= cache.boxMin.y &&
                     mn.z >= cache.boxMin.z && mx.x <= cache.boxMax.x && mx.y <= cache.boxMax.y &&
                     mx.z <= cache.boxMax.z;
        if (valid)
            ForEachLayer(still, [&](int layer) { valid = valid && cache.versions[layer] == layerVersion[layer]; });
        if (!valid) {
            cache.layers = still;
            cache.boxMin = mn - Vec3(kStepCachePad);
            cache.boxMax = mx + Vec3(kStepCachePad);
            ForEachLayer(still, [&](int layer) { cache.versions[layer] = layerVersion[layer]; });
            const std::size_t fresh = candidates.size();
            WalkAabb(cache.boxMin, cache.boxMax, LayerMask{still});
            cache.leaves.clear();
            for (std::size_t i = fresh; i < candidates.size(); ++i) {
                const Proxy& op = proxies[candidates[i].slot];
                cache.leaves.push_back(layerLeaves[op.treeLayer][op.leafIndex]);
            }
            candidates.resize(fresh);
        }
        for (const LeafBox& b : cache.leaves)
            if (AabbOverlap(b, mn, mx)) candidates.push_back({b.seq, b.slot});
    }

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit, bool includeTriggers) {
        if (!(maxDistance >= 0.0f)) return false;
        const float len = glm::length(direction);
        if (!(len > 1e-12f) || !std::isfinite(len)) return false;
        // A direction of length exactly 1 divides to itself, so the division is left out.
        const Vec3 d = len == 1.0f ? direction : direction / len;
        // Inverse direction for the slab tests of the tree volumes; a zero component gets a
        // huge finite inverse so a ray lying in a volume's face plane still enters it.
        Vec3 inv;
        for (int i = 0; i < 3; ++i) inv[i] = std::fabs(d[i]) > 1e-20f ? 1.0f / d[i] : 1e30f;

        float best = maxDistance;
        int bestSlot = -1;
        Vec3 bestNormal(0.0f);
        // Entry distance of the ray into a volume, clipped to [0, best]; false when it misses.
        auto enters = [&](const btDbvtVolume& v, float& tEnter) {
            const btVector3& lo = v.Mins();
            const btVector3& hi = v.Maxs();
            float tmin = 0.0f;
            float tmax = best;
            for (int i = 0; i < 3; ++i) {
                const float t1 = (lo[i] - origin[i]) * inv[i];
                const float t2 = (hi[i] - origin[i]) * inv[i];
                tmin = std::max(tmin, std::min(t1, t2));
                tmax = std::min(tmax, std::max(t1, t2));
            }
            tEnter = tmin;
            return tmin <= tmax;
        };
        rayStack.clear();
        ForEachLayer(mask.bits & occupied, [&](int layer) {
            const btDbvtNode* root = trees[layer].m_root;
            float t;
            if (enters(root->volume, t)) rayStack.push_back({root, t});
        });
        while (!rayStack.empty()) {
            const auto [node, entry] = rayStack.back();
            rayStack.pop_back();
            if (entry > best) continue;  // a nearer hit was found since it was pushed
            if (node->isinternal()) {
                // Children are tested before they are pushed, the nearer pushed last so that
                // it is visited first and `best` shrinks early.
                float ta;
                float tb;
                const bool hitA = enters(node->childs[0]->volume, ta);
                const bool hitB = enters(node->childs[1]->volume, tb);
                if (hitA && hitB) {
                    if (ta <= tb) {
                        rayStack.push_back({node->childs[1], tb});
                        rayStack.push_back({node->childs[0], ta});
                    } else {
                        rayStack.push_back({node->childs[0], ta});
                        rayStack.push_back({node->childs[1], tb});
                    }
                } else if (hitA) {
                    rayStack.push_back({node->childs[0], ta});
                } else if (hitB) {
                    rayStack.push_back({node->childs[1], tb});
                }
                continue;
            }
            const int slot = SlotOf(node);
            const Proxy& p = proxies[slot];
            if (!Passes(p, includeTriggers)) continue;
            float t = 0.0f;
            Vec3 n(0.0f);
            const bool hitShape =
                p.shape == ColliderShape::Box
                    ? RayOrientedBox(p.center, p.axis, p.half, origin, d, best, t, n)
                    : RaySphere(p.center, p.radius, origin, d, best, t, n);
            if (!hitShape) continue;
            // Equal distances go to the earlier registration, so the answer never depends on
            // the tree's shape.
            if (bestSlot < 0 || t < best || (t == best && p.seq < proxies[bestSlot].seq)) {
                best = t;
                bestSlot = slot;
                bestNormal = n;
            }
        }
        if (bestSlot < 0) return false;
        if (hit) {
            hit->distance = best;
            hit->point = origin + d * best;
            hit->normal = bestNormal;
            hit->collider = proxies[bestSlot].collider;
        }
        return true;
    }
};

PhysicsWorld::PhysicsWorld(Scene&) : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (Proxy& p : _impl->proxies) {
        if (!p.collider) continue;
        p.collider->GetTransform().RemoveWatcher(*p.collider);
        p.collider->_world = nullptr;
        p.collider->_proxy = -1;
    }
    for (CharacterBody* body : _impl->bodies) body->_world = nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
    assert(!collider._world && "Collider registered twice: register only from OnEnable");
    if (collider._world) return;
    Impl& w = *_impl;
    int slot;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(w.proxies.size());
        w.proxies.emplace_back();
        w.stepMarked.push_back(0);
    }
    Proxy& p = w.proxies[slot];
    p = Proxy{};
    p.collider = &collider;
    p.object = &collider.Object();
    p.seq = w.nextSeq++;
    w.ComputeWorld(slot);
    w.UpdateTree(slot);
    collider._world = this;
    collider._proxy = slot;
    collider.GetTransform().AddWatcher(collider);
    ++w.liveCount;
    w.MarkForStep(slot);  // its pairs are new: the next step tests them
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider._world != this) return;
    Impl& w = *_impl;
    Proxy& p = w.proxies[collider._proxy];
    if (p.leaf) w.RemoveLeaf(p);
    w.Uncount(p);
    ++w.layerVersion[p.layer];
    if (p.stepCache >= 0) w.freeStepCaches.push_back(p.stepCache);
    w.freeSlots.push_back(collider._proxy);
    p = Proxy{};
    w.MarkForStep(collider._proxy);  // its pairs go at the next step
    collider.GetTransform().RemoveWatcher(collider);
    collider._world = nullptr;
    collider._proxy = -1;
    --w.liveCount;
}

void PhysicsWorld::MarkShapeChanged(Collider& collider) {
    if (collider._world == this) _impl->Mark(collider._proxy);
}

int PhysicsWorld::ColliderCount() const { return _impl->liveCount; }

std::uint64_t PhysicsWorld::LayerVersion(LayerMask mask) const {
    std::uint64_t sum = 0;
    ForEachLayer(mask.bits, [&](int layer) { sum += _impl->layerVersion[layer]; });
    return sum;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                 std::vector<Collider*>& out, bool includeTriggers) {
    out.clear();
    _impl->Sync();
    _impl->QuerySphere(center, radius, mask, includeTriggers);
    for (const Candidate& c : _impl->candidates) out.push_back(_impl->proxies[c.slot].collider);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   LayerMask mask, bool includeTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, mask, out, includeTriggers);
    return out;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           LayerMask mask, RaycastHit* hit, bool includeTriggers) {
    _impl->Sync();
    return _impl->Raycast(origin, direction, maxDistance, mask, hit, includeTriggers);
}

void PhysicsWorld::CollectStaticBoxes(LayerMask mask, std::vector<WorldBox>& out) const {
    out.clear();
    // Computed from the live transforms, so no resync is needed (this is const).
    std::vector<const Proxy*> live;
    for (const Proxy& p : _impl->proxies)
        if (p.collider && !p.collider->IsTrigger() && p.shape == ColliderShape::Box &&
            mask.Contains(p.collider->Object().Layer()))
            live.push_back(&p);
    std::sort(live.begin(), live.end(), [](const Proxy* a, const Proxy* b) { return a->seq < b->seq; });
    for (const Proxy* p : live) {
        const WorldShape w = ComputeWorldShape(*p->collider);
        out.push_back({w.center, w.rotation, w.half});
    }
}

// ---- 4. character bodies -------------------------------------------------------------------

void PhysicsWorld::Register(CharacterBody& body) {
    if (body._world) return;
    body._world = this;
    _impl->bodies.push_back(&body);
}

void PhysicsWorld::Unregister(CharacterBody& body) {
    if (body._world != this) return;
    std::erase(_impl->bodies, &body);
    body._world = nullptr;
}

namespace {

// Horizontal push that moves a circle (centre c, radius r, in x-z) out of a box's footprint.
// Boxes standing upright use their oriented footprint; tilted ones their bounding rectangle.
Vec2 PushOutOfBox(const Proxy& p, const Vec2& c, float r) {
    int up = -1;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p.axis[i].y) > 0.999f) up = i;
    Vec2 ax[2];
    float half[2];
    if (up >= 0) {
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            if (i == up) continue;
            ax[k] = glm::normalize(Vec2(p.axis[i].x, p.axis[i].z));
            half[k] = p.half[i];
            ++k;
        }
    } else {
        ax[0] = Vec2(1, 0);
        ax[1] = Vec2(0, 1);
        half[0] = (p.aabbMax.x - p.aabbMin.x) * 0.5f;
        half[1] = (p.aabbMax.z - p.aabbMin.z) * 0.5f;
    }
    const Vec2 rel = c - Vec2(p.center.x, p.center.z);
    const float u[2] = {glm::dot(rel, ax[0]), glm::dot(rel, ax[1])};
    const float du = u[0] - std::clamp(u[0], -half[0], half[0]);
    const float dw = u[1] - std::clamp(u[1], -half[1], half[1]);
    const float sq = du * du + dw * dw;
    if (sq >= r * r) return Vec2(0.0f);
    if (sq > 1e-12f) {
        const float dist = std::sqrt(sq);
        return (ax[0] * du + ax[1] * dw) * ((r - dist) / dist);
    }
    // Centre inside the footprint: leave through the nearer side.
    const float pen0 = half[0] - std::fabs(u[0]) + r;
    const float pen1 = half[1] - std::fabs(u[1]) + r;
    if (pen0 <= pen1) return ax[0] * (u[0] >= 0.0f ? pen0 : -pen0);
    return ax[1] * (u[1] >= 0.0f ? pen1 : -pen1);
}

Vec2 PushOutOfSphere(const Proxy& p, const Vec2& c, float r, float bottom, float top) {
    const float dy = p.center.y < bottom ? bottom - p.center.y : (p.center.y > top ? p.center.y - top : 0.0f);
    if (dy >= p.radius) return Vec2(0.0f);
    const float slice = std::sqrt(p.radius * p.radius - dy * dy);
    const Vec2 rel = c - Vec2(p.center.x, p.center.z);
    const float reach = r + slice;
    const float sq = glm::dot(rel, rel);
    if (sq >= reach * reach) return Vec2(0.0f);
    if (sq < 1e-12f) return Vec2(reach, 0.0f);
    const float dist = std::sqrt(sq);
    return rel * ((reach - dist) / dist);
}

}  // namespace

bool PhysicsWorld::ResolvePenetration(CharacterBody& body) {
    Impl& w = *_impl;
    w.Sync();
    Transform& t = body.GetTransform();
    Vec3 pos = t.Position();
    const float r = body.radius;
    const float bottom = pos.y;
    const float top = pos.y + body.height;
    bool moved = false;
    for (int pass = 0; pass < kMaxResolvePasses; ++pass) {
        w.QueryAabb(Vec3(pos.x - r, bottom, pos.z - r), Vec3(pos.x + r, top, pos.z + r), body.blockingLayers);
        bool pushed = false;
        for (const Candidate& candidate : w.candidates) {
            const Proxy& p = w.proxies[candidate.slot];
            if (p.trigger || !body.blockingLayers.Contains(p.layer)) continue;
            if (p.collider->GetTransform().IsChildOf(t)) continue;
            if (std::min(p.aabbMax.y, top) - std::max(p.aabbMin.y, bottom) <= kVerticalSkin) continue;
            const Vec2 c(pos.x, pos.z);
            const Vec2 push = p.shape == ColliderShape::Box ? PushOutOfBox(p, c, r)
                                                            : PushOutOfSphere(p, c, r, bottom, top);
            if (push.x == 0.0f && push.y == 0.0f) continue;
            pos.x += push.x;
            pos.z += push.y;
            pushed = true;
        }
        if (!pushed) break;
        moved = true;
    }
    if (moved) t.SetPosition(pos);
    return moved;
}

// ---- 5. the physics step -------------------------------------------------------------------

void PhysicsWorld::TriggerContacts(const Collider& trigger, std::vector<Collider*>& out) const {
    out.clear();
    const Impl& w = *_impl;
    const int slot = trigger._proxy;
    if (slot < 0 || slot >= static_cast<int>(w.proxies.size()) || w.proxies[slot].collider != &trigger)
        return;
    const std::uint64_t seq = w.proxies[slot].seq;
    // previousPairs is sorted by the trigger's registration, then the other's; a pair of two
    // triggers is kept once, so the trigger may also be the other side of one.
    for (const PairKey& pair : w.previousPairs) {
        const bool asTrigger = pair.trigger == seq;
        if (!asTrigger && pair.other != seq) continue;
        const int otherSlot = asTrigger ? pair.otherSlot : pair.triggerSlot;
        const std::uint64_t otherSeq = asTrigger ? pair.other : pair.trigger;
        if (otherSlot < 0 || otherSlot >= static_cast<int>(w.proxies.size())) continue;
        const Proxy& p = w.proxies[otherSlot];
        if (p.collider && p.seq == otherSeq) out.push_back(p.collider);
    }
}

void PhysicsWorld::AfterPhysicsStep(Scene&) {
    Impl& w = *_impl;
    w.Sync();
    w.RebuildPoorTrees();
    // Bodies may be disabled by nothing here (no hooks run), so the list is stable.
    for (std::size_t i = 0; i < w.bodies.size(); ++i) ResolvePenetration(*w.bodies[i]);
    w.Sync();

    // Whether two shapes overlap changes only when one of them changed, so only the pairs of
    // colliders marked since the last step are tested again, each found through the tree.
    auto rememberLayers = [&w] {
        std::copy(std::begin(w.layerVersion), std::end(w.layerVersion), std::begin(w.stepLayerVersion));
    };
    if (w.stepDirty.empty()) {
        rememberLayers();
        return;
    }
    // A collider that left marked its slot, so this also drops the pairs of departed ones.
    w.keptPairs.clear();
    for (const PairKey& pair : w.previousPairs)
        if (!w.stepMarked[pair.triggerSlot] && !w.stepMarked[pair.otherSlot]) w.keptPairs.push_back(pair);
    w.freshPairs.clear();
    const LayerMask triggerLayers = w.TriggerLayers();
    for (const int slot : w.stepDirty) {
        const Proxy& mp = w.proxies[slot];
        if (!mp.collider) continue;
        w.StepCandidates(slot, mp.trigger ? LayerMask::All() : triggerLayers);
        for (const Candidate& candidate : w.candidates) {
            const Proxy& op = w.proxies[candidate.slot];
            if (candidate.slot == slot || op.object == mp.object || (!mp.trigger && !op.trigger)) continue;
            // A pair of triggers is taken once, as a pair of the earlier-registered one.
            const bool markedIsTrigger = mp.trigger && (!op.trigger || mp.seq < op.seq);
            const int ts = markedIsTrigger ? slot : candidate.slot;
            const int os = markedIsTrigger ? candidate.slot : slot;
            const Proxy& tp = w.proxies[ts];
            const Proxy& other = w.proxies[os];
            if (ShapesOverlap(tp, other)) w.freshPairs.push_back({tp.seq, other.seq, ts, os});
        }
    }
    rememberLayers();
    for (const int slot : w.stepDirty) w.stepMarked[slot] = 0;
    w.stepDirty.clear();
    // Two marked colliders find their pair twice.
    std::sort(w.freshPairs.begin(), w.freshPairs.end());
    w.freshPairs.erase(std::unique(w.freshPairs.begin(), w.freshPairs.end()), w.freshPairs.end());

    // Entries in pair order: by registration of the trigger, then of the other. Both lists are
    // sorted, so one walk finds the fresh pairs that were not there before.
    w.entries.clear();
    auto before = w.previousPairs.begin();
    for (const PairKey& pair : w.freshPairs) {
        while (before != w.previousPairs.end() && *before < pair) ++before;
        if (before != w.previousPairs.end() && *before == pair) continue;
        w.entries.push_back({pair.triggerSlot, pair.otherSlot, pair.trigger, pair.other,
                             w.proxies[pair.triggerSlot].collider, w.proxies[pair.otherSlot].collider});
    }
    w.currentPairs.clear();
    std::merge(w.keptPairs.begin(), w.keptPairs.end(), w.freshPairs.begin(), w.freshPairs.end(),
               std::back_inserter(w.currentPairs));
    std::swap(w.previousPairs, w.currentPairs);

    // Handlers may activate, deactivate or destroy objects; an entry whose collider left the
    // world in the meantime is dropped. Slots are checked without touching the collider.
    auto stillThere = [&w](int slot, std::uint64_t seq, const Collider* c) {
        return slot < static_cast<int>(w.proxies.size()) && w.proxies[slot].seq == seq &&
               w.proxies[slot].collider == c;
    };
    auto tell = [](SceneObject& object, Collider& about) {
        const auto& components = object.Components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->IsActiveAndEnabled()) c->OnTriggerEnter(about);
        }
    };
    // Handlers do not touch the entry list (only this step fills it), so indexing is safe.
    for (std::size_t i = 0; i < w.entries.size(); ++i) {
        const Entry e = w.entries[i];
        if (!stillThere(e.triggerSlot, e.triggerSeq, e.trigger) ||
            !stillThere(e.otherSlot, e.otherSeq, e.other))
            continue;
        tell(e.trigger->Object(), *e.other);
        tell(e.other->Object(), *e.trigger);
    }
}

}  // namespace platform
