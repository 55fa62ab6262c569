#pragma once
// The carved record of one maze cell. The wall between two neighbours is stored once, as the
// left or down wall of the cell with the higher index; right and top flags only stand on the
// last column and last row.

namespace game {

struct MazeCellInfo {
    int Xpos = 0;
    int Zpos = 0;
    bool Visited = false;
    bool HasLeftWall = true;
    bool HasRightWall = false;
    bool HasTopWall = false;
    bool HasDownWall = true;

    MazeCellInfo() = default;
    // Row first, then column.
    MazeCellInfo(int Z, int X) : Xpos(X), Zpos(Z) {}
};

}  // namespace game
