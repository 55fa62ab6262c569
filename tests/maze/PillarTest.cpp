// Pillar decor: one arrangement switched on, heights drawn per pillar.
#include <gtest/gtest.h>

#include <set>

#include "maze/MazeFixture.h"
#include "maze/Pillar.h"
#include "maze/PillarScaler.h"
#include "maze/PillarsTemplateManager.h"

namespace {


// Builds a pillar under the given parent with its height bounds set. The y scale is the height,
// and the returned transform belongs to the scene, so it is valid only while that scene lives.
platform::Transform& AddPillar(platform::Scene& scene, platform::SceneObject& parent, float lo,
                               float hi, platform::Vec3 position, float startHeight) {
    platform::SceneObject& o = scene.CreateObject("Pillar", &parent.GetTransform());
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalScale({0.5f, startHeight, 0.5f});
    testing_support::FieldSetter().Float("_minHeight", lo).Float("_maxHeight", hi).ApplyTo(
        o.AddComponent<game::Pillar>());
    return o.GetTransform();
}

TEST(PillarScaler, GivesEachPillarAHeightInItsBoundsAndKeepsItsFoot) {
    struct Case {
        const char* name;
        float lo, hi, expected;
    };
    // Each pair of bounds leaves one possible result whatever is drawn. Any value from 26 to 30
    // lies above 25 and so ends at 50, while 25 itself pins the edge of that rule.
    const Case cases[] = {
        {"equal bounds", 3, 3, 3},
        {"exactly 25 stays", 25, 25, 25},
        {"above 25 becomes 50", 26, 30, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Scene scene;
        platform::Random::Seed(3);
        platform::SceneObject& group = scene.CreateObject("Group");
        // The group stays inactive until its pillars, their bounds and the scaler are all in
        // place, so scaling works on a complete set.
        group.SetActive(false);
        platform::Transform& a = AddPillar(scene, group, c.lo, c.hi, {1, 1, 0}, 2);
        platform::Transform& b = AddPillar(scene, group, c.lo, c.hi, {2, 0.5f, 0}, 1);
        group.AddComponent<game::PillarScaler>();
        group.SetActive(true);
        scene.Frame(0.0f);
        EXPECT_FLOAT_EQ(a.LocalScale().y, c.expected);
        // The position is the pillar's middle, so it moves by half the change in height. Growing
        // from 2 to 25 lifts it from 1 to 12.5, and the foot stays at 12.5 - 12.5 = 0.
        EXPECT_FLOAT_EQ(a.LocalPosition().y, 1 + (c.expected - 2) * 0.5f);
        EXPECT_FLOAT_EQ(a.LocalScale().x, 0.5f);
        EXPECT_FLOAT_EQ(b.LocalScale().y, c.expected);
        EXPECT_FLOAT_EQ(b.LocalPosition().y, 0.5f + (c.expected - 1) * 0.5f);
    }
}

TEST(PillarScaler, DrawsOneHeightPerPillarInChildOrder) {
    platform::Scene scene;
    platform::SceneObject& group = scene.CreateObject("Group");
    group.SetActive(false);
    platform::Transform& a = AddPillar(scene, group, 1, 9, {}, 1);
    platform::Transform& b = AddPillar(scene, group, 1, 9, {}, 1);
    group.AddComponent<game::PillarScaler>();
    // The two expected heights are drawn first, then the same seed is set again so the scaler
    // meets the same sequence. The bounds 1 to 9 stay below 25, so the drawn values are used
    // unchanged.
    platform::Random::Seed(12);
    const float first = platform::Random::Range(1.0f, 9.0f);
    const float second = platform::Random::Range(1.0f, 9.0f);
    platform::Random::Seed(12);
    group.SetActive(true);
    scene.Frame(0.0f);
    EXPECT_FLOAT_EQ(a.LocalScale().y, first);
    EXPECT_FLOAT_EQ(b.LocalScale().y, second);
}

TEST(PillarsTemplateManager, SwitchesOnExactlyOneArrangementTheSameForTheSameSeed) {
    auto chosen = [](int seed) {
        platform::Scene scene;
        platform::SceneObject& first = scene.CreateObject("First");
        platform::SceneObject& second = scene.CreateObject("Second");
        first.SetActive(false);
        second.SetActive(false);
        auto& manager = scene.CreateObject("Manager").AddComponent<game::PillarsTemplateManager>();
        testing_support::FieldSetter().RefList("_templates", {&first, &second}).ApplyTo(manager);
        // Seeded after the objects are wired up and right before the frame that makes the choice,
        // so the seed alone decides it.
        platform::Random::Seed(seed);
        scene.Frame(0.0f);
        // Two unequal flags mean exactly one is on; both on or both off would fail.
        EXPECT_NE(first.ActiveSelf(), second.ActiveSelf());
        return first.ActiveSelf() ? 0 : 1;
    };
    std::set<int> seen;
    for (int seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const int k = chosen(seed);
        // The second call builds a fresh scene, so agreement cannot come from leftover state.
        EXPECT_EQ(k, chosen(seed));
        seen.insert(k);
    }
    // Without this, a manager that picked the same arrangement for every seed would pass the
    // checks above.
    EXPECT_EQ(seen.size(), 2u) << "both arrangements occur over a dozen levels";
}

}  // namespace
