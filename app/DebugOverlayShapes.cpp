/*
 * Turns the live components of a scene into labels, lines and circles in a shape list.
 * CollectDebugShapes is the way in: it hands the ghosts first, then the player's fields of view,
 * to one helper each. The helpers read positions and settings at the time of the call and keep
 * nothing between calls, so the shapes must be collected again to follow movement.
 */
#include "app/DebugOverlayShapes.h"

#include <cmath>
#include <string>

#include "ai/AIMover.h"
#include "ai/AIStates.h"
#include "ai/EnemyAI.h"
#include "ai/FlairArea.h"
#include "ai/MovementType.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavAgent.h"
#include "platform/tuning/DebugOverlay.h"
#include "units/PlayerFOW.h"

namespace app {

namespace {

using platform::Vec3;
using platform::Vec4;

// Colours told apart with red-green colour blindness too: white text, sky-blue paths,
// orange scent, yellow patrol points, pale violet view cone.
const Vec4 kLabel{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kPath{0.35f, 0.7f, 1.0f, 1.0f};
const Vec4 kScent{1.0f, 0.6f, 0.1f, 1.0f};
const Vec4 kPatrol{1.0f, 0.95f, 0.25f, 1.0f};
const Vec4 kPlayerCone{0.85f, 0.75f, 1.0f, 1.0f};
const Vec3 kLift{0.0f, 0.05f, 0.0f};  // just above the floor, so floor lines stay visible
constexpr float kLabelHeight = 1.7f;  // above the ghost's feet, over its stage symbols
constexpr float kPatrolMark = 0.12f;  // half the side of a patrol point's cross

template <typename E>
const char* Name(E value) {
    // The enum value serves as an index, so the name table has to follow the enum's values from 0
    // without gaps. With three names, 2 gives the last one and 3 or -1 gives "?".
    const int i = static_cast<int>(value);
    constexpr int count = sizeof(platform::EnumNames<E>::values) / sizeof(const char*);
    return i >= 0 && i < count ? platform::EnumNames<E>::values[i] : "?";
}

// The floor direction of a world yaw in degrees (0 along +z, 90 along +x).
Vec3 Direction(float yawDegrees) {
    // Degrees to radians. The result has length 1, so callers multiply it by a radius to get an
    // offset.
    float a = yawDegrees * 0.017453292f;
    return Vec3(std::sin(a), 0.0f, std::cos(a));
}

void AddGhost(const game::EnemyAI& ai, platform::DebugShapes& shapes) {
    const platform::SceneObject& ghost = ai.Object();
    const Vec3 at = ghost.GetTransform().Position();
    std::string label = ghost.Id() + ": " + Name(ai.CurrentState);
    if (const auto* mover = ghost.GetComponent<game::AIMover>()) {
        label += " / " + std::string(Name(mover->MovementType));
    }
    shapes.AddLabel(at + Vec3(0.0f, kLabelHeight, 0.0f), label, kLabel);

    if (const auto* agent = ghost.GetComponent<platform::NavAgent>(); agent && agent->HasPath()) {
        // Starting from the ghost joins it to the first corner; each corner then becomes the start
        // of the next line.
        Vec3 previous = at + kLift;
        for (const Vec3& corner : agent->Corners()) {
            shapes.AddLine(previous, corner + kLift, kPath);
            previous = corner + kLift;
        }
    }
    if (const auto* scent = ghost.GetComponentInChildren<game::FlairArea>()) {
        // Multiplying by (1, 0, 1) drops the object's own height, so the circle lies at 0.05
        // however high the scent is carried.
        shapes.AddCircle(scent->GetTransform().Position() * Vec3(1.0f, 0.0f, 1.0f) + kLift,
                         scent->Radius(), kScent, 40);
    }
    for (const Vec3& p : ai.PatrolArea) {
        const Vec3 c = p + kLift;
        // The two diagonals of a square: both run from -0.12 to 0.12 in x, with z rising along one
        // and falling along the other.
        const Vec3 a(kPatrolMark, 0.0f, kPatrolMark);
        const Vec3 b(kPatrolMark, 0.0f, -kPatrolMark);
        shapes.AddLine(c - a, c + a, kPatrol);
        shapes.AddLine(c - b, c + b, kPatrol);
    }
}

void AddPlayerCone(const game::PlayerFOW& fov, platform::DebugShapes& shapes) {
    const platform::Transform& t = fov.GetTransform();
    const Vec3 at = t.Position() + kLift;
    const float yaw = t.EulerAngles().y;
    const float half = fov.viewAngle * 0.5f;
    constexpr int kSegments = 24;
    Vec3 previous = at + Direction(yaw - half) * fov.viewRadius;
    shapes.AddLine(at, previous, kPlayerCone);
    for (int i = 1; i <= kSegments; ++i) {
        // Angles run from the cone's left edge to its right. For yaw 0 and a view angle of 90,
        // they start at -45 and grow by 3.75 a step, reaching 45 at i = 24.
        float a = yaw - half + fov.viewAngle * static_cast<float>(i) / kSegments;
        Vec3 next = at + Direction(a) * fov.viewRadius;
        shapes.AddLine(previous, next, kPlayerCone);
        previous = next;
    }
    // The second straight side, back to the player, closes the outline.
    shapes.AddLine(previous, at, kPlayerCone);
}

}  // namespace

void CollectDebugShapes(platform::Scene& scene, platform::DebugShapes& shapes) {
    for (const game::EnemyAI* ai : scene.FindComponents<game::EnemyAI>()) AddGhost(*ai, shapes);
    for (const game::PlayerFOW* fov : scene.FindComponents<game::PlayerFOW>()) {
        AddPlayerCone(*fov, shapes);
    }
}

}  // namespace app
