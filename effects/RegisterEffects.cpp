/*
 * Ties component classes to the names that scene data uses for them, then adds an animator
 * requirement and the report section to the same registry.
 */
#include "effects/RegisterEffects.h"
#include "effects/EffectsReport.h"
#include "platform/animation/AnimatorUse.h"

#include "effects/AttacherToUnit.h"
#include "effects/AttentionMarks.h"
#include "effects/BezierPath.h"
#include "effects/CameraFollowScript.h"
#include "effects/DustBySteps.h"
#include "effects/GameFeedback.h"
#include "effects/IdleRotater.h"
#include "effects/RotaterToCamera.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterEffects(platform::ComponentRegistry& registry) {
    // The string is the lookup key, independent of the C++ name, so renaming a class must leave it
    // unchanged for existing data to load.
    registry.Register<CameraFollowScript>("CameraFollowScript");
    registry.Register<IdleRotater>("IdleRotater");
    registry.Register<DustBySteps>("DustBySteps");
    registry.Register<BezierPath>("BezierPath");
    registry.Register<RotaterToCamera>("RotaterToCamera");
    registry.Register<AttacherToUnit>("AttacherToUnit");
    registry.Register<AttentionMarks>("AttentionMarks");
    registry.Register<GameFeedback>("GameFeedback");
    // Uses the same type and name as the registration above; the two have to change together.
    platform::RequireAnimatorParameters<AttentionMarks>(registry, "AttentionMarks");
    // What the level report says about this folder's components.
    AddEffectsReport(registry);
}

}  // namespace game
