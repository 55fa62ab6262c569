#include "platform/physics/Collider.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void Collider::SetCenter(const Vec3& localCenter) { center = localCenter; }

void Collider::SetIsTrigger(bool trigger) { isTrigger = trigger; }

Vec3 Collider::WorldCenter() const { return GetTransform().TransformPoint(center); }

void Collider::OnEnable() {
    if (!_world) GetScene().Service<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (_world) _world->Unregister(*this);
}

void Collider::OnDestroy() {
    if (_world) _world->Unregister(*this);
}

// The world may already be gone (a scene frees its services before its objects); it then
// cleared _world itself.
Collider::~Collider() {
    if (_world) _world->Unregister(*this);
}

void Collider::MarkShapeChanged() {
    if (_world) _world->MarkShapeChanged(*this);
}

}  // namespace platform
