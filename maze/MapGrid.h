#pragma once
// The floor positions of all maze cells, [row z, column x], with two area queries the ghosts
// use to pick points. Both snap the point to its cell (halves to even) and return cell centres
// in a fixed order, repetitions included; a point outside the maze gives an empty list.

#include <vector>

#include "maze/Grid2D.h"
#include "maze/MazeGenerator.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Ref.h"

namespace game {

class MapGrid : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void OnCreate() override;
    void OnDestroy() override;

    // Empty until the maze generator raised OnCreatingMaze.
    const Grid2D<platform::Vec3>& Grid() const { return _grid; }

    // The square of side 2 * radius - 1 around the point's cell, clipped to the maze; the
    // origin cell comes 4 times, the rest of its row and column twice. No obstacle test.
    std::vector<platform::Vec3> GetAreaAtNearbyPoint(const platform::Vec3& originPoint,
                                                     int radius) const;
    // The band or block ahead of the point's cell along `direction` (x and z only). Cells of
    // row 0 or column 0, and cells with an obstacle collider within 0.3 of the point one unit
    // above their centre, are left out.
    std::vector<platform::Vec3> GetAreaInDirection(const platform::Vec3& originPoint, int radius,
                                                   const platform::Vec3& direction) const;

private:
    void CreateMapGrid();
    // Grid index of the cell the point snaps to; false when none matches.
    bool FindOriginCell(const platform::Vec3& point, int& row, int& col) const;
    bool IsFreeCell(int z, int x) const;

    Grid2D<platform::Vec3> _grid;
    platform::Ref<MazeGenerator> _mazeGenerator;
    platform::LayerMask _obstacleLayer;
};

}  // namespace game
