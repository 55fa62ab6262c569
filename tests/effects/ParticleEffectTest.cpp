/*
 * Exercises the particle effect through a scene that is stepped by hand, so every expected count
 * follows from rate, burst times and frame lengths. The shared fixture starts out silent, and each
 * case switches on just the fields it examines before calling Play. From there the cases follow a
 * particle from emission through ageing to death, and the effect through stopping, its stop action
 * and being enabled again. The last case sets the same fields from scene data and checks what the
 * loader refuses.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneLoader.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/RegisterRenderAssets.h"

using namespace platform;

namespace {

// An effect that emits nothing until a test asks for it: no rate, no bursts, long-lived
// particles that stand still.
struct EffectFixture {
    // Members are initialised in the order they are declared: the object needs the scene and the
    // effect needs the object, so these three must keep their order.
    Scene scene;
    SceneObject& object = scene.CreateObject("effect");
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    // The effect has to end up stopped as well as empty, since the first case expects five frames
    // at rate 10 to emit nothing before Play. The lifetime of 100 s outlasts the counting cases,
    // so their numbers only grow.
    EffectFixture() {
        effect.playOnEnable = false;
        effect.emissionRate = 0.0f;
        effect.lifetime = {100.0f, 100.0f};
        effect.startSpeed = {0.0f, 0.0f};
        effect.Clear();  // it played on enable, before the fields above were set
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) scene.Frame(dt);
    }
};

}  // namespace

// The counts add up step by step: 10 a second for 1 s gives 10, 50 a second for 0.2 s brings 20,
// and 25 a second for 0.2 s brings 25.
TEST(ParticleEffect, ConstantRateEmitsRateTimesTimeAndARateChangeAppliesFromTheNextFrame) {
    EffectFixture f;
    f.effect.emissionRate = 10.0f;
    f.Frames(5, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 0) << "nothing is emitted before Play";
    f.effect.Play();
    EXPECT_TRUE(f.effect.IsPlaying());
    f.Frames(10, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 10);
    // The new rate must not be applied to time that has already passed; otherwise the count would
    // jump by more than the 10 particles due in the next two frames.
    f.effect.SetEmissionRate(50.0f);
    EXPECT_FLOAT_EQ(f.effect.EmissionRate(), 50.0f);
    f.Frames(2, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 20);
    // Fractions carry over: 2.5 particles a frame make 5 in two frames.
    f.effect.SetEmissionRate(25.0f);
    f.Frames(2, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 25);
    f.effect.Stop();
    EXPECT_FALSE(f.effect.IsPlaying());
    f.Frames(3, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 25) << "stopping ends emission, not the particles";
}

// Looping is left at the effect's default, and the last count depends on it, because it needs a
// second cycle to begin.
TEST(ParticleEffect, BurstsFireOnceAtTheirTimeInEveryCycleAndTheCapHoldsBackTheRest) {
    EffectFixture f;
    f.effect.duration = 1.0f;
    f.effect.burstTimes = {0.0f, 0.5f};
    // Times and counts pair up by index: 5 particles at 0 s and 3 at 0.5 s.
    f.effect.burstCounts = {5.0f, 3.0f};
    f.effect.Play();
    f.Frames(1, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 5);
    f.Frames(3, 0.1f);  // up to 0.4
    EXPECT_EQ(f.effect.ParticleCount(), 5);
    // The clock goes from 0.4 to 0.525, so no frame lands on 0.5 exactly. A burst fires when a
    // frame passes over its time.
    f.Frames(1, 0.125f);  // covers 0.5
    EXPECT_EQ(f.effect.ParticleCount(), 8);
    f.Frames(4, 0.125f);  // to 1.025: the next cycle's burst at 0
    EXPECT_EQ(f.effect.ParticleCount(), 13);

    // A burst of 50 against a cap of 20 fills the effect to the cap and is not dropped as a whole.
    EffectFixture capped;
    capped.effect.maxParticles = 20;
    capped.effect.burstTimes = {0.0f};
    capped.effect.burstCounts = {50.0f};
    capped.effect.Play();
    capped.Frames(1, 0.02f);
    EXPECT_EQ(capped.effect.ParticleCount(), 20);
}

TEST(ParticleEffect, ParticlesDieAtTheirLifetimeAndStopActionSwitchesTheObjectOffAfterTheLast) {
    struct Case {
        const char* name;
        ParticleStopAction action;
        bool loop;
        bool activeAtEnd;
    };
    // The stop action must wait for two things, the end of emission and the death of the last
    // particle. The third row shows that a stop by hand counts as the end of emission too.
    const Case cases[] = {
        {"one cycle, disable", ParticleStopAction::Disable, false, false},
        {"one cycle, no action", ParticleStopAction::None, false, true},
        {"looping, stopped by hand, disable", ParticleStopAction::Disable, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectFixture f;
        f.effect.duration = 0.2f;
        f.effect.loop = c.loop;
        f.effect.stopAction = c.action;
        f.effect.lifetime = {0.5f, 0.5f};
        f.effect.burstTimes = {0.0f};
        f.effect.burstCounts = {3.0f};
        f.effect.Play();
        f.Frames(15, 0.02f);  // 0.3 s: the cycle is over
        // A looping effect does not end by itself, so it is still playing after 0.3 s although a
        // cycle lasts 0.2 s.
        if (c.loop) {
            EXPECT_TRUE(f.effect.IsPlaying());
            f.effect.Stop();
        }
        EXPECT_FALSE(f.effect.IsPlaying());
        EXPECT_TRUE(f.object.ActiveSelf()) << "particles are still alive";
        EXPECT_GT(f.effect.ParticleCount(), 0);
        // The clock reaches 0.9 s. In the looping case the last burst came at 0.2 s with the
        // second cycle, and its particles live until 0.7 s.
        f.Frames(30, 0.02f);  // every particle has died
        EXPECT_EQ(f.effect.ParticleCount(), 0);
        EXPECT_EQ(f.object.ActiveSelf(), c.activeAtEnd);
    }
}

// The particles have no speed, so a change in world position can only come from the object's move
// by 5 along x. Local particles go along with it, world ones do not.
TEST(ParticleEffect, WorldSpaceParticlesStayWhereEmittedAndLocalOnesMoveWithTheObject) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        SCOPED_TRACE(space == ParticleSpace::World ? "world" : "local");
        EffectFixture f;
        f.effect.simulationSpace = space;
        f.effect.burstTimes = {0.0f};
        f.effect.burstCounts = {4.0f};
        f.object.GetTransform().SetPosition({1, 2, 3});
        f.effect.Play();
        f.Frames(1, 0.02f);
        ASSERT_EQ(f.effect.ParticleCount(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_LT(Distance(f.effect.ParticleWorldPosition(i), {1, 2, 3}), 1e-5f);
        f.object.GetTransform().SetPosition({6, 2, 3});
        f.Frames(1, 0.02f);
        const Vec3 expected = space == ParticleSpace::World ? Vec3(1, 2, 3) : Vec3(6, 2, 3);
        for (int i = 0; i < 4; ++i) EXPECT_LT(Distance(f.effect.ParticleWorldPosition(i), expected), 1e-5f);
    }
}

// One particle is followed to the middle of its life, where velocity, size and colour all have
// simple expected values.
TEST(ParticleEffect, GravitySizeAndColourFollowTheParticlesAge) {
    EffectFixture f;
    f.effect.simulationSpace = ParticleSpace::World;
    f.effect.lifetime = {1.0f, 1.0f};
    f.effect.loop = false;
    f.effect.duration = 5.0f;
    f.effect.startSize = {0.2f, 0.2f};
    f.effect.startVelocity = {0, 1, 0};
    f.effect.gravity = {0, -2, 0};
    f.effect.sizeOverLife = {1.0f, 3.0f, 0.0f};
    f.effect.startColour = {1, 0, 0, 1};
    f.effect.endColour = {0, 0, 1, 0};
    f.effect.burstTimes = {0.0f};
    f.effect.burstCounts = {1.0f};
    f.effect.Play();
    // The tiny first frame gets the burst out of the way at an age near zero, so the 50 frames
    // after it bring the age to 0.5.
    f.Frames(1, 0.0001f);  // emitted at age ~0
    ASSERT_EQ(f.effect.ParticleCount(), 1);
    f.Frames(50, 0.01f);  // half its life
    const Particle& p = f.effect.ParticleAt(0);
    EXPECT_NEAR(p.age, 0.5f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-3f);     // 1 - 2 x 0.5
    // Starting at speed 1 under gravity -2, the height after 0.5 s is 1 x 0.5 - 0.5 x 2 x 0.25 =
    // 0.25. The tolerance is wider here because motion is summed in steps of 0.01 s.
    EXPECT_NEAR(p.position.y, 0.25f, 0.02f);    // 0.5 - 0.25
    // The three size keys are spread evenly over the life, so half way through the middle one
    // applies in full.
    EXPECT_NEAR(f.effect.ParticleSize(0), 0.6f, 1e-3f);  // the middle key, 3 x 0.2
    const Vec4 c = f.effect.ParticleColour(0);
    EXPECT_NEAR(c.r, 0.5f, 1e-3f);
    EXPECT_NEAR(c.b, 0.5f, 1e-3f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    // Another 0.51 s takes the age past the lifetime of 1 s.
    f.Frames(51, 0.01f);
    EXPECT_EQ(f.effect.ParticleCount(), 0);
}

TEST(ParticleEffect, PlayingLeavesTheSharedGeneratorAloneAndReplaysTheSameParticles) {
    // Eight raw draws serve as a fingerprint of the shared generator's position.
    auto sharedDraws = [] {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < 8; ++i) out.push_back(Random::NextUInt());
        return out;
    };
    // Speed range and radius are opened up so that the particles really depend on random values;
    // without that, equal runs would prove nothing.
    auto run = [](std::vector<Vec3>& positions) {
        EffectFixture f;
        f.effect.emissionRate = 200.0f;
        f.effect.startSpeed = {0.5f, 2.0f};
        f.effect.shapeRadius = 0.3f;
        f.effect.Play();
        f.Frames(30, 0.02f);
        for (int i = 0; i < f.effect.ParticleCount(); ++i) positions.push_back(f.effect.ParticleWorldPosition(i));
    };
    Random::Seed(7);
    const auto without = sharedDraws();
    // Same seed again, but now an effect plays before the draws. If it took even one value from
    // the shared generator, the sequence would be shifted.
    Random::Seed(7);
    std::vector<Vec3> first;
    run(first);
    EXPECT_EQ(sharedDraws(), without);

    std::vector<Vec3> second;
    run(second);
    ASSERT_FALSE(first.empty());
    // Exact equality is meant: both effects carry the same default seed and take the same steps,
    // so their positions must match to the bit.
    EXPECT_EQ(first, second);
}

// The flag is set after the component was created, so it takes effect only when the object is
// switched off and on.
TEST(ParticleEffect, AnEffectSwitchedOnAgainPlaysAfreshWhenItPlaysOnEnable) {
    EffectFixture f;
    f.effect.playOnEnable = true;
    f.effect.emissionRate = 10.0f;
    f.object.SetActive(false);
    f.object.SetActive(true);
    EXPECT_TRUE(f.effect.IsPlaying());
    f.Frames(10, 0.1f);
    EXPECT_EQ(f.effect.ParticleCount(), 10);
    // The second switch must also drop the 10 particles from before, not only restart the
    // emission.
    f.object.SetActive(false);
    f.object.SetActive(true);
    EXPECT_EQ(f.effect.ParticleCount(), 0);
    EXPECT_TRUE(f.effect.IsPlaying());
}

TEST(ParticleEffect, SceneDataSetsEveryFieldAndRefusesBurstListsOfDifferentLengths) {
    ComponentRegistry registry;
    RegisterRenderAssets(registry);
    const char* good = R"({
      "assets": {"materials": {"Spark": {"colour": [1, 0.8, 0.2, 1], "lit": false}}},
      "objects": [{"id": "fx", "components": [{"type": "ParticleEffect",
        "playOnEnable": false, "loop": false, "duration": 0.5, "maxParticles": 64,
        "emissionRate": 12, "burstTimes": [0, 0.25], "burstCounts": [10, 4],
        "lifetime": [0.2, 0.4], "startSpeed": [1, 2], "startSize": [0.05, 0.1],
        "shapeRadius": 0.2, "startVelocity": [0, 1, 0], "gravity": [0, -3, 0],
        "sizeOverLife": [1, 0], "startColour": [1, 1, 1, 1], "endColour": [1, 0, 0, 0],
        "simulationSpace": "World", "stopAction": "Disable", "material": "Spark", "seed": 9}]}]})";
    Scene scene;
    Faults faults;
    ASSERT_TRUE(SceneLoader(registry).LoadText(good, "fx.json", scene, {}, faults)) << faults.Format();
    auto* e = scene.FindById("fx")->GetComponent<ParticleEffect>();
    ASSERT_NE(e, nullptr);
    // The loader has to set playOnEnable before the component is enabled, or the effect would
    // already be playing here.
    EXPECT_FALSE(e->IsPlaying());
    EXPECT_EQ(e->maxParticles, 64);
    EXPECT_EQ(e->burstCounts, (std::vector<float>{10, 4}));
    EXPECT_EQ(e->lifetime, Vec2(0.2f, 0.4f));
    EXPECT_EQ(e->simulationSpace, ParticleSpace::World);
    EXPECT_EQ(e->stopAction, ParticleStopAction::Disable);
    ASSERT_NE(e->GetMaterial(), nullptr);
    // The green value 0.8 belongs to Spark, which shows that the material name was resolved
    // against the assets block of the same text.
    EXPECT_FLOAT_EQ(e->GetMaterial()->colour.g, 0.8f);
    // The material can be swapped at run time, as a death effect taking its unit's colour.
    auto red = std::make_shared<Material>();
    red->colour = {1, 0, 0, 1};
    e->SetMaterial(red, "Red");
    EXPECT_EQ(e->GetMaterial(), red.get());
    EXPECT_EQ(e->MaterialAsset().Name(), "Red");

    // Two faults are planted: two burst times against one count, and a lifetime range whose
    // minimum 0.5 exceeds its maximum 0.1. Both must be reported from a single load, so checking
    // cannot stop at the first.
    const char* bad = R"({"objects": [{"id": "fx", "components": [{"type": "ParticleEffect",
        "burstTimes": [0, 0.25], "burstCounts": [10], "lifetime": [0.5, 0.1]}]}]})";
    Scene other;
    Faults refused;
    EXPECT_FALSE(SceneLoader(registry).LoadText(bad, "fx.json", other, {}, refused));
    const std::string text = refused.Format();
    EXPECT_NE(text.find("burstCounts"), std::string::npos) << text;
    EXPECT_NE(text.find("lifetime"), std::string::npos) << text;
}
