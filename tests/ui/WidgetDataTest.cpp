// Widgets as level designers write them: a scene file with a canvas, widgets, sprites and an
// animation that slides and fades a panel.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetGroup.h"
#include "platform/ui/WidgetRect.h"

namespace {

using platform::Vec2;

constexpr const char* kScreens = R"({
  "assets": {
    "sprites": {
      "panel": {"shape": "roundedRect", "size": [48, 48], "radius": 12, "border": [12, 12, 12, 12]},
      "book": {"file": "ui/book.png"}
    },
    "animationControllers": {
      "slide": {
        "parameters": [{"name": "Appear", "type": "trigger"}],
        "states": [
          {"name": "Hidden", "length": 1,
           "tracks": [{"property": "anchoredPosition", "keys": [{"time": 0, "value": [0, -600]}]},
                      {"property": "alpha", "keys": [{"time": 0, "value": [0]}]}]},
          {"name": "Shown", "length": 1,
           "tracks": [{"property": "anchoredPosition",
                       "keys": [{"time": 0, "value": [0, -600]}, {"time": 0.5, "value": [0, 0]}]},
                      {"property": "alpha", "keys": [{"time": 0, "value": [0]}, {"time": 0.5, "value": [1]}]}]}
        ],
        "transitions": [{"from": "Hidden", "to": "Shown", "conditions": [{"parameter": "Appear"}]}]
      }
    }
  },
  "objects": [
    {"id": "canvas", "components": [{"type": "Canvas", "scaleMode": "Blend", "blend": 1}],
     "children": [
       {"id": "panel",
        "components": [
          {"type": "WidgetRect", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [400, 300]},
          {"type": "Image", "sprite": "panel", "colour": [0.2, 0.3, 0.8, 1]},
          {"type": "WidgetGroup"},
          {"type": "Animator", "controller": "slide"}],
        "children": [
          {"id": "title", "components": [
            {"type": "WidgetRect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 80]},
            {"type": "Text", "text": "VICTORY", "fontSize": 48, "bold": true, "verticalAlignment": "Top"}]},
          {"id": "icon", "components": [
            {"type": "WidgetRect", "size": [64, 64]},
            {"type": "Image", "sprite": "book", "raycastTarget": false},
            {"type": "Button", "interactable": false}]}
        ]}
     ]}
  ]
})";

// Loads a scene text in its constructor and keeps the outcome, faults included, for the test to
// inspect. Check ok before reading objects, because a refused text leaves none in the scene.
struct Loaded {
    platform::ComponentRegistry registry;
    platform::Scene scene;
    platform::Faults faults;
    bool ok = false;

    explicit Loaded(const std::string& text) {
        // The loader gets its component types from the registry, so both registrations must come
        // before the load. RegisterUi also takes the data folder that holds the book sprite's
        // file.
        platform::RegisterAnimation(registry);
        platform::RegisterUi(registry, HS_DATA_DIR);
        // At this size one canvas unit is one pixel, so screen positions can be compared directly
        // with the numbers in the scene text.
        scene.Service<platform::Pointer>().SetScreenSize(540, 960);
        platform::SceneLoader loader(registry);
        ok = loader.LoadText(text, "screens.json", scene, {}, faults);
    }
    // The id must exist and its object must have a T, since neither pointer is checked before use.
    template <class T>
    T& Get(const char* id) {
        return *scene.FindById(id)->GetComponent<T>();
    }
};

TEST(WidgetData, WidgetsAndSpritesLoadFromTheSceneFile) {
    Loaded level(kScreens);
    ASSERT_TRUE(level.ok) << level.faults.Format();
    auto& canvas = level.Get<platform::Canvas>("canvas");
    EXPECT_EQ(canvas.scaleMode, platform::CanvasScaleMode::Blend);
    auto& panel = level.Get<platform::Image>("panel");
    ASSERT_TRUE(panel.sprite);
    EXPECT_EQ(panel.sprite->width, 48);
    EXPECT_EQ(panel.sprite->border.x, 12.0f);
    auto& title = level.Get<platform::Text>("title");
    EXPECT_EQ(title.text, "VICTORY");
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.verticalAlignment, platform::TextVertical::Top);
    // The anchors span the panel's full width, so the width is 400 plus a size of 0; vertically
    // they meet at one edge, so the height is the size itself, 80.
    EXPECT_EQ(level.Get<platform::WidgetRect>("title").RectSize(), Vec2(400, 80));
    EXPECT_FALSE(level.Get<platform::Image>("icon").raycastTarget);
    EXPECT_FALSE(level.Get<platform::Button>("icon").interactable);
    EXPECT_EQ(level.Get<platform::Image>("icon").sprite->width, 32);
}

