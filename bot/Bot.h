#pragma once
// The autopilot player. It plays as a person would, through the primary pointer only: it
// presses once, drags towards the heading it wants to walk and holds, lets go to stand still,
// and releases when the level is over. Each frame it looks at what the screen shows: the maze,
// where the player, the books and the ghosts stand and face, and the ghosts' view fans as
// drawn. It first takes every book, walking the maze's cells on the route that crosses the
// fewest fans and scent circles and standing still while the next cell is watched; then it
// hunts the ghosts, whose books have all vanished, and corners them. The level is over when
// the player is gone (caught) or every ghost is (all caught).
//
// It never moves an object itself and reads no ghost's stage, timers or path: what happened
// is the game's business, which the level's report shows.
//
// A scene service: install it on the scene before the frames run. Its feeds reach the game at
// the pointer's next poll (the same frame when the bot was installed before the pointer).
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "bot/SeenLists.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {
class Pointer;
class SceneObject;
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
    bool Done() const { return _done; }
    // Every ghost vanished after the books were taken.
    bool Won() const { return _won; }

private:
    // Walk: `heading` is the unit floor direction (x, z) to walk now. Wait: stand still (no
    // map yet, or the next cell is watched). Collected: no book is left lying.
    enum class Plan { Walk, Wait, Collected };

    // What the screen shows of one ghost: where it stands, which way it faces, and its fan's
    // reach by whole degree of world yaw (0 along +z), from the fan's outline as drawn.
    struct GhostView {
        platform::Vec3 position{0.0f};
        platform::Vec3 forward{0.0f, 0.0f, 1.0f};
        float reach[360] = {};
        float rearReach = 0.0f;  // the short reach behind it: its scent circle
        bool hasFan = false;
        // Its own book (the one of its colour) was taken: it runs from the player now.
        bool bookTaken = false;
        // It walks towards the player, as a searching or chasing ghost does.
        bool approaching = false;
    };

    bool BuildCells(platform::Scene& scene);
    void LookAtGhosts(platform::Scene& scene);
    // Danger of standing at a floor point now: 0 safe, larger the more it is watched.
    float Danger(const platform::Vec3& p) const;
    // Cell index of a floor point, or -1 off the maze.
    int CellOf(const platform::Vec3& p) const;
    // Cheapest cell route from `from` to `to` (cell indices, `to` last), each entered cell
    // costing 1 plus `dangerWeight` times its danger. Empty when `to` cannot be reached; with
    // `to` < 0 it only leaves every reachable cell's cost in _cost.
    // `pastGhosts` false shuts the cells where ghosts that guard their books stand (a flight).
    void Route(int from, int to, float dangerWeight, std::vector<int>& route,
               bool pastGhosts = true);
    // The heading towards the nearest unwatched cell well away from the ghosts that still
    // guard their books; false when there is none.
    bool Flee(platform::Scene& scene, const platform::Vec3& from, int here,
              platform::Vec2& heading);
    Plan CollectBooks(platform::Scene& scene, const platform::Vec3& from, platform::Vec2& heading);
    Plan HuntGhosts(platform::Scene& scene, const platform::Vec3& from, platform::Vec2& heading);
    // The heading from `from` along the navigation path to `to`, looking a little ahead.
    bool HeadTowards(platform::Scene& scene, const platform::Vec3& from, const platform::Vec3& to,
                     platform::Vec2& heading);
    void Finish(platform::Pointer& pointer, double now, bool won);
    // Works a screen that waits for a tap (an end screen's load-level button, the pause menu's
    // resume button) as a player would: lets go, looks for a moment, taps its button. True
    // while such a screen shows.
    bool WorkScreens(platform::Scene& scene, platform::Pointer& pointer);
    void Release(platform::Pointer& pointer);

    double _quitAfterDoneSeconds;
    int _levels;
    int _levelsEnded = 0;
    // Defeats since the last won level: the bot varies its route by this many.
    int _defeats = 0;
    // When the screen shown now (an end screen or the pause menu) was first seen; < 0: none.
    double _screenSeen = -1.0;
    bool _screenTapped = false;
    bool _done = false;
    bool _won = false;
    double _doneTime = 0.0;
    bool _pressed = false;
    bool _sawPlayer = false;
    bool _sawGhosts = false;
    bool _collected = false;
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
    // Since when the bot stands still for a watched cell ahead; it goes anyway after a while.
    double _waitingSince = -1.0;
    double _committedUntil = -1.0;  // until then it neither waits nor flees
    double _onPreySince = -1.0;     // since when it stands on the hunted ghost
    double _backOffUntil = -1.0;    // until then it steps back from the hunted ghost
    double _now = 0.0;

    // The maze's cells as the screen shows them: centres and which neighbours are open.
    std::vector<platform::Vec3> _cells;  // row-major
    std::vector<std::uint8_t> _open;     // per cell: bit 0 +x, 1 -x, 2 +z, 3 -z
    int _rows = 0;
    int _cols = 0;
    float _cellSize = 1.0f;
    std::vector<float> _danger;  // per cell, refreshed every frame from the ghosts' views
    std::vector<std::uint8_t> _guarded;  // per cell: a ghost that guards its book stands there

    std::vector<GhostView> _ghosts;
    // Where each ghost stood in the previous frame (by its object), to see where it walks.
    std::vector<std::pair<const platform::SceneObject*, platform::Vec3>> _lastGhostPositions;
    std::vector<std::pair<const platform::SceneObject*, platform::Vec3>> _ghostPositions;
    platform::Vec3 _playerPosition{0.0f};
    std::vector<int> _route;              // reused
    std::vector<float> _cost;             // reused by Route
    std::vector<int> _previous;           // reused by Route
    std::vector<platform::Vec3> _corners;  // reused path buffer
    // What the bot looks at every frame, listed once per attempt.
    SeenLists _seen;
    // The books the player has walked onto in this attempt (identity only, never read).
    std::unordered_set<const platform::SceneObject*> _touched;
};

}  // namespace bot
