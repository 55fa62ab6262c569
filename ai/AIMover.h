#pragma once
// Drives a ghost's navigation agent at the speed of its movement type, answers two path
// queries for the state machine, leans the ghost's body forward while it travels and plays
// its movement and trail effects meanwhile.
#include <vector>

#include "ai/MovementType.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {
class NavAgent;
class ParticleEffect;
}  // namespace platform

namespace game {

class AIMover : public platform::Component {
public:
    // Chooses the speed given to the agent at the next MoveToDestination.
    game::MovementType MovementType = game::MovementType::Walk;

    // Out of line: the references name types this header only declares.
    AIMover();
    ~AIMover() override;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Takes the agent of its own object and copies the four speeds from AIOptions.
    void OnStart() override;
    // The lean and the effects (skipped entirely without a body to lean).
    void OnFrame() override;

    // The agent has a path: the ghost is still travelling. False after arrival, when it can
    // get no closer, and after StopMoving.
    bool isMoving() const;
    // Sets the agent's speed from MovementType, then gives it the destination.
    void MoveToDestination(const platform::Vec3& destination);
    // Length of a fresh path from the agent's position to `destination` (the agent's own path
    // is untouched): the sum of the straight legs between its corners; 0 with fewer than two.
    float GetPathLength(const platform::Vec3& destination) const;
    // Unit vector from the ghost to the second corner of a fresh path to `destination`; the
    // zero vector when that path has fewer than two corners.
    platform::Vec3 GetDirectionToNextWaypointInCalculatedPath(
        const platform::Vec3& destination) const;

    // The two path queries above for many destinations from where the ghost stands now, at
    // the cost of one search over the mesh; while the ghost does not move, the answers are
    // those of the queries above.
    class PathQueries {
    public:
        float GetPathLength(const platform::Vec3& destination) const;
        platform::Vec3 GetDirectionToNextWaypointInCalculatedPath(
            const platform::Vec3& destination) const;

    private:
        friend class AIMover;
        const platform::NavAgent* _agent = nullptr;
        platform::NavPathSource _source;
        mutable std::vector<platform::Vec3> _corners;
    };
    PathQueries CalculatePaths() const;

    // Drops the agent's path: the ghost stops where it is.
    void StopMoving();

    // The lean's two flags, for tests and the dump.
    bool StartedToTilt() const { return _startedToTilt; }
    bool IsTilt() const { return _isTilt; }

private:
    // Eases the body's pitch towards `targetAngle` degrees; snaps within the last degree.
    void TiltTowards(float targetAngle);

    platform::Ref<platform::Transform> _objToTilt;
    platform::Ref<platform::ParticleEffect> _moveEffect;
    platform::Ref<platform::ParticleEffect> _trailEffect;
    bool _startedToTilt = false;
    bool _isTilt = false;
    float _walkSpeed = 0.0f;
    float _searchSpeed = 0.0f;
    float _chaseSpeed = 0.0f;
    float _escapeSpeed = 0.0f;
    platform::NavAgent* _agent = nullptr;
};

}  // namespace game
