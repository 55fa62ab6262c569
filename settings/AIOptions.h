#pragma once
// Tuning record of the ghosts, filled by AIOptionsLoader when a level scene is created.
// Every field is process-wide and starts at zero / false; IsPaused is the run-time pause flag
// and is set by the pause screen only.

namespace game {

// Which area a ghost patrols around its guarded book.
enum class PatrolAreaMode : int {
    Chunk = 0,
    Book = 1,
};

struct AIOptions {
    static inline float EnemyPatrolSpeed = 0;
    static inline float EnemySearchSpeed = 0;
    static inline float EnemyChaseSpeed = 0;
    static inline float EnemyEscapeSpeed = 0;
    static inline PatrolAreaMode EnemyAreaToPatrol = PatrolAreaMode::Chunk;
    static inline int BookPatrolRadius = 0;
    static inline int SearchRadiusArea = 0;
    static inline float AttackRange = 0;
    static inline float AngleOfView = 0;
    static inline float RangeOfView = 0;
    static inline float AroundAreaOfView = 0;
    static inline float AngleOfViewEscape = 0;
    static inline float RangeOfViewEscape = 0;
    static inline float AroundAreaOfViewEscape = 0;
    static inline float TimeToCurious = 0;
    static inline float TimeToSearch = 0;
    static inline float TimeToChase = 0;
    static inline float CuriousDuration = 0;
    static inline float SearchDuration = 0;
    static inline float SenseDuration = 0;
    static inline float ChaseDuration = 0;
    static inline bool DisableLookingAround = false;
    static inline float LookAroundAngle = 0;
    static inline float LookAroundSpeed = 0;
    static inline float LookAroundDuration = 0;
    static inline float TimeToCuriousEscape = 0;
    static inline float TimeToSearchEscape = 0;
    static inline float TimeToChaseEscape = 0;
    static inline float CuriousDurationEscape = 0;
    static inline float SearchDurationEscape = 0;
    static inline float SenseDurationEscape = 0;
    static inline float ChaseDurationEscape = 0;
    static inline bool DisableLookingAroundEscape = false;
    static inline float LookAroundAngleEscape = 0;
    static inline float LookAroundSpeedEscape = 0;
    static inline float LookAroundDurationEscape = 0;
    static inline bool RunawayTillCalm = false;
    static inline bool IsPaused = false;
};

}  // namespace game
