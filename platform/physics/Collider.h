#pragma once
// Base of the collision shapes. An enabled collider on an object active in the hierarchy is
// registered with the scene's PhysicsWorld (in OnEnable, so scene order on load) and removed
// again when it is disabled, deactivated or destroyed. Its world extent follows the object's
// world transform: position, rotation and lossy scale. Queries filter by the object's layer.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace platform {

class Collider;
class PhysicsWorld;

enum class ColliderShape { Box, Sphere };

// A shape field of a collider. Every assignment tells the collision world, so the next query
// sees it however the field is written; reads convert to the value. Only a reference taken
// from it writes without telling: the scene loader and cloning write so, before the collider
// registers, and registering reads every field.
template <class T>
class ShapeField {
public:
    ShapeField(Collider& owner, const T& value) : _owner(&owner), _value(value) {}
    ShapeField(const ShapeField&) = delete;
    ShapeField& operator=(const ShapeField& other) { return *this = other._value; }
    ShapeField& operator=(const T& value);

    const T& Get() const { return _value; }
    operator const T&() const { return _value; }
    operator T&() { return _value; }  // the field visitor's way in; see above
    bool operator==(const T& value) const { return _value == value; }

private:
    Collider* _owner;  // the collider this field belongs to
    T _value;
};

class Collider : public Component, private TransformWatcher {
public:
    // Scene-set fields. Queries see every edit of them, of the transform and of the object's
    // layer at once.
    ShapeField<Vec3> center{*this, Vec3(0.0f)};  // local offset of the shape's centre
    ShapeField<bool> isTrigger{*this, false};  // triggers report entries; ray casts skip them by default

    bool IsTrigger() const { return isTrigger; }
    Vec3 Center() const { return center; }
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
    template <class T>
    friend class ShapeField;
    // The transform moved (or the layer changed) while registered.
    void TransformChanged() override { MarkShapeChanged(); }
    PhysicsWorld* _world = nullptr;  // set while registered
    int _proxy = -1;                 // the world's slot for this collider
};

template <class T>
ShapeField<T>& ShapeField<T>::operator=(const T& value) {
    _value = value;
    _owner->MarkShapeChanged();
    return *this;
}

}  // namespace platform
