#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent,
// with ordered children. World values are computed from the parent chain. Every change bumps
// Version() of this transform and its descendants, and the global version, so systems that
// mirror transforms (rendering) can resync only what moved; watchers (physics) are told of
// each change at once, so they never have to compare what did not move.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

enum class Space { Self, World };

// Told of every change of a transform's world placement (a write to it or to an ancestor,
// a re-parenting) and of its object's layer. Engine-internal: a system that mirrors objects
// keeps a change mark with it. A watcher removes itself before it or the transform goes.
class TransformWatcher {
public:
    virtual void TransformChanged() = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(SceneObject& object) : _object(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *_object; }
    std::weak_ptr<char> LifeToken() const;

    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& p);
    const Quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& q);
    const Vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& s);
    Vec3 LocalEulerAngles() const;               // degrees, each in [0, 360)
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 Position() const;                       // world
    void SetPosition(const Vec3& world);
    Quat Rotation() const;                       // world
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const;                    // world, degrees
    void SetEulerAngles(const Vec3& degrees);
    Vec3 LossyScale() const;                     // product of the scales up the chain

    Vec3 Forward() const;                        // world +z of this object
    Vec3 Right() const;
    Vec3 Up() const;

    // Moves by `delta`, taken in this object's axes (Self) or in world axes (World).
    void Translate(const Vec3& delta, Space space = Space::Self);
    // Turns +z towards the world point, keeping `up` as close as possible.
    void LookAt(const Vec3& worldPoint, const Vec3& up = kWorldUp);

    Transform* Parent() const { return _parent; }
    // Re-parents (null = scene root), appending to the new parent's children. With
    // keepWorld the world placement is unchanged; otherwise the local values are kept.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    Transform& Child(std::size_t i) const { return *_children[i]; }
    bool IsChildOf(const Transform& ancestor) const;  // true also for itself

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const;     // rotation only
    Vec3 InverseTransformDirection(const Vec3& world) const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;

    // Changes of this transform plus those of its ancestors, so a move of an ancestor shows
    // here without visiting every descendant; costs a walk up the parent chain.
    std::uint64_t Version() const { return _parent ? _version + _parent->Version() : _version; }
    static std::uint64_t GlobalVersion();

    // Engine-internal: adds or removes a watcher (see TransformWatcher). Adding one twice
    // tells it twice.
    void AddWatcher(TransformWatcher& watcher);
    void RemoveWatcher(TransformWatcher& watcher);

private:
    friend class Scene;
    friend class SceneObject;
    void Touched();
    void NotifyWatchers();
    // Tells the watchers of this transform and of its descendants, depth first; subtrees
    // that never had a watcher are not entered.
    void NotifySubtree();
    // Marks this transform and its ancestors as holding a watcher somewhere below.
    void MarkWatchedUp();
    std::vector<TransformWatcher*> _watchers;
    // This transform or a descendant has had a watcher. Never cleared (a watcher that leaves
    // costs only a visit), so a parent that is freed first is never reached through it.
    bool _watchedBelow = false;
    SceneObject* _object;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0.0f};
    Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 _localScale{1.0f};
    std::uint64_t _version = 1;
};

}  // namespace platform
