// The level label, the tutorial hint, the pressed look of a button and the analytics start-up.
#include <gtest/gtest.h>

#include "platform/analytics/Analytics.h"
#include "screens/AnalyticsStarter.h"
#include "screens/ButtonClickEffect.h"
#include "screens/LevelNumber.h"
#include "screens/TutorialUI.h"
#include "ScreensFixture.h"

namespace {

using namespace screenstest;

// Runs four small screen components in scenes of their own and checks what they leave in their
// widgets or in a scene service. Each test adds the component, steps a frame so that it can start,
// and only then gives input or reads a result. The tests share the static SavePrefs::SeedNumber,
// which the label test sets before its first frame.
TEST(LevelNumber, ShowsTheWordLevelAndTheNumberBeingPlayed) {
    game::SavePrefs::SeedNumber = 7;
    platform::Scene scene;
    SceneObject& o = scene.CreateObject("Label");
    auto& text = o.AddComponent<platform::Text>();
    o.AddComponent<game::LevelNumber>();
    scene.Frame(kStep);
    EXPECT_EQ(text.text, "LEVEL 7");
}

TEST(TutorialUI, TwoQuickPressesStartOneDisappearanceThatEndsWithTheHintHidden) {
    platform::Scene scene;
    auto& pointer = scene.Service<platform::Pointer>();
    SceneObject& hint = scene.CreateObject("Hint");
    hint.AddComponent<platform::Animator>().controller.Assign("screen", ScreenController());
    auto& tutorial = hint.AddComponent<game::TutorialUI>();
    scene.Frame(kStep);
    // Down and up both arrive between two frames, and the press must still count in the next one.
    pointer.FeedDown({10, 10});
    pointer.FeedUp();
    scene.Frame(kStep);
    // The hint stops being active in the frame of the press, while its object stays on until the
    // routine ends.
    EXPECT_FALSE(tutorial.IsActive());
    pointer.FeedDown({500, 900});
    scene.Frame(kStep);
    // A count of one shows that the second press, made during the disappearance, started no second
    // routine.
    EXPECT_EQ(scene.RunningRoutineCount(), 1u);
    // The cast drops the fraction and the extra frame makes up for it: a length of 2.5 steps gives
    // 3 frames.
    for (int i = 0; i < static_cast<int>(kDisappearLength / kStep) + 1; ++i) scene.Frame(kStep);
    EXPECT_FALSE(hint.ActiveSelf());
}

TEST(ButtonClickEffect, APressSinksAndSwapsTheSpriteAndTheReleaseRestoresBothExactly) {
    ScreensScene s;
    auto clicked = platform::MakeShapeSprite({});
    auto normal = platform::MakeShapeSprite({});
    // These fractions have no exact float form, so taking 4.5 off and adding it back could miss
    // the start by a rounding step. The exact comparisons over three presses would show such a
    // drift.
    SceneObject& button = s.Button("Button", *s.canvas, {13.3f, 7.1f});
    auto& image = *button.GetComponent<platform::Image>();
    image.sprite.Assign("normal", normal);
    auto& effect = button.AddComponent<game::ButtonClickEffect>();
    struct ClickedSprite : platform::FieldVisitor {
        std::shared_ptr<platform::Sprite> sprite;
        // Fills whatever asset reference is declared, without looking at its name.
        void Visit(const platform::FieldInfo&, platform::AssetRefBase& v) override { v.Assign("clicked", sprite); }
        void Visit(const platform::FieldInfo&, bool&) override {}
        void Visit(const platform::FieldInfo&, int&) override {}
        void Visit(const platform::FieldInfo&, float&) override {}
        void Visit(const platform::FieldInfo&, std::string&) override {}
        void Visit(const platform::FieldInfo&, Vec2&) override {}
        void Visit(const platform::FieldInfo&, platform::Vec3&) override {}
        void Visit(const platform::FieldInfo&, platform::Vec4&) override {}
        void Visit(const platform::FieldInfo&, std::vector<float>&) override {}
        void Visit(const platform::FieldInfo&, std::vector<platform::Vec3>&) override {}
        void Visit(const platform::FieldInfo&, platform::LayerMask&) override {}
        void Visit(const platform::FieldInfo&, platform::RefBase&) override {}
        void Visit(const platform::FieldInfo&, platform::RefListBase&) override {}
        void VisitEnum(const platform::FieldInfo&, int&) override {}
    } setter;
    setter.sprite = clicked;
    effect.DeclareFields(setter);
    s.scene.Frame(kStep);
    auto* rect = button.GetComponent<platform::WidgetRect>();
    const Vec2 rest = rect->anchoredPosition;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        s.Press(button);
        EXPECT_EQ(rect->anchoredPosition, Vec2(rest.x, rest.y - 4.5f));
        EXPECT_EQ(image.sprite.Get(), clicked.get());
        s.Release();  // released off the sunk widget's centre: it still gets the release
        EXPECT_EQ(rect->anchoredPosition, rest);
        EXPECT_EQ(image.sprite.Get(), normal.get());
    }
}

TEST(AnalyticsStarter, EveryLoadAddsAStarterThatSurvivesReloadsAndAsksOnce) {
    platform::Scene scene;
    auto load = [](platform::Scene& sc) { sc.CreateObject("Analytics").AddComponent<game::AnalyticsStarter>(); };
    scene.SetReloader(load);
    load(scene);
    scene.Frame(kStep);
    EXPECT_EQ(scene.Service<platform::Analytics>().InitialiseRequests(), 1);
    // Each reload adds one starter that asks once: 1 + 2 = 3 requests. If the survivors asked
    // again, the reloads would add 2 and 3 and the total would be 6.
    for (int i = 0; i < 2; ++i) {
        scene.RequestReload();
        scene.Frame(kStep);
        scene.Frame(kStep);
    }
    EXPECT_EQ(scene.Service<platform::Analytics>().InitialiseRequests(), 3);
    EXPECT_EQ(scene.FindComponents<game::AnalyticsStarter>().size(), 3u);
}

}  // namespace
