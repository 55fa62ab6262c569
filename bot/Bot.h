#pragma once
// The autopilot player. It plays as a person would, through the primary pointer only: it
// presses once, drags towards the heading it wants to walk and holds, lets go to stand still,
// and releases when the level is over. Each frame it looks at what the screen shows (BotEyes),
// reads the maze's cells off it (BotCells), weighs routes across them (BotRoutes), decides
// what to do (BotPolicy: every book first, then the ghosts) and does it with its finger
// (BotHand); an end screen or the pause menu it taps on (BotTaps). The level is over when the
// player is gone (caught) or every ghost is (all caught).
//
// It never moves an object itself and reads no ghost's stage, timers or path: what happened
// is the game's business, which the level's report shows.
//
// A scene service: install it on the scene before the frames run. Its feeds reach the game at
// the pointer's next poll (the same frame when the bot was installed before the pointer).
#include "bot/BotCells.h"
#include "bot/BotEyes.h"
#include "bot/BotHand.h"
#include "bot/BotPolicy.h"
#include "bot/BotRoutes.h"
#include "bot/BotTaps.h"
#include "platform/core/Scene.h"

namespace platform {
class Pointer;
}  // namespace platform

namespace bot {

class Bot : public platform::SceneSystem {
public:
    static constexpr platform::SystemSlot kSlot = platform::SystemSlot::Bot;
    // When >= 0, the bot asks the scene to quit this many seconds of game time after the level
    // is over (headless runs end there instead of idling to their last frame); < 0 never.
    // `levels` > 0 ends its play after that many levels: it leaves the last end screen as it is
    // (and quits after `quitAfterDoneSeconds`, when that is >= 0); 0 plays level after level.
    explicit Bot(double quitAfterDoneSeconds = -1.0, int levels = 0)
        : _quitAfterDoneSeconds(quitAfterDoneSeconds), _levels(levels) {}

    void BeforeFrame(platform::Scene& scene) override;
    void AfterReload(platform::Scene& scene) override;

    // The level is over (won or lost) and the pointer released.
    bool Done() const { return _attempt.done; }
    // Every ghost vanished after the books were taken.
    bool Won() const { return _attempt.won; }

    // For the frame-time report: the maze as read so far in this attempt, and the route
    // searches made in it.
    const BotCells& Cells() const { return _attempt.cells; }
    int RouteSearches() const { return _attempt.routes.Searches(); }

private:
    // Everything the bot builds up while it plays one attempt at a level, reset as a whole when
    // the next attempt loads, so the new attempt starts from nothing the old one left and a
    // won level replays exactly.
    struct Attempt {
        BotEyes eyes;      // what the screen shows
        BotCells cells;    // the maze's cell graph
        BotRoutes routes;  // the route search and the walk along the floor
        BotPolicy policy;  // what to do next
        BotHand hand;      // the finger on the pointer
        BotTaps taps;      // the screens that wait for a tap
        double now = 0.0;  // the level time of this frame
        bool sawPlayer = false;
        bool done = false;
        bool won = false;
        double doneTime = 0.0;
    };

    void Finish(platform::Pointer& pointer, bool won);

    double _quitAfterDoneSeconds;
    int _levels;
    int _levelsEnded = 0;
    // Defeats since the last won level: the bot varies its route by this many.
    int _defeats = 0;
    Attempt _attempt;
};

}  // namespace bot
