// The ghost's choice of points, its look-around, its turns and its flight.
#include <algorithm>
#include <cmath>

#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "maze/Chunk.h"
#include "maze/MazeCell.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "units/Book.h"
#include "maze/MapGrid.h"

namespace game {

namespace {
// A fleeing ghost takes any point while the player is farther than this by path (world units).
constexpr float kFarPlayerPathLength = 10.0f;
// A first leg closer than this to the direction of the player heads towards him (degrees).
constexpr float kTowardsPlayerAngle = 75.0f;
// A turn closer than this to its target is done (degrees).
constexpr float kTurnDoneAngle = 5.0f;
// Radius of the probe that tells whether a neighbouring cell is free (world units).
constexpr float kProbeRadius = 0.05f;
// Turning speed of the look-around's first turn.
constexpr float kLookTurnSpeed = 4.0f;

// Angle in degrees between two rotations.
float AngleBetween(const platform::Quat& a, const platform::Quat& b) {
    // A quaternion and its negative describe the same rotation, so the absolute dot product gives
    // the shorter angle. The cap at 1 keeps a rounding error from making acos return NaN. A dot of
    // 0.7071 gives 2 * 45 = 90 degrees.
    const float d = std::min(1.0f, std::fabs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

// Fills PatrolArea from the chosen mode. When something it needs is absent it returns early and
// leaves the list as it was.
void EnemyAI::BuildPatrolArea() {
    switch (_options->EnemyAreaToPatrol) {
        case PatrolAreaMode::Chunk: {
            if (!BookToDefend) return;
            const Book* book = BookToDefend->Object().GetComponent<Book>();
            if (!book || !book->OriginChunk) return;
            const Grid2D<MazeCell*>& cells = book->OriginChunk->MazeCells;
            // Chunk mode appends to PatrolArea and skips empty grid slots; book mode below
            // replaces the whole list.
            for (int i = 0; i < cells.Rows(); ++i)
                for (int j = 0; j < cells.Cols(); ++j)
                    if (const MazeCell* c = cells.at(i, j))
                        PatrolArea.push_back(c->GetTransform().Position());
            return;
        }
        case PatrolAreaMode::Book: {
            if (!BookToDefend || !_map) return;
            platform::Vec3 at = BookToDefend->Position();
            // The search centre is put at height 0, whatever height the book lies at.
            at.y = 0.0f;
            PatrolArea = _map->GetAreaAtNearbyPoint(at, _options->BookPatrolRadius);
            return;
        }
        default:
            return;
    }
}

platform::Vec3 EnemyAI::GetRandomPoint(const Grid2D<platform::Vec3>& map) {
    // ArrayToList: row-major, the grid's own order.
    std::vector<platform::Vec3> list(map.begin(), map.end());
    return GetRandomPoint(list);
}

// Draws candidates at random without putting them back until one passes the rule for the current
// situation. If none passes it returns the ghost's own position and sets _inCorner, which RunAway
// reads to delay its next try.
platform::Vec3 EnemyAI::GetRandomPoint(const std::vector<platform::Vec3>& map) {
    const platform::Vec3 self = GetTransform().Position();
    if (map.empty() || !_pathMover) return self;
    _workingList.assign(map.begin(), map.end());
    // The path limit for a calm ghost grows with the side of a square holding that many points:
    // 400 points give a = 20, so paths shorter than 40 are accepted.
    const float a = std::sqrt(static_cast<float>(map.size()));

    // The ghost stands still within one choice: one search from it serves every candidate,
    // and the path to the player is computed once.
    const AIMover::PathQueries paths = _pathMover->CalculatePaths();
    const bool chased = static_cast<bool>(_player);
    const platform::Vec3 playerAt = chased ? _player->Position() : self;
    const bool playerFar = chased && paths.GetPathLength(playerAt) > kFarPlayerPathLength;

    // Each pass removes one entry, so the loop ends after at most as many draws as there are
    // points.
    while (!_workingList.empty()) {
        const int k = platform::Random::Range(0, static_cast<int>(_workingList.size()));
        const platform::Vec3 p = _workingList[static_cast<std::size_t>(k)];
        // The first entry equal to p goes, as a list's remove would; the rest keep their order.
        _workingList.erase(std::find(_workingList.begin(), _workingList.end(), p));

        bool accept;
        if (!chased) {
            accept = paths.GetPathLength(p) < 2.0f * a;
        } else if (playerFar) {
            accept = true;
        } else {
            // With the player near, the first leg of the path decides, not the end point: a far
            // goal whose route starts towards him is refused. A zero direction is refused as well.
            const platform::Vec3 d = paths.GetDirectionToNextWaypointInCalculatedPath(p);
            accept = d != platform::Vec3(0.0f) &&
                     !IsDirectionToPlayerEqualToCompareDirection(playerAt, d);
        }
        if (accept) {
            _inCorner = false;
            return p;
        }
    }
    _inCorner = true;
    return self;
}

// Compares directions as seen from the ghost. With the player due east, a leg to the north-east is
// 45 degrees off and counts as towards him; a leg due north is 90 degrees off and does not.
bool EnemyAI::IsDirectionToPlayerEqualToCompareDirection(
    const platform::Vec3& playerPosition, const platform::Vec3& directionToCompare) const {
    const platform::Vec3 toPlayer =
        platform::NormalizedOrZero(playerPosition - GetTransform().Position());
    return platform::AngleBetween(directionToCompare, toPlayer) < kTowardsPlayerAngle;
}

void EnemyAI::MoveTo(const platform::Vec3& destination) {
    // Both routines write the ghost's rotation, so they are stopped before the new path begins.
    CheckAndStopRoutine(_rotateTo);
    CheckAndStopRoutine(_lookAround);
    if (_pathMover) _pathMover->MoveToDestination(destination);
}

// Works in two stages over repeated calls: the first sends the ghost off and sets
// _readyToLookAround, and a later call, once travel has ended, starts the look-around. Calls made
// during the trip or the look-around do nothing.
void EnemyAI::CheckSuspiciousPosition(const platform::Vec3& posToCheck) {
    if (!_lookAround && !_readyToLookAround) {
        MoveTo(posToCheck);
        _readyToLookAround = true;
    } else if (!IsTravelling() && _readyToLookAround) {
        _lookAround = StartRoutine(LookAround(_mode->LookAroundDuration));
        _readyToLookAround = false;
    }
}

platform::Routine EnemyAI::LookAround(float duration) {
    if (_mode->DisableLookingAround) {
        // Clearing the handle on every way out matters, because CheckSuspiciousPosition takes a
        // set _lookAround as a look-around still running.
        _lookAround = platform::RoutineHandle();
        co_return;
    }
    _readyToLookAround = false;
    if (_pathMover) _pathMover->StopMoving();

    platform::Transform& self = GetTransform();
    const platform::Vec3 zone = FindViewedZone();
    // FindViewedZone returns exactly this position when all four sides are blocked, so there is no
    // direction to turn to.
    if (zone == self.Position()) {
        _lookAround = platform::RoutineHandle();
        co_return;
    }
    _lookAroundTurn = StartRoutine(RotateToPosition(zone, kLookTurnSpeed));
    co_await platform::WaitRoutine(_lookAroundTurn);
    _lookAroundTurn = platform::RoutineHandle();

    // Time and yaw are read after the first turn, so that turn doesn't use up the duration and the
    // sweep is centred on the free side. With yaw 90 and angle 45 the ghost swings between 135 and
    // 45.
    const float t0 = Time().LevelTime();
    const float yaw = self.EulerAngles().y;
    const float angle = _mode->LookAroundAngle;
    const platform::Quat right = platform::EulerToRotation({0.0f, yaw + angle, 0.0f});
    const platform::Quat left = platform::EulerToRotation({0.0f, yaw - angle, 0.0f});
    platform::Quat target = right;
    while (Time().LevelTime() - t0 < duration) {
        // Slerp starts from the current rotation each step, so the ghost covers a fraction of what
        // remains and slows near the target. The swing therefore reverses within kTurnDoneAngle
        // instead of waiting for an exact match.
        const platform::Quat r =
            platform::Slerp(self.Rotation(), target, _mode->LookAroundSpeed * Time().PhysicsStep());
        self.SetRotation(r);
        if (AngleBetween(r, right) < kTurnDoneAngle)
            target = left;
        else if (AngleBetween(r, left) < kTurnDoneAngle)
            target = right;
        co_await platform::NextPhysicsStep();
    }
    _lookAround = platform::RoutineHandle();
}

// Snaps the neighbour to whole x and z coordinates and probes at height 1. From (3.2, 0, 5.9) with
// direction (1, 0, 0) the result is (4, 1, 6).
platform::Vec3 EnemyAI::PosToCheck(const platform::Vec3& direction) const {
    const platform::Vec3 p = GetTransform().Position() + direction;
    return {static_cast<float>(platform::RoundToInt(p.x)), 1.0f,
            static_cast<float>(platform::RoundToInt(p.z))};
}

platform::Vec3 EnemyAI::FindViewedZone() {
    static const platform::Vec3 kCandidates[] = {
        {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
    auto& physics = GetScene().Service<platform::PhysicsWorld>();
    platform::Vec3 free[4];
    int count = 0;
    std::vector<platform::Collider*> hits;
    for (const platform::Vec3& d : kCandidates) {
        physics.OverlapSphere(PosToCheck(d), kProbeRadius, _obstaclesLayer, hits);
        // The free directions are packed at the front of the array, so a random index below count
        // always picks a valid one.
        if (hits.empty()) free[count++] = d;
    }
    const platform::Vec3 self = GetTransform().Position();
    if (count == 0) return self;
    if (count == 1) return self + free[0];
    return self + free[platform::Random::Range(0, count)];
}

// The target is taken by value because the routine outlives the call that made it. At speed 4 and
// a step of 0.02 s, each step covers 8% of the remaining angle: 90 degrees becomes 82.8. The speed
// must be above zero for the loop to end.
platform::Routine EnemyAI::RotateTowards(platform::Quat target, float rotationSpeed) {
    platform::Transform& self = GetTransform();
    while (AngleBetween(self.Rotation(), target) > kTurnDoneAngle) {
        self.SetRotation(
            platform::Slerp(self.Rotation(), target, rotationSpeed * Time().PhysicsStep()));
        co_await platform::NextPhysicsStep();
    }
    // Removes the last few degrees that the loop leaves.
    self.SetRotation(target);
}

platform::Routine EnemyAI::RotateToPosition(platform::Vec3 positionToRotate, float rotationSpeed) {
    // The direction is fixed when the routine is created; moving afterwards doesn't change the
    // target.
    const platform::Vec3 d =
        platform::NormalizedOrZero(positionToRotate - GetTransform().Position());
    return RotateTowards(platform::LookRotation(d), rotationSpeed);
}

platform::Routine EnemyAI::RotateInDirection(platform::Vec3 direction, float rotationSpeed) {
    // Keeps _rotateTo set when it ends: the escape search stage turns only once.
    return RotateTowards(platform::LookRotation(direction), rotationSpeed);
}

void EnemyAI::RunningAway() {
    if (!IsTravelling()) RunAway();
}

void EnemyAI::RunAway() {
    // After a failed search the ghost skips _waitingFramesCount calls before searching again. With
    // a count of 3, three calls only count and the fourth searches.
    if (_inCorner && _currentWaitingFrames < _waitingFramesCount) {
        ++_currentWaitingFrames;
        return;
    }
    _currentWaitingFrames = 0;
    if (_pathMover) _pathMover->MovementType = MovementType::Escape;
    // When cornered, GetRandomPoint returns the ghost's own position, so this move leads nowhere
    // and the wait above starts with the next call.
    if (_map) MoveTo(GetRandomPoint(_map->Grid()));
}

}  // namespace game
