/*
 * Keeps a list of the pool's objects from OnStart on, and on each animation event scans it from
 * the front for one to reuse. A puff's active flag is the sole record of whether it is busy.
 */
#include "effects/DustBySteps.h"

#include "platform/audio/Audio.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace game {

void DustBySteps::DeclareFields(platform::FieldVisitor& v) {
    v("_effectsPool", _effectsPool);
}

void DustBySteps::OnStart() {
    if (!_effectsPool) return;
    for (platform::Transform* child : _effectsPool->Children()) _dustEffects.emplace_back(&child->Object());
}

void DustBySteps::CreateStepEffect() {
    // Each footstep is heard, busy pool or not.
    platform::PlaySound(GetScene(), "step");
    for (const platform::Ref<platform::SceneObject>& puff : _dustEffects) {
        if (!puff || puff->ActiveSelf()) continue;
        platform::Transform& t = puff->GetTransform();
        const platform::Vec3 own = GetTransform().Position();
        // The puff is moved and turned while still inactive, so it never shows at its previous
        // footstep. A unit facing yaw 90 leaves its puff at 270.
        t.SetPosition(platform::Vec3(own.x, t.Position().y, own.z));
        t.SetEulerAngles(platform::Vec3(0.0f, GetTransform().EulerAngles().y + 180.0f, 0.0f));
        puff->SetActive(true);
        return;
    }
}

bool DustBySteps::OnAnimationEvent(std::string_view operation) {
    if (operation != "CreateStepEffect") return false;
    CreateStepEffect();
    return true;
}

}  // namespace game
