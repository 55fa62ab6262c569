#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerTaker.h"

namespace {

using platform::PointerEventData;
using platform::Vec2;
using uitest::UiScene;

// Takes the pointer events it is told to and writes "name:Kind" for each into a shared log.
class Probe : public platform::Component, public platform::PointerTaker {
public:
    std::string name;
    unsigned takes = 0;
    std::vector<std::string>* log = nullptr;
    std::vector<PointerEventData> drags;

    unsigned TakenPointerEvents() const override { return takes; }
    void OnPointerDown(const PointerEventData&) override { Write("Down"); }
    void OnPointerUp(const PointerEventData&) override { Write("Up"); }
    void OnPointerClick(const PointerEventData&) override { Write("Click"); }
    void OnDrag(const PointerEventData& d) override {
        Write("Drag");
        drags.push_back(d);
    }
    void OnEndDrag(const PointerEventData&) override { Write("EndDrag"); }

private:
    void Write(const char* kind) { log->push_back(name + ":" + kind); }
};

constexpr unsigned kAll = platform::PointerDown | platform::PointerUp | platform::PointerClick |
                          platform::PointerDrag | platform::PointerEndDrag;

struct RoutingScene : UiScene {
    std::vector<std::string> log;

    Probe& ProbeOn(platform::SceneObject& object, const char* name, unsigned takes = kAll) {
        auto& probe = object.AddComponent<Probe>();
        probe.name = name;
        probe.takes = takes;
        probe.log = &log;
        return probe;
    }
    // One frame with the pointer fed as given (the game time step does not matter here).
    void Down(Vec2 p) {
        Pointer().FeedDown(p);
        scene.Frame(0.02f);
    }
    void Move(Vec2 p) {
        Pointer().FeedMove(p);
        scene.Frame(0.02f);
    }
    void Up() {
        Pointer().FeedUp();
        scene.Frame(0.02f);
    }
};

using Log = std::vector<std::string>;

TEST(PointerRouting, ThePressGoesToTheTopmostTakingWidgetAndPassesNonTargetImages) {
    RoutingScene ui;
    auto& back = ui.ImageAt("back", {0, 0}, {300, 300});
    auto& front = ui.ImageAt("front", {50, 0}, {100, 100});  // later in scene order: on top
    auto& glass = ui.ImageAt("glass", {0, 0}, {400, 400});   // on top of both, not a target
    glass.raycastTarget = false;
    ui.ProbeOn(back.Object(), "back");
    ui.ProbeOn(front.Object(), "front");
    ui.ProbeOn(glass.Object(), "glass");

    ui.Down({270 + 50, 480});
    ui.Up();
    ui.Down({270 - 100, 480});
    ui.Up();
    ui.Down({270 + 190, 480});  // over the glass only
    ui.Up();
    EXPECT_EQ(ui.log, (Log{"front:Down", "front:Up", "front:Click", "back:Down", "back:Up", "back:Click"}));
}

TEST(PointerRouting, EventsRiseToTheFirstParentThatTakesThem) {
    RoutingScene ui;
    auto& panel = ui.ImageAt("panel", {0, 0}, {300, 300});
    auto& icon = ui.ImageAt("icon", {0, 0}, {50, 50}, &panel.Object());
    ui.ProbeOn(panel.Object(), "panel", platform::PointerClick);
    ui.ProbeOn(icon.Object(), "icon", platform::PointerDown | platform::PointerUp);
    auto& sleeping = ui.ProbeOn(icon.Object(), "disabled icon", kAll);
    sleeping.SetEnabled(false);

    ui.Down({270, 480});
    ui.Up();
    EXPECT_EQ(ui.log, (Log{"icon:Down", "icon:Up", "panel:Click"}));

    // Inactive widgets are neither hit nor passed: the press finds the panel itself.
    ui.log.clear();
    icon.Object().SetActive(false);
    ui.Down({270, 480});
    ui.Up();
    EXPECT_EQ(ui.log, (Log{"panel:Click"}));
}

TEST(PointerRouting, AClickNeedsTheReleaseOverThePressedWidget) {
    RoutingScene ui;
    auto& a = ui.ImageAt("a", {-100, 0}, {100, 100});
    auto& b = ui.ImageAt("b", {100, 0}, {100, 100});
    ui.ProbeOn(a.Object(), "a", platform::PointerDown | platform::PointerUp | platform::PointerClick);
    ui.ProbeOn(b.Object(), "b", platform::PointerDown | platform::PointerUp | platform::PointerClick);

    // Pressed on a, released on b: a gets its release (the same widget as the press), nobody a click.
    ui.Down({170, 480});
    ui.Move({370, 480});
    ui.Up();
    // Pressed on a, wandered off and back: still a click.
    ui.Down({170, 480});
    ui.Move({270, 700});
    ui.Move({175, 485});
    ui.Up();
    // A press and release inside one frame is a click too.
    ui.Pointer().FeedDown({370, 480});
    ui.Pointer().FeedUp();
    ui.scene.Frame(0.02f);
    EXPECT_EQ(ui.log, (Log{"a:Down", "a:Up", "a:Down", "a:Up", "a:Click", "b:Down", "b:Up", "b:Click"}));
}

TEST(PointerRouting, DragStartsPastTheThresholdAndEndsAtTheRelease) {
    RoutingScene ui;
    auto& pad = ui.ImageAt("pad", {0, 0}, {200, 200});
    auto& probe = ui.ProbeOn(pad.Object(), "pad",
                             platform::PointerDrag | platform::PointerEndDrag | platform::PointerUp);

    ui.Down({270, 480});
    ui.Move({275, 480});  // inside the threshold: no drag yet
    ui.Move({300, 480});
    ui.Move({600, 900});  // outside the widget: the drag goes on
    ui.Up();
    EXPECT_EQ(ui.log, (Log{"pad:Drag", "pad:Drag", "pad:Up", "pad:EndDrag"}));
    ASSERT_EQ(probe.drags.size(), 2u);
    EXPECT_EQ(probe.drags[0].pressPosition, Vec2(270, 480));
    EXPECT_EQ(probe.drags[0].position, Vec2(300, 480));
    EXPECT_EQ(probe.drags[0].delta, Vec2(25, 0));
    EXPECT_EQ(probe.drags[1].delta, Vec2(300, 420));

    // A press that never moves past the threshold ends without a drag.
    ui.log.clear();
    ui.Down({270, 480});
    ui.Move({278, 480});
    ui.Up();
    EXPECT_EQ(ui.log, (Log{"pad:Up"}));
}

TEST(PointerRouting, TargetsGoneBeforeTheReleaseReceiveNothing) {
    RoutingScene ui;
    auto& a = ui.ImageAt("a", {0, 0}, {100, 100});
    ui.ProbeOn(a.Object(), "a");
    ui.Down({270, 480});
    ui.Move({300, 480});
    ui.scene.Destroy(a.Object());
    ui.Move({320, 480});
    ui.Up();
    EXPECT_EQ(ui.log, (Log{"a:Down", "a:Drag"}));

    // A press on empty screen reaches no widget.
    ui.log.clear();
    ui.Down({10, 10});
    ui.Up();
    EXPECT_TRUE(ui.log.empty());
}

TEST(PointerRouting, AButtonRaisesItsClickOnlyWhileInteractable) {
    RoutingScene ui;
    auto& image = ui.ImageAt("button", {0, 0}, {160, 60});
    auto& button = image.Object().AddComponent<platform::Button>();
    int clicks = 0;
    button.OnClick.Subscribe(&clicks, 0, [&clicks] { ++clicks; });
    ui.Down({270, 480});
    ui.Up();
    button.interactable = false;
    ui.Down({270, 480});
    ui.Up();
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// A taker that lets its press go on to the raw pointer readers (a full-screen touch area).
class PassingProbe : public Probe {
public:
    bool ClaimsPress() const override { return false; }
};

TEST(PointerRouting, APressOnATakingWidgetIsClaimedUntilTheFrameOfItsRelease) {
    RoutingScene ui;
    auto& button = ui.ImageAt("button", {0, 200}, {100, 100});
    auto& area = ui.ImageAt("area", {0, -200}, {100, 100});
    ui.ProbeOn(button.Object(), "button", platform::PointerClick);
    auto& passing = area.Object().AddComponent<PassingProbe>();
    passing.name = "area";
    passing.takes = platform::PointerDown;
    passing.log = &ui.log;
    ui.ImageAt("picture", {200, 0}, {50, 50});  // a target image without takers

    struct Case {
        const char* name;
        Vec2 at;
        bool claimed;
    };
    for (const Case& c : {Case{"button", {270, 680}, true}, Case{"touch area", {270, 280}, false},
                          Case{"picture", {470, 480}, false}, Case{"nothing", {20, 20}, false}}) {
        SCOPED_TRACE(c.name);
        ui.Down(c.at);
        EXPECT_EQ(ui.Pointer().Claimed(), c.claimed);
        ui.Move(c.at + Vec2(3, 0));
        EXPECT_EQ(ui.Pointer().Claimed(), c.claimed);
        ui.Up();
        EXPECT_EQ(ui.Pointer().Claimed(), c.claimed) << "the release belongs to the press";
        ui.scene.Frame(0.02f);
        EXPECT_FALSE(ui.Pointer().Claimed());
    }
    // A tap within one frame is claimed in that frame, and a new press starts unclaimed.
    ui.Pointer().FeedDown({270, 680});
    ui.Pointer().FeedUp();
    ui.scene.Frame(0.02f);
    EXPECT_TRUE(ui.Pointer().Claimed());
    ui.Down({470, 480});
    EXPECT_FALSE(ui.Pointer().Claimed());
}

}  // namespace

namespace {
// Presses the screen's centre in the frames named, through the pointer, as an automatic player.
struct Feeder : platform::SceneSystem {
    static constexpr platform::SystemSlot kSlot = platform::SystemSlot::Bot;
    std::vector<int> downs, ups;  // frame numbers
    void BeforeFrame(platform::Scene& scene) override {
        const auto frame = static_cast<int>(scene.GetClock().FrameCount());
        auto& pointer = scene.Service<platform::Pointer>();
        if (std::count(downs.begin(), downs.end(), frame)) pointer.FeedDown({270, 480});
        if (std::count(ups.begin(), ups.end(), frame)) pointer.FeedUp();
    }
};
}  // namespace

// An automatic player installed after the pointer and the widgets were made: its slot still runs
// its feeds before the poll, so the press and the click reach the widget in the frame they
// are fed in.
TEST(PointerRouting, FeedsOfALaterInstalledBotSlotReachTheWidgetsInTheSameFrame) {
    RoutingScene ui;
    ui.ProbeOn(ui.ImageAt("button", {0, 0}, {100, 100}).Object(), "button");
    ui.scene.Frame(0.02f);
    auto feeder = std::make_shared<Feeder>();
    const auto next = static_cast<int>(ui.scene.GetClock().FrameCount()) + 1;
    feeder->downs = {next};
    feeder->ups = {next + 1};
    ui.scene.SetService(feeder);
    ui.scene.Frame(0.02f);
    EXPECT_EQ(ui.log, (Log{"button:Down"}));
    ui.scene.Frame(0.02f);
    EXPECT_EQ(ui.log, (Log{"button:Down", "button:Up", "button:Click"}));
}
