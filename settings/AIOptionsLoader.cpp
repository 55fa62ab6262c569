/*
 * Ties the names used in the scene data to the fields of an AIOptions record, with a range or
 * heading for some of them. Shared values come first, then the Calm set, then the Escape set; what
 * happens to each field is up to the visitor.
 */
#include "settings/AIOptionsLoader.h"

namespace game {

using platform::Heading;
using platform::Range;

void DeclareOptionFields(platform::FieldVisitor& v, AIOptions& o) {
    v("_enemyPatrolSpeed", o.EnemyPatrolSpeed, Range{0.1, 2}, Heading{"AI movement settings"});
    v("_enemySearchSpeed", o.EnemySearchSpeed, Range{0.1, 3});
    v("_enemyChaseSpeed", o.EnemyChaseSpeed, Range{0.1, 4});
    v("_enemyEscapeSpeed", o.EnemyEscapeSpeed, Range{0.1, 4});
    v("_enemyAreaToPatrol", o.EnemyAreaToPatrol, Heading{"AI patrol settings"});
    v("_bookPatrolRadius", o.BookPatrolRadius, Range{0, 10});
    // Has no Range, unlike the patrol radius above, so no limits are declared for it here.
    v("_searchRadiusArea", o.SearchRadiusArea, Heading{"AI search area radius"});
    v("_attackRange", o.AttackRange, Range{0.1, 2}, Heading{"AI attack range"});
    // A reference, not a copy, so that the visitor reaches the record itself; the same holds for
    // the escape set below.
    AIModeSettings& c = o.Calm;
    v("_angleOfView", c.AngleOfView, Range{0, 360},
      Heading{"Agressive AI settings", "FOW settings"});
    v("_rangeOfView", c.RangeOfView, Range{0, 10});
    v("_aroundAreaOfView", c.AroundAreaOfView, Range{0, 5});
    v("_timeToCurious", c.TimeToCurious, Heading{"Stages upgrade speed"});
    v("_timeToSearch", c.TimeToSearch);
    v("_timeToChase", c.TimeToChase);
    v("_curiousDuration", c.CuriousDuration, Heading{"Stages degrade speed"});
    v("_searchDuration", c.SearchDuration);
    v("_senseDuration", c.SenseDuration);
    v("_chaseDuration", c.ChaseDuration);
    v("_disableLookingAround", c.DisableLookingAround, Heading{"Look around settings"});
    v("_lookAroundAngle", c.LookAroundAngle);
    v("_lookAroundSpeed", c.LookAroundSpeed, Range{0.2, 5});
    v("_lookAroundDuration", c.LookAroundDuration);
    // The escape stage timers carry names of their own in the scene data, and the runaway
    // switch stands among them.
    AIModeSettings& e = o.Escape;
    v("_angleOfViewEscape", e.AngleOfView, Range{0, 360},
      Heading{"Escaper AI settings", "FOW settings"});
    v("_rangeOfViewEscape", e.RangeOfView, Range{0, 10});
    v("_aroundAreaOfViewEscape", e.AroundAreaOfView, Range{0, 5});
    // Attention, nervous and escape stand for the curious, search and chase stages: a 2 under
    // "_timeToNervous" belongs to Escape.TimeToSearch. The durations below follow the same
    // pairing.
    v("_timeToAttention", e.TimeToCurious, Heading{"Stages upgrade speed"});
    v("_timeToNervous", e.TimeToSearch);
    v("_timeToEscape", e.TimeToChase);
    // Belongs to the whole record, not to the escape set, yet it carries the heading for the
    // durations that follow.
    v("_runawayTillCalm", o.RunawayTillCalm, Heading{"Stages degrade speed"});
    v("_attentionDuration", e.CuriousDuration);
    v("_nervousDuration", e.SearchDuration);
    v("_senseDurationEscape", e.SenseDuration);
    v("_escapeDuration", e.ChaseDuration);
    v("_disableLookingAroundEscape", e.DisableLookingAround, Heading{"Look around settings"});
    v("_lookAroundAngleEscape", e.LookAroundAngle);
    v("_lookAroundSpeedEscape", e.LookAroundSpeed, Range{0.2, 5});
    v("_lookAroundDurationEscape", e.LookAroundDuration);
}

}  // namespace game
