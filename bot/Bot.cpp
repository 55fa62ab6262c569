#include "bot/Bot.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Pointer.h"

namespace bot {

namespace {

// Neighbour pairs of the maze read ahead in each frame.
constexpr int kReadAheadPairs = 16;

}  // namespace

void Bot::Finish(platform::Pointer& pointer, bool won) {
    _attempt.hand.Release(pointer);
    _attempt.done = true;
    _attempt.won = won;
    _attempt.doneTime = _attempt.now;
    ++_levelsEnded;
    // A won level is played again the same way; after a defeat a person tries another way.
    _defeats = won ? 0 : _defeats + 1;
}

void Bot::BeforeFrame(platform::Scene& scene) {
    Attempt& a = _attempt;
    a.now = scene.GetClock().LevelTimePrecise();
    platform::Pointer& pointer = scene.Service<platform::Pointer>();
    // The level is over once its end screen shows, whatever the bot made of the maze (a book
    // it still waits for may have vanished under it).
    if (!a.done) {
        if (const int end = a.eyes.ShownEndScreen(scene); end != 0) Finish(pointer, end > 0);
    }
    // After its last level the bot leaves the end screen as it is.
    const bool playsOn = _levels <= 0 || _levelsEnded < _levels;
    if (a.taps.Work(scene, pointer, a.eyes, a.hand, playsOn, a.now)) return;
    if (a.done) {
        if (_levels > 0 && _levelsEnded >= _levels && _quitAfterDoneSeconds >= 0.0 &&
            a.now - a.doneTime >= _quitAfterDoneSeconds) {
            scene.RequestQuit();
        }
        return;
    }
    const platform::SceneObject* player = a.eyes.Player(scene);
    if (!player) {
        // The player vanished from the screen: he was caught.
        if (a.sawPlayer) {
            Finish(pointer, false);
        } else {
            a.hand.Release(pointer);
        }
        return;
    }
    a.sawPlayer = true;
    const platform::Vec3 position = player->GetTransform().Position();
    const bool cellsKnown = a.cells.Built();
    if (!cellsKnown && !a.cells.Build(scene, a.eyes.ShownMaze(scene))) {
        a.hand.Release(pointer);
        return;
    }
    // The maze's walls are read a few at a time from the frame after they first showed; what
    // a route needs sooner is read when it is asked for.
    if (cellsKnown) a.cells.ReadAhead(scene, kReadAheadPairs);
    a.eyes.LookAtGhosts(scene, position);
    a.cells.Watch(a.eyes.Ghosts());

    platform::Vec2 heading(0.0f);
    const BotPolicy::Sight sight{scene, a.eyes, a.cells, a.routes, a.now, _defeats};
    switch (a.policy.Next(sight, position, heading)) {
    case BotPolicy::Plan::AllCaught:
        Finish(pointer, true);
        return;
    case BotPolicy::Plan::Wait:
        a.hand.StandStill(pointer, a.now);
        return;
    case BotPolicy::Plan::Walk:
        a.hand.Walk(scene, pointer, a.eyes, position, heading, a.now);
        return;
    }
}

void Bot::AfterReload(platform::Scene& scene) {
    // A new attempt: its books lie again and the old press belongs to the old level.
    _attempt.hand.Release(scene.Service<platform::Pointer>());
    _attempt = {};
}

}  // namespace bot