TEST(WidgetData, AnAnimationSlidesAndFadesAWidgetWithEverythingOnIt) {
    Loaded level(kScreens);
    ASSERT_TRUE(level.ok) << level.faults.Format();
    auto& rect = level.Get<platform::WidgetRect>("panel");
    auto& group = level.Get<platform::WidgetGroup>("panel");
    auto& image = level.Get<platform::Image>("panel");
    auto& title = level.Get<platform::Text>("title");
    level.scene.Frame(0.1f);
    EXPECT_EQ(rect.anchoredPosition, Vec2(0, -600));
    EXPECT_EQ(platform::GroupAlpha(title), 0.0f);
    // The centre is at 480 - 600 = -120 pixels.
    EXPECT_LT(rect.ScreenRect().Centre().y, 0.0f) << "below the screen";

    level.Get<platform::Animator>("panel").SetTrigger("Appear");
    // The trigger takes effect within this frame and the whole step counts towards Shown: 0.25 of
    // 0.5 seconds is halfway, giving y = -300 and alpha 0.5.
    level.scene.Frame(0.25f);
    EXPECT_NEAR(rect.anchoredPosition.y, -300.0f, 1e-3f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(platform::GroupAlpha(title), 0.5f, 1e-4f);
    EXPECT_EQ(image.colour, platform::Vec4(0.2f, 0.3f, 0.8f, 1.0f)) << "the group fades, not the image itself";
    // Shown is now at 0.75 seconds, past its last keys at 0.5 but before its length of 1, so the
    // final values hold exactly.
    level.scene.Frame(0.5f);
    EXPECT_EQ(rect.anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(platform::GroupAlpha(image), 1.0f);
    EXPECT_NEAR(rect.ScreenRect().Centre().y, 480.0f, 1e-3f);

    // Groups inside groups multiply; a disabled group counts for nothing.
    auto& inner = level.scene.FindById("title")->AddComponent<platform::WidgetGroup>();
    inner.alpha = 0.5f;
    // No frame runs from here on, so the animator cannot write over this alpha. The title gets 0.5
    // * 0.5 = 0.25, then the inner 0.5 alone once the outer group is disabled.
    group.alpha = 0.5f;
    EXPECT_EQ(platform::GroupAlpha(title), 0.25f);
    group.SetEnabled(false);
    EXPECT_EQ(platform::GroupAlpha(title), 0.5f);
}

TEST(WidgetData, AnAlphaTrackFadesAnImageOfItsOwn) {
    std::string text = kScreens;
    const std::string groupLine = R"({"type": "WidgetGroup"},)";
    // With the group gone, the panel's alpha track acts on the image instead. If the text were not
    // found, find would return npos and erase would throw, so an edit to the scene cannot quietly
    // turn this into a test of the group.
    text.erase(text.find(groupLine), groupLine.size());
    Loaded level(text);
    ASSERT_TRUE(level.ok) << level.faults.Format();
    auto& image = level.Get<platform::Image>("panel");
    level.Get<platform::Animator>("panel").SetTrigger("Appear");
    level.scene.Frame(0.25f);
    EXPECT_NEAR(image.colour.a, 0.5f, 1e-4f);
    EXPECT_EQ(image.colour.b, 0.8f) << "alpha tracks leave the colour";
}

TEST(WidgetData, WidgetTrackValuesOfTheWrongSizeAreFaults) {
    std::string text = kScreens;
    const std::string good = R"("keys": [{"time": 0, "value": [0, -600]}]})";
    // This matches the Hidden track, which closes right after its single key; the Shown track
    // begins with the same value but goes on to a second key.
    text.replace(text.find(good), good.size(), R"("keys": [{"time": 0, "value": [0, -600, 0]}]})");
    const std::string alpha = R"({"time": 0.5, "value": [1]})";
    // Both mistakes go into one text to show that loading continues past the first fault and
    // reports each under its own path. The expected length follows the property: 2 numbers for a
    // position, 1 for an alpha.
    text.replace(text.find(alpha), alpha.size(), R"({"time": 0.5, "value": [1, 1]})");
    Loaded level(text);
    EXPECT_FALSE(level.ok);
    const std::string report = level.faults.Format();
    EXPECT_NE(report.find("states/0/tracks/0/keys/0/value: value = [0,-600,0]: an array of 2 numbers"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("states/1/tracks/1/keys/1/value: value = [1,1]: an array of 1 number"),
              std::string::npos)
        << report;
    EXPECT_EQ(level.scene.RootObjects().size(), 0u) << "a refused file builds nothing";
}

TEST(WidgetData, SizesTheLayoutDividesByMustBePositive) {
    // One zero among the two numbers is enough for a fault. These objects have no ids, so the
    // paths find them by index: the Text is component 1 of child 0.
    Loaded level(R"({"objects": [{"components": [
        {"type": "Canvas", "referenceResolution": [540, 0], "scaleFactor": -1}],
       "children": [{"components": [{"type": "WidgetRect"}, {"type": "Text", "fontSize": 0}]}]}]})");
    EXPECT_FALSE(level.ok);
    ASSERT_EQ(level.faults.Count(), 3u) << level.faults.Format();
    const std::string report = level.faults.Format();
    EXPECT_NE(
        report.find(
            "/objects/0/components/0/referenceResolution: referenceResolution = [540,0]: 2 numbers > 0"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("scaleFactor"), std::string::npos);
    EXPECT_NE(report.find("/objects/0/children/0/components/1/fontSize"), std::string::npos) << report;
}

}  // namespace
