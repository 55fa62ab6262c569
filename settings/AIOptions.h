#pragma once
// Tuning record of the ghosts, filled by AIOptionsLoader when a level scene is created and held
// by the scene (scene.Service<AIOptions>()): a reload keeps it, so a level whose data leaves the
// loader out plays with the previous level's values. Every field starts at zero / false.

namespace game {

// Which area a ghost patrols around its guarded book.
enum class PatrolAreaMode : int {
    Chunk = 0,
    Book = 1,
};

// What a ghost sees and how fast its stages change, in one mode: calm until its book is
// destroyed, escaping afterwards. The ghost's brain, view and scent area each refer to the set
// of the mode they are in.
struct AIModeSettings {
    float AngleOfView = 0;       // degrees, opening of the front sector
    float RangeOfView = 0;       // reach of the front sector
    float AroundAreaOfView = 0;  // reach of the rear sector and radius of the scent sphere
    // Stage timers, seconds: time in sight before each stage rises, then calming-down times.
    float TimeToCurious = 0;
    float TimeToSearch = 0;
    float TimeToChase = 0;
    float CuriousDuration = 0;
    float SearchDuration = 0;
    float SenseDuration = 0;  // calming of the search stage while the player is only sensed
    float ChaseDuration = 0;
    bool DisableLookingAround = false;
    float LookAroundAngle = 0;     // degrees to each side
    float LookAroundSpeed = 0;     // turning rate factor, per second
    float LookAroundDuration = 0;  // seconds
};

struct AIOptions {
    float EnemyPatrolSpeed = 0;
    float EnemySearchSpeed = 0;
    float EnemyChaseSpeed = 0;
    float EnemyEscapeSpeed = 0;
    PatrolAreaMode EnemyAreaToPatrol = PatrolAreaMode::Chunk;
    int BookPatrolRadius = 0;  // grid cells
    int SearchRadiusArea = 0;  // grid cells
    float AttackRange = 0;     // world units
    AIModeSettings Calm;
    AIModeSettings Escape;
    // An escaping ghost already running away keeps running in the curious and search stages.
    bool RunawayTillCalm = false;
};

}  // namespace game
