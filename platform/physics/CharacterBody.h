#pragma once
// Keeps its object out of walls. The body is a vertical cylinder of `radius` standing on the
// object's position and `height` tall. After every physics step (the world's AfterPhysicsStep,
// before trigger entries), and whenever ResolvePenetration() is called, the object's world
// position is pushed out, in x and z only, of every non-trigger collider on `blockingLayers`
// that the cylinder overlaps; colliders on the body's own object and its descendants are
// ignored. Only the part of a move into a wall is taken back, so the object slides along it.
// It does not sweep: a step must be shorter than the wall's half thickness plus `radius`.
// A floor whose top is at the feet only touches the cylinder and never pushes. Upright boxes
// block with their turned footprint, tilted ones with their bounding rectangle.
#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace platform {

class PhysicsWorld;

class CharacterBody : public Component {
public:
    float radius = 0.25f;       // world units, > 0
    float height = 1.0f;        // world units, > 0; the cylinder spans [y, y + height]
    LayerMask blockingLayers;   // layers whose colliders stop the body

    // Pushes the object out of the blocking colliders now. Returns true when it moved.
    bool ResolvePenetration();

    // Declares radius, height, blockingLayers.
    void DeclareFields(FieldVisitor& v) override;
    void OnEnable() final;
    void OnDisable() final;
    ~CharacterBody() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;  // set while registered; bodies resolve in enable order
};

}  // namespace platform
