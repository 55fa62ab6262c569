#pragma once
// The scene's collision world (scene.Service<PhysicsWorld>()): sphere overlaps and ray casts
// over the registered colliders, trigger entries, and the character bodies kept out of walls.
// There are no dynamics: nothing moves unless the game moves it.
//
// Masks filter by the collider's object layer (SceneObject::Layer()). A collider that is
// disabled, or whose object is deactivated or destroyed, is gone from the very next query; a
// moved transform is seen by the very next query (only what moved is resynced).
//
// Every physics step, in AfterPhysicsStep: the character bodies resolve their penetration (in
// the order they were enabled), then every pair of (trigger, other collider) that overlaps now
// and did not overlap in the previous step is reported once: OnTriggerEnter(other) on the
// enabled components of the trigger's object, then OnTriggerEnter(trigger) on those of the
// other's object. Pairs are reported in registration order of the trigger, then of the other.
// Two triggers make one pair; colliders of one object never pair. A collider that leaves and
// comes back, or is re-enabled, reports again.
//
// Cost: a query walks one bounding volume tree per layer on its mask (a layer of a few
// colliders is scanned instead). Each collider keeps a change mark, set by its transform (a
// move of it or of an ancestor, a layer change) and by every write of its shape fields; a
// query first resyncs only the marked ones, and a step tests again only the trigger pairs of
// colliders whose world shape changed since the last step (a sphere spun about its centre
// changes nothing), looking only on layers that hold a trigger unless the changed collider is
// one itself. On layers that stood still since the last step, a moving collider's candidates
// come from those it gathered a little way around it, gathered again once it leaves that
// room or the layer changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {

class Collider;
class BoxCollider;
class CharacterBody;

struct RaycastHit {
    Vec3 point{0.0f};   // world point where the ray enters the shape
    Vec3 normal{0.0f};  // outward unit normal of the shape there
    float distance = 0.0f;  // along the ray from its origin, world units
    Collider* collider = nullptr;
};

// A box collider in world space (centre, rotation and half extents along its own axes).
struct WorldBox {
    Vec3 center{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 halfExtents{0.5f};
};

class PhysicsWorld : public SceneSystem {
public:
    static constexpr SystemSlot kSlot = SystemSlot::Physics;
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Clears `out`, then appends every collider on `mask` whose shape intersects (or touches)
    // the sphere, in registration order: the order the colliders were enabled, which is the
    // scene order on load; a re-enabled collider goes to the end. Makes no heap allocation
    // once `out` has grown to the result's size.
    void OverlapSphere(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>& out,
                       bool includeTriggers = true);
    // Same, into a new list.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         bool includeTriggers = true);

    // The nearest collider on `mask` hit within maxDistance along `direction` (normalised here;
    // a zero direction hits nothing). Exact for oriented, scaled boxes and for spheres. A ray
    // that starts inside (or on) a shape hits it at distance 0, at the origin, with the normal
    // opposite to the direction. Fills `hit` only on a hit. Makes no heap allocation.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit = nullptr, bool includeTriggers = false);

    // Clears `out`, then appends the world box of every registered non-trigger BoxCollider
    // on `mask`, in registration order (navigation bakes from it).
    void CollectStaticBoxes(LayerMask mask, std::vector<WorldBox>& out) const;

    // Clears `out`, then appends every collider that overlapped the trigger `trigger` at the
    // end of the last physics step (the pairs trigger entries are reported from), in the
    // order of those pairs, the same on every run; nothing when `trigger` is no registered
    // trigger. A collider that
    // left the world since is left out. Makes no heap allocation once `out` has grown.
    void TriggerContacts(const Collider& trigger, std::vector<Collider*>& out) const;

    // Number of colliders taking part in queries.
    int ColliderCount() const;
    // A count that changes whenever a collider on a layer of `mask` comes, goes, moves or has
    // a shape field written: while it stays the same, every query on the mask answers as
    // before.
    std::uint64_t LayerVersion(LayerMask mask) const;
    // What the ray fans of this world keep between sweeps (see RayFan); owned here so that it
    // lives and dies with the colliders it describes.
    std::shared_ptr<void>& FanCells() { return _fanCells; }

    // Brings every collider up to date and reports trigger entries (see above).
    void AfterPhysicsStep(Scene& scene) override;

    // Engine-internal: called by Collider and CharacterBody.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void MarkShapeChanged(Collider& collider);
    void Register(CharacterBody& body);
    void Unregister(CharacterBody& body);
    // Pushes the body's object out of blocking colliders; true when it moved.
    bool ResolvePenetration(CharacterBody& body);

private:
    struct Impl;  // the broadphase tree, the proxies and the reused buffers
    std::unique_ptr<Impl> _impl;
    std::shared_ptr<void> _fanCells;
};

}  // namespace platform
