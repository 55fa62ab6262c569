/*
 * Ties the body to its scene's PhysicsWorld, which keeps a raw pointer to it while registered and
 * does the actual pushing.
 */
#include "platform/physics/CharacterBody.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

bool CharacterBody::ResolvePenetration() {
    return GetScene().Service<PhysicsWorld>().ResolvePenetration(*this);
}

void CharacterBody::DeclareFields(FieldVisitor& v) {
    v("radius", radius, kPositiveExtentRange);
    v("height", height, kPositiveExtentRange);
    v("blockingLayers", blockingLayers);
}

void CharacterBody::OnEnable() {
    if (!_world) GetScene().Service<PhysicsWorld>().Register(*this);
}

void CharacterBody::OnDisable() {
    if (_world) _world->Unregister(*this);
}

CharacterBody::~CharacterBody() {
    // Null after OnDisable, or when the world was destroyed first and cleared it; otherwise the
    // world's list would keep a dangling pointer.
    if (_world) _world->Unregister(*this);
}

}  // namespace platform
