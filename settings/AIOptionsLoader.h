#pragma once
// Copies the level's ghost tuning from the scene data into AIOptions in its creation hook.

#include "platform/core/Component.h"
#include "settings/AIOptions.h"

template <>
struct platform::EnumNames<game::PatrolAreaMode> {
    static constexpr const char* values[] = {"Chunk", "Book"};
};

namespace game {

class AIOptionsLoader : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;

    // True once any AIOptionsLoader has filled the record in this process.
    static bool HasLoaded() { return _loadedOnce; }

private:
    static inline bool _loadedOnce = false;

    float _enemyPatrolSpeed = 0;
    float _enemySearchSpeed = 0;
    float _enemyChaseSpeed = 0;
    float _enemyEscapeSpeed = 0;
    PatrolAreaMode _enemyAreaToPatrol = PatrolAreaMode::Chunk;
    int _bookPatrolRadius = 0;
    int _searchRadiusArea = 0;
    float _attackRange = 0;
    float _angleOfView = 0;
    float _rangeOfView = 0;
    float _aroundAreaOfView = 0;
    float _timeToCurious = 0;
    float _timeToSearch = 0;
    float _timeToChase = 0;
    float _curiousDuration = 0;
    float _searchDuration = 0;
    float _senseDuration = 0;
    float _chaseDuration = 0;
    bool _disableLookingAround = false;
    float _lookAroundAngle = 0;
    float _lookAroundSpeed = 0;
    float _lookAroundDuration = 0;
    float _angleOfViewEscape = 0;
    float _rangeOfViewEscape = 0;
    float _aroundAreaOfViewEscape = 0;
    float _timeToAttention = 0;
    float _timeToNervous = 0;
    float _timeToEscape = 0;
    bool _runawayTillCalm = false;
    float _attentionDuration = 0;
    float _nervousDuration = 0;
    float _senseDurationEscape = 0;
    float _escapeDuration = 0;
    bool _disableLookingAroundEscape = false;
    float _lookAroundAngleEscape = 0;
    float _lookAroundSpeedEscape = 0;
    float _lookAroundDurationEscape = 0;
};

}  // namespace game
