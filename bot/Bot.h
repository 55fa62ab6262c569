#pragma once
// The autopilot player. It plays as a person would, through the primary pointer only: it
// presses once, drags towards the heading it wants to walk and holds, and releases when it is
// done. Each frame it looks at what the screen shows (where the player stands and which books
// and coins still lie in the maze), follows the navigation path from the player to the nearest
// of them, and once none is left it lets go and stops. It never moves an object itself.
//
// It works the screens by the widgets' rectangles as they are on screen: its first press lands
// on the gameplay substrate (which starts play); on an end screen it lets go, looks for a
// moment and taps the screen's load-level button, so the next attempt or level starts; an open
// pause menu (the window went to the background) it closes with the resume button.
//
// A scene service: install it on the scene before the frames run. Its feeds reach the game at
// the pointer's next poll (the same frame when the bot was installed before the pointer).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {
class Pointer;
class SceneObject;
}  // namespace platform

namespace bot {

class Bot : public platform::SceneSystem {
public:
    // When >= 0, the bot asks the scene to quit this many seconds of game time after it is
    // done (headless runs end there instead of idling to their last frame); < 0 never.
    explicit Bot(double quitAfterDoneSeconds = -1.0) : _quitAfterDoneSeconds(quitAfterDoneSeconds) {}

    void BeforeFrame(platform::Scene& scene) override;
    void AfterReload(platform::Scene& scene) override;

    // Every book of the level has been taken and the pointer released.
    bool Done() const { return _done; }

private:
    // Walk: `heading` is the unit floor direction (x, z) to walk now. Wait: nothing to walk
    // towards yet (no navigation mesh, no path). Finished: no book is left lying.
    enum class Plan { Walk, Wait, Finished };
    Plan ChooseHeading(platform::Scene& scene, const platform::Vec3& from, platform::Vec2& heading);
    void Release(platform::Pointer& pointer);
    // Taps the buttons of an end screen or of the pause menu when one is shown; true when a
    // screen was shown, and the maze is then left alone this frame.
    bool WorkScreens(platform::Scene& scene, platform::Pointer& pointer, double now);

    double _quitAfterDoneSeconds;
    bool _done = false;
    double _doneTime = 0.0;
    bool _pressed = false;
    platform::Vec2 _pressPoint{0.0f};
    // The book position aimed at; kept until that book is taken so two near books cannot
    // make the bot dither between them.
    bool _hasTarget = false;
    platform::Vec3 _target{0.0f};
    // Progress watch: when the player has barely moved for a while the bot lets go for one
    // frame and presses again, as a person would when stuck against a wall corner.
    platform::Vec3 _lastProgressPosition{0.0f};
    double _lastProgressTime = 0.0;
    int _releaseFrames = 0;
    std::vector<platform::Vec3> _corners;  // reused path buffer
    // When the screen shown now (an end screen or the pause menu) was first seen; < 0: none.
    double _screenSeen = -1.0;
    bool _screenTapped = false;
};

}  // namespace bot
