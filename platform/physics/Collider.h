#pragma once
// Base of the collision shapes. An enabled collider on an object active in the hierarchy is
// registered with the scene's PhysicsWorld (in OnEnable, so scene order on load) and removed
// again when it is disabled, deactivated or destroyed. Its world extent follows the object's
// world transform: position, rotation and lossy scale. Queries filter by the object's layer.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;

enum class ColliderShape { Box, Sphere };

class Collider : public Component {
public:
    // Scene-set fields. Queries see an edit of them (or of the object's layer) at once when it
    // is made through a setter, when the collider was added since the last physics step, or
    // when its transform moved; otherwise from the next physics step on.
    Vec3 center{0.0f};     // local offset of the shape's centre
    bool isTrigger = false;  // triggers report entries and are skipped by ray casts by default

    bool IsTrigger() const { return isTrigger; }
    void SetCenter(const Vec3& localCenter);
    void SetIsTrigger(bool trigger);
    virtual ColliderShape Shape() const = 0;

    // The shape's centre in world space.
    Vec3 WorldCenter() const;
    // True while the collider takes part in queries.
    bool IsRegistered() const { return _world != nullptr; }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    ~Collider() override;

protected:
    // Tells the world that a shape field changed so the next query sees it.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;  // set while registered
    int _proxy = -1;                 // the world's slot for this collider
};

}  // namespace platform
