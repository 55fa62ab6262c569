/*
 * Follows pointer input from its sources to the state the game reads. Events from SDL or entries
 * of a recorded script are fed into a Pointer, which queues them until Poll turns them into a
 * position, a held flag and press and release edges for one frame. Script text is checked entry by
 * entry before it can be played, and a player then feeds it by game time. The SDL cases also cover
 * the change from window coordinates to screen pixels counted from the bottom left.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "platform/input/PointerScript.h"
#include "platform/input/SdlPointerEvents.h"

using platform::Pointer;
using platform::PointerScriptEntry;
using platform::Vec2;

// A tap shorter than a frame must not get lost: both edges are reported together while Held gives
// the state at the end of the queue. The next Poll finds nothing queued and clears the edges.
TEST(Pointer, PressAndReleaseInOneFrameAreBothSeenForThatFrameOnly) {
    Pointer pointer;
    pointer.FeedDown(Vec2(10, 20));
    pointer.FeedMove(Vec2(15, 25));
    pointer.FeedUp();
    pointer.Poll();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_TRUE(pointer.WentUp());
    EXPECT_FALSE(pointer.Held());
    EXPECT_EQ(pointer.Position(), Vec2(15, 25));
    pointer.Poll();
    EXPECT_FALSE(pointer.WentDown());
    EXPECT_FALSE(pointer.WentUp());
}

// Readers within one frame must all see the same state, so feeding alone changes nothing that can
// be read.
TEST(Pointer, FeedsWaitForThePollAndStateHoldsAcrossTheFrame) {
    Pointer pointer;
    pointer.FeedDown(Vec2(1, 2));
    EXPECT_FALSE(pointer.Held());  // queued until the next poll
    pointer.Poll();
    EXPECT_TRUE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
    pointer.FeedMove(Vec2(3, 4));
    EXPECT_EQ(pointer.Position(), Vec2(1, 2));  // stable for the rest of the frame
    pointer.Poll();
    EXPECT_FALSE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
    EXPECT_EQ(pointer.Position(), Vec2(3, 4));
}

// Edges come from a change of the held state, not from the events themselves: an up while released
// and a down while pressed change nothing but, for the down, the position.
TEST(Pointer, ReleaseWithoutPressAndRepeatedPressAreNotNewEdges) {
    Pointer pointer;
    pointer.FeedUp();
    pointer.Poll();
    EXPECT_FALSE(pointer.WentUp());
    pointer.FeedDown(Vec2(1, 1));
    pointer.Poll();
    pointer.FeedDown(Vec2(5, 5));  // a lost release: the second press only moves
    pointer.Poll();
    EXPECT_FALSE(pointer.WentDown());
    EXPECT_TRUE(pointer.Held());
    EXPECT_EQ(pointer.Position(), Vec2(5, 5));
}

// The script also touches the limits that are still allowed: two entries may share a time, (0,
// 960) lies on the screen's edge and counts as inside, and an up may leave out its position.
TEST(PointerScript, ParsesAGoodScript) {
    std::string error;
    auto entries = platform::ParsePointerScript(
        R"([{"t": 0.5, "type": "down", "x": 270, "y": 480},
            {"t": 0.6, "type": "move", "x": 270, "y": 700},
            {"t": 0.6, "type": "up", "x": 0, "y": 960},
            {"t": 2.0, "type": "up"}])",
        error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 4u);
    EXPECT_EQ((*entries)[0].type, PointerScriptEntry::Down);
    EXPECT_DOUBLE_EQ((*entries)[0].t, 0.5);
    EXPECT_EQ((*entries)[1].position, Vec2(270, 700));
    EXPECT_TRUE((*entries)[2].hasPosition);
    EXPECT_EQ((*entries)[3].type, PointerScriptEntry::Up);
    EXPECT_FALSE((*entries)[3].hasPosition);
}

// Each message has to name the entry by its index from 0 and the reason, so that a long script can
// be corrected from the message alone.
TEST(PointerScript, RefusesMalformedScriptsNamingTheEntryAndFault) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // The text before the brackets is 29 characters long and already opens two levels, the list
    // and the entry. The 99th bracket opens level 101, which gives column 29 + 99 = 128. The
    // string must outlive the table, which keeps only a pointer to its characters.
    const std::string deep = "[{\"t\": 0, \"type\": \"up\", \"x\": " + std::string(200, '[');
    const Case cases[] = {
        {"not JSON", "[{", "not valid JSON"},
        {"syntax fault placed", "[\n  {\"t\": 0, \"type\": \"up\"},\n  {\"t\": 1 \"type\": \"up\"}\n]",
         "not valid JSON at line 3, column 16"},  // the end of the unexpected "type"
        {"unknown key", R"([{"t": 0, "type": "down", "x": 1, "y": 1, "pressure": 0.5}])",
         "entry 0: unknown key \"pressure\""},
        {"not a list", R"({"t": 0, "type": "down"})", "not a list"},
        {"entry not an object", R"([{"t":0,"type":"up"}, 3])", "entry 1: is not an object"},
        {"no t", R"([{"type": "up"}])", "entry 0: has no \"t\""},
        {"t not a number", R"([{"t": "1", "type": "up"}])", "entry 0: \"t\" is not a number"},
        {"NaN", R"([{"t": NaN, "type": "up"}])", "not valid JSON"},
        {"t negative", R"([{"t": -1, "type": "up"}])", "entry 0: \"t\" is negative"},
        {"no type", R"([{"t": 0}])", "entry 0: has no \"type\""},
        {"unknown type", R"([{"t": 0, "type": "tap", "x": 1, "y": 1}])", "entry 0: unknown type \"tap\""},
        {"t decreasing", R"([{"t": 1, "type": "down", "x": 1, "y": 1}, {"t": 0.5, "type": "up"}])",
         "entry 1: \"t\" decreases"},
        {"down without x", R"([{"t": 0, "type": "down", "y": 1}])", "entry 0: has no \"x\""},
        {"move without y", R"([{"t": 0, "type": "move", "x": 1}])", "entry 0: has no \"y\""},
        {"x outside", R"([{"t": 0, "type": "down", "x": 541, "y": 1}])", "entry 0: position (541, 1) is outside the 540x960 screen"},
        {"y below", R"([{"t": 0, "type": "move", "x": 5, "y": -0.5}])", "outside the 540x960 screen"},
        {"x not a number", R"([{"t": 0, "type": "down", "x": null, "y": 1}])", "entry 0: \"x\" is not a number"},
        // Numbers beyond double range and deep nesting are faults of their entry, never an abort.
        {"number beyond double range", R"([{"t": 0, "type": "up"}, {"t": 1e400, "type": "up"}])",
         "entry 1: not valid JSON at line 1, column 32: number overflow parsing '1e400'"},
        {"nested too deep", deep.c_str(), "entry 0: not valid JSON at line 1, column 128: nested more than 100 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(platform::ParsePointerScript(c.text, error));
        // The expected text is searched for as a part of the message, so a row may give just the
        // piece that matters to it.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Reading must be bounded: /dev/zero has no end, so the limit of 16 MiB has to stop the read, and
// a folder must produce a message as well. Both messages begin with the path.
TEST(PointerScript, AFileIsReadLikeASceneFile) {
    std::string error;
    EXPECT_FALSE(platform::LoadPointerScript("/dev/zero", error));
    EXPECT_NE(error.find("/dev/zero: a pointer script of at most 16 MiB"), std::string::npos) << error;
    EXPECT_FALSE(platform::LoadPointerScript("/tmp", error));
    EXPECT_NE(error.find("/tmp: the pointer script cannot be read (it is a folder)"), std::string::npos)
        << error;
}

// The same entry is accepted for a 1080 x 1920 screen and refused under the default of 540 x 960.
TEST(PointerScript, ScreenSizeBoundsPositions) {
    std::string error;
    EXPECT_TRUE(platform::ParsePointerScript(R"([{"t": 0, "type": "down", "x": 1000, "y": 1900}])", error, 1080, 1920));
    EXPECT_FALSE(platform::ParsePointerScript(R"([{"t": 0, "type": "down", "x": 1000, "y": 1900}])", error));
}

TEST(PointerScriptPlayer, FeedsEachEntryAtTheFirstFrameWhoseStartTimeReachesIt) {
    std::string error;
    auto entries = platform::ParsePointerScript(
        R"([{"t": 0.0, "type": "down", "x": 100, "y": 100},
            {"t": 0.5, "type": "move", "x": 100, "y": 300},
            {"t": 0.5, "type": "up"}])",
        error);
    ASSERT_TRUE(entries) << error;
    platform::Scene scene;
    Pointer& pointer = scene.Service<Pointer>();
    // The pointer is the scene's own service and the player is attached to it, so scene.Frame
    // feeds the due entries and polls without further calls.
    pointer.SetScript(std::make_shared<platform::PointerScriptPlayer>(*entries));

    const float dt = 1.0f / 60.0f;
    scene.Frame(dt);  // starts at t = 0
    EXPECT_TRUE(pointer.WentDown());
    int frames = 1;
    // The limit of 100 frames ends the loop if the release never arrives; the count below then
    // fails instead of the run hanging.
    while (!pointer.WentUp() && frames < 100) {
        EXPECT_TRUE(pointer.Held());
        EXPECT_EQ(pointer.Position(), Vec2(100, 100));
        scene.Frame(dt);
        ++frames;
    }
    // The frame that starts at game time 0.5 (after 30 frames) sees the move and the release.
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(pointer.Position(), Vec2(100, 300));
    EXPECT_TRUE(pointer.Script()->Finished());
}

// The return value of Feed says whether the event was used for the pointer.
TEST(PointerEvents, MouseAndFirstFingerBecomeBottomLeftScreenPixels) {
    Pointer pointer;
    platform::PointerEventFeeder feeder;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 0;
    EXPECT_TRUE(feeder.Feed(pointer, &e, 540, 960));
    pointer.Poll();
    EXPECT_TRUE(pointer.WentDown());
    // Window y counts down from the top, so it is flipped, and a mouse pixel is taken at its
    // centre: x = 10 + 0.5 and y = 960 - 0 - 0.5 = 959.5.
    EXPECT_EQ(pointer.Position(), Vec2(10.5f, 959.5f));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(feeder.Feed(pointer, &e, 540, 960));
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;  // a touch echoed as a mouse: seen once, as a finger
    EXPECT_FALSE(feeder.Feed(pointer, &e, 540, 960));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    feeder.Feed(pointer, &e, 540, 960);
    pointer.Poll();
    EXPECT_TRUE(pointer.WentUp());
}

// While finger 1 is down, the press, motion and release of finger 2 are all turned away, so a
// second touch can neither move the pointer nor let go of it.
TEST(PointerEvents, OnlyTheFirstFingerDrivesThePointer) {
    Pointer pointer;
    platform::PointerEventFeeder feeder;
    // SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards.
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    SDL_Event e = finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    EXPECT_TRUE(feeder.Feed(pointer, &e, 540, 960));
    e = finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    EXPECT_FALSE(feeder.Feed(pointer, &e, 540, 960));
    e = finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
    EXPECT_FALSE(feeder.Feed(pointer, &e, 540, 960));
    e = finger(SDL_FINGERUP, 2, 0.2f, 0.2f);
    EXPECT_FALSE(feeder.Feed(pointer, &e, 540, 960));
    pointer.Poll();
    EXPECT_TRUE(pointer.Held());
    // 0.5 x 540 = 270 and (1 - 0.25) x 960 = 720; unlike a mouse pixel, a finger gets no
    // half-pixel offset.
    EXPECT_EQ(pointer.Position(), Vec2(270, 720));

    e = finger(SDL_FINGERUP, 1, 1.0f, 1.0f);
    EXPECT_TRUE(feeder.Feed(pointer, &e, 540, 960));
    pointer.Poll();
    EXPECT_TRUE(pointer.WentUp());
    // A release carries a position too, so the pointer ends where the finger left: (1, 1) is the
    // bottom right corner, (540, 0).
    EXPECT_EQ(pointer.Position(), Vec2(540, 0));
}
