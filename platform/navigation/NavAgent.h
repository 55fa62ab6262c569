#pragma once
// A navigation agent: moves its object along a path on the scene's baked navigation mesh, in
// physics steps (OnPhysicsStep) at `speed`, horizontally (its own y is kept), turning it to face
// the travel direction when `updateRotation`. It has no path once it arrives (within
// stoppingDistance plus a small tolerance, 1e-3, of the path's end) or can get no closer (the
// end of a partial path reached, or a step that no longer moves it). Speed 0 holds it in place and keeps its path. A re-bake of the mesh
// makes it re-plan to the same destination at its next step.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

class NavAgent : public Component {
public:
    float speed = 1.0f;             // world units per second, >= 0
    float stoppingDistance = 0.0f;  // world units along the path, >= 0
    float angularSpeed = 720.0f;    // degrees per second
    bool updateRotation = true;

    void DeclareFields(FieldVisitor& v) override;

    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    // Plans a path from the agent's position to `destination` (or as close to it as the mesh
    // allows) and follows it from the next physics step. Returns false, leaving the agent
    // without a path, when no path can be computed (no mesh, or the agent is far off it).
    bool SetDestination(const Vec3& destination);
    bool HasPath() const { return _hasPath; }
    // A fresh path from the agent's position to `target` into `corners` (first the agent's
    // position, last the end; a partial path counts), leaving the agent's own path and
    // destination untouched. False with `corners` empty when no path can be computed.
    bool CalculatePath(const Vec3& target, std::vector<Vec3>& corners) const;
    // Prepares CalculatePath from where the agent stands now to many targets (NavPathSource);
    // without a navigation world the source answers no path.
    NavPathSource PathsFromHere() const;
    // CalculatePath(target, corners) from the position `source` was prepared at; with
    // maxCorners > 0 only the first maxCorners corners.
    bool CalculatePath(const NavPathSource& source, const Vec3& target,
                       std::vector<Vec3>& corners, int maxCorners = 0) const;
    // Drops the path; the agent stops where it is.
    void ResetPath();
    // The current path: first the agent's position, then the corners still ahead, last the
    // end. Empty without a path.
    const std::vector<Vec3>& Corners() const { return _corners; }
    // The destination last given to SetDestination (the agent's position before any).
    Vec3 Destination() const;
    // Velocity of the last physics step (zero when it did not move).
    Vec3 Velocity() const { return _velocity; }
    // Distance left along the path (0 without one).
    float RemainingDistance() const;

    void OnPhysicsStep() override;
    void OnDisable() override;

private:
    bool Plan();
    void Arrive();
    void TurnTowards(const Vec3& direction, float dt);

    std::vector<Vec3> _corners;
    Vec3 _destination{0.0f};
    bool _hasDestination = false;
    bool _hasPath = false;
    Vec3 _velocity{0.0f};
    std::uint64_t _meshVersion = 0;
};

}  // namespace platform
