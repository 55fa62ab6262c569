#pragma once
// What the bot sees, and nothing more: the player, the books and the ghosts where they stand
// and face, the ghosts' view fans as drawn, and the buttons the screens show. Every look the bot
// takes at the game goes through here.
#include <unordered_set>
#include <utility>
#include <vector>

#include "bot/SeenLists.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace game {
class MapGrid;
}  // namespace game

namespace bot {

// What the screen shows of one ghost: where it stands, which way it faces, and its fan's reach
// by whole degree of world yaw (0 along +z), from the fan's outline as drawn.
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

// World yaw of a floor direction in whole degrees [0, 360): 0 along +z, 90 along +x.
int YawBin(float dx, float dz);

// Danger of standing at a floor point now, as the ghosts' views show: 0 safe; 1 or more inside
// what a ghost that guards its book watches (its fan or its scent circle); below 1 only within
// the margin around it, a step away from being seen.
float Danger(const std::vector<GhostView>& ghosts, const platform::Vec3& p);
// One ghost's part of Danger at a floor point (0 where it watches nothing).
float GhostDanger(const GhostView& ghost, const platform::Vec3& p);
// The floor distance from a ghost at and beyond which its part of Danger is 0; below 0 for a
// ghost that watches nothing anywhere. It lets a reader of many points skip the far ones.
float DangerReach(const GhostView& ghost);

class BotEyes {
public:
    // The player as the screen shows him; null once he vanished (caught).
    const platform::SceneObject* Player(platform::Scene& scene);

    // Looks at the ghosts anew; `player` is where the player stands now, to see which ghosts
    // walk towards him since the last look.
    void LookAtGhosts(platform::Scene& scene, const platform::Vec3& player);
    const std::vector<GhostView>& Ghosts() const { return _ghosts; }
    // Some ghost was seen in this attempt (so none left means all were caught).
    bool SawGhosts() const { return _sawGhosts; }

    // The books in sight that the player has not walked onto yet. A book within touch of
    // `from` counts as taken from then on, as it does for a person who sees it close under him.
    void LookAtBooks(platform::Scene& scene, const platform::Vec3& from,
                     std::vector<platform::Vec3>& lying);

    // The maze's grid of cells as shown, if the maze is there.
    const game::MapGrid* ShownMaze(platform::Scene& scene);

    // The end screen showing now: 1 the victory screen, -1 the defeat screen, 0 neither.
    int ShownEndScreen(platform::Scene& scene);
    // The screen centre of the shown button or area, if one shows.
    bool ShownLoadLevelButton(platform::Scene& scene, platform::Vec2& centre);
    bool ShownResumeButton(platform::Scene& scene, platform::Vec2& centre);
    bool ShownGameplaySubstrate(platform::Scene& scene, platform::Vec2& centre);

private:
    // What the bot looks at every frame, listed once per attempt.
    SeenLists _seen{"Player"};
    // The books the player has walked onto in this attempt (identity only, never read).
    std::unordered_set<const platform::SceneObject*> _touched;
    std::vector<GhostView> _ghosts;
    // Where each ghost stood at the last look (by its object), to see where it walks.
    std::vector<std::pair<const platform::SceneObject*, platform::Vec3>> _lastGhostPositions;
    std::vector<std::pair<const platform::SceneObject*, platform::Vec3>> _ghostPositions;
    bool _sawGhosts = false;
};

}  // namespace bot
