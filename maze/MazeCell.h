#pragma once
// A built maze cell: its four wall objects and the carved record whose wall flags follow the
// walls' own active flags.

#include "maze/MazeCellInfo.h"
#include "maze/MazeWall.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class Coin;

class MazeCell : public platform::Component {
public:
    platform::Ref<MazeWall> LeftWall;
    platform::Ref<MazeWall> RightWall;
    platform::Ref<MazeWall> TopWall;
    platform::Ref<MazeWall> DownWall;
    MazeCellInfo CellInfo;
    // The coin that coin spawning placed on this cell; null when none.
    ::game::Coin* Coin = nullptr;

    void DeclareFields(platform::FieldVisitor& v) override;

    // Shows or hides each wall object from the cell's flags (left, right, top, down).
    void CreateWalls();
    // Shrinks the down and top walls' z scale by 0.001 so meeting walls do not flicker.
    void ChangeScalesToAvoidGlitches();
    // Copies each wall object's own active flag into CellInfo.
    void UpdateWallStates();
    // Hides an active wall that is not on the maze's edge, then refreshes CellInfo.
    void DisableWall(MazeWall* wall);
    void DisableAllWalls();
};

}  // namespace game
