#include "settings/AIOptionsLoader.h"

#include "settings/LevelBand.h"

namespace game {

using platform::Heading;
using platform::Range;

void AIOptionsLoader::DeclareFields(platform::FieldVisitor& v) {
    v("_enemyPatrolSpeed", _enemyPatrolSpeed, Range{0.1, 2}, Heading{"AI movement settings"});
    v("_enemySearchSpeed", _enemySearchSpeed, Range{0.1, 3});
    v("_enemyChaseSpeed", _enemyChaseSpeed, Range{0.1, 4});
    v("_enemyEscapeSpeed", _enemyEscapeSpeed, Range{0.1, 4});
    v("_enemyAreaToPatrol", _enemyAreaToPatrol, Heading{"AI patrol settings"});
    v("_bookPatrolRadius", _bookPatrolRadius, Range{0, 10});
    v("_searchRadiusArea", _searchRadiusArea, Heading{"AI search area radius"});
    v("_attackRange", _attackRange, Range{0.1, 2}, Heading{"AI attack range"});
    v("_angleOfView", _angleOfView, Range{0, 360}, Heading{"Agressive AI settings", "FOW settings"});
    v("_rangeOfView", _rangeOfView, Range{0, 10});
    v("_aroundAreaOfView", _aroundAreaOfView, Range{0, 5});
    v("_timeToCurious", _timeToCurious, Heading{"Stages upgrade speed"});
    v("_timeToSearch", _timeToSearch);
    v("_timeToChase", _timeToChase);
    v("_curiousDuration", _curiousDuration, Heading{"Stages degrade speed"});
    v("_searchDuration", _searchDuration);
    v("_senseDuration", _senseDuration);
    v("_chaseDuration", _chaseDuration);
    v("_disableLookingAround", _disableLookingAround, Heading{"Look around settings"});
    v("_lookAroundAngle", _lookAroundAngle);
    v("_lookAroundSpeed", _lookAroundSpeed, Range{0.2, 5});
    v("_lookAroundDuration", _lookAroundDuration);
    v("_angleOfViewEscape", _angleOfViewEscape, Range{0, 360},
      Heading{"Escaper AI settings", "FOW settings"});
    v("_rangeOfViewEscape", _rangeOfViewEscape, Range{0, 10});
    v("_aroundAreaOfViewEscape", _aroundAreaOfViewEscape, Range{0, 5});
    v("_timeToAttention", _timeToAttention, Heading{"Stages upgrade speed"});
    v("_timeToNervous", _timeToNervous);
    v("_timeToEscape", _timeToEscape);
    v("_runawayTillCalm", _runawayTillCalm, Heading{"Stages degrade speed"});
    v("_attentionDuration", _attentionDuration);
    v("_nervousDuration", _nervousDuration);
    v("_senseDurationEscape", _senseDurationEscape);
    v("_escapeDuration", _escapeDuration);
    v("_disableLookingAroundEscape", _disableLookingAroundEscape, Heading{"Look around settings"});
    v("_lookAroundAngleEscape", _lookAroundAngleEscape);
    v("_lookAroundSpeedEscape", _lookAroundSpeedEscape, Range{0.2, 5});
    v("_lookAroundDurationEscape", _lookAroundDurationEscape);
}

void AIOptionsLoader::OnCreate() {
    ApplyLevelBand(*this);
    AIOptions::EnemyPatrolSpeed = _enemyPatrolSpeed;
    AIOptions::EnemySearchSpeed = _enemySearchSpeed;
    AIOptions::EnemyChaseSpeed = _enemyChaseSpeed;
    AIOptions::EnemyEscapeSpeed = _enemyEscapeSpeed;
    AIOptions::EnemyAreaToPatrol = _enemyAreaToPatrol;
    AIOptions::BookPatrolRadius = _bookPatrolRadius;
    AIOptions::SearchRadiusArea = _searchRadiusArea;
    AIOptions::AttackRange = _attackRange;
    AIOptions::AngleOfView = _angleOfView;
    AIOptions::RangeOfView = _rangeOfView;
    AIOptions::AroundAreaOfView = _aroundAreaOfView;
    AIOptions::TimeToCurious = _timeToCurious;
    AIOptions::TimeToSearch = _timeToSearch;
    AIOptions::TimeToChase = _timeToChase;
    AIOptions::CuriousDuration = _curiousDuration;
    AIOptions::SearchDuration = _searchDuration;
    AIOptions::SenseDuration = _senseDuration;
    AIOptions::ChaseDuration = _chaseDuration;
    AIOptions::DisableLookingAround = _disableLookingAround;
    AIOptions::LookAroundAngle = _lookAroundAngle;
    AIOptions::LookAroundSpeed = _lookAroundSpeed;
    AIOptions::LookAroundDuration = _lookAroundDuration;
    AIOptions::AngleOfViewEscape = _angleOfViewEscape;
    AIOptions::RangeOfViewEscape = _rangeOfViewEscape;
    AIOptions::AroundAreaOfViewEscape = _aroundAreaOfViewEscape;
    AIOptions::TimeToCuriousEscape = _timeToAttention;
    AIOptions::TimeToSearchEscape = _timeToNervous;
    AIOptions::TimeToChaseEscape = _timeToEscape;
    AIOptions::RunawayTillCalm = _runawayTillCalm;
    AIOptions::CuriousDurationEscape = _attentionDuration;
    AIOptions::SearchDurationEscape = _nervousDuration;
    AIOptions::SenseDurationEscape = _senseDurationEscape;
    AIOptions::ChaseDurationEscape = _escapeDuration;
    AIOptions::DisableLookingAroundEscape = _disableLookingAroundEscape;
    AIOptions::LookAroundAngleEscape = _lookAroundAngleEscape;
    AIOptions::LookAroundSpeedEscape = _lookAroundSpeedEscape;
    AIOptions::LookAroundDurationEscape = _lookAroundDurationEscape;
    _loadedOnce = true;
}

}  // namespace game
