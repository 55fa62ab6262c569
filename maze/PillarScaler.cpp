/*
 * Draws a height for each direct child that has a Pillar component and writes it as the child's y
 * scale, then shifts the child to match.
 */
#include "maze/PillarScaler.h"

#include "maze/Pillar.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace game {

namespace {
constexpr float kTallPillarLimit = 25.0f;   // heights above this become kTallPillarHeight
constexpr float kTallPillarHeight = 50.0f;
}  // namespace

void PillarScaler::OnStart() {
    for (platform::Transform* child : GetTransform().Children()) {
        if (Pillar* pillar = child->Object().GetComponent<Pillar>()) RandomizePillarScale(*pillar);
    }
}

void PillarScaler::RandomizePillarScale(Pillar& pillar) {
    platform::Transform& t = pillar.GetTransform();
    const float old = t.LocalScale().y;
    float h = platform::Random::Range(pillar.MinHeight(), pillar.MaxHeight());
    if (h > kTallPillarLimit) h = kTallPillarHeight;
    platform::Vec3 scale = t.LocalScale();
    scale.y = h;
    t.SetLocalScale(scale);
    // Half the height change goes into the position: growing from 2 to 6 moves the middle up by 2.
    t.SetLocalPosition(t.LocalPosition() + platform::Vec3(0.0f, (h - old) * 0.5f, 0.0f));
}

}  // namespace game
