/*
 * Keeps a copy of the maze cells' positions and answers area queries from it. The copy is filled
 * when the generator raises OnCreatingMaze, so the subscription made in OnCreate has to be in
 * place before the generator starts. Both queries first look up the cell under the given point and
 * then collect cells by index arithmetic; only the directional one asks the physics world about
 * obstacles.
 */
#include "maze/MapGrid.h"

#include <glm/geometric.hpp>

#include "maze/MazeGenerator.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace game {

namespace {
constexpr float kSamePositionTolerance = 1e-5f;  // world units
constexpr float kObstacleProbeRadius = 0.3f;     // world units
const platform::Vec3 kObstacleProbeLift{0.0f, 1.0f, 0.0f};
}  // namespace

void MapGrid::DeclareFields(platform::FieldVisitor& v) {
    v("_mazeGenerator", _mazeGenerator);
    v("_obstacleLayer", _obstacleLayer);
}

void MapGrid::OnCreate() {
    if (MazeGenerator* generator = _mazeGenerator.Get())
        generator->OnCreatingMaze.Subscribe(this, &MapGrid::CreateMapGrid);
}

void MapGrid::OnDestroy() {
    // The generator may be destroyed first in a reload; the Ref then reads null.
    if (MazeGenerator* generator = _mazeGenerator.Get())
        generator->OnCreatingMaze.Unsubscribe(this, &MapGrid::CreateMapGrid);
}

// Runs as the handler of the event of _mazeGenerator. A grid place without a cell keeps the
// position (0, 0, 0).
void MapGrid::CreateMapGrid() {
    const Grid2D<MazeCell*>& maze = _mazeGenerator->Maze();
    _grid = Grid2D<platform::Vec3>(maze.Rows(), maze.Cols(), platform::Vec3(0.0f));
    for (int i = 0; i < maze.Rows(); ++i) {
        for (int j = 0; j < maze.Cols(); ++j) {
            if (MazeCell* cell = maze.at(i, j)) _grid.at(i, j) = cell->GetTransform().Position();
        }
    }
}

bool MapGrid::FindOriginCell(const platform::Vec3& point, int& row, int& col) const {
    // The point's height is dropped and its x and z are rounded, so (2.4, 1.7, 3.6) looks for a
    // cell at (2, 0, 4). Only cells at height 0 on whole x and z can match.
    const platform::Vec3 origin(static_cast<float>(platform::RoundToInt(point.x)), 0.0f,
                                static_cast<float>(platform::RoundToInt(point.z)));
    for (int i = 0; i < _grid.Rows(); ++i) {
        for (int j = 0; j < _grid.Cols(); ++j) {
            if (glm::length(_grid.at(i, j) - origin) < kSamePositionTolerance) {
                row = i;
                col = j;
                return true;
            }
        }
    }
    return false;
}

std::vector<platform::Vec3> MapGrid::GetAreaAtNearbyPoint(const platform::Vec3& originPoint,
                                                          int radius) const {
    std::vector<platform::Vec3> area;
    int i = 0;
    int j = 0;
    if (!FindOriginCell(originPoint, i, j)) return area;
    const int rows = _grid.Rows();
    const int cols = _grid.Cols();
    // Each offset pair is mirrored into four quadrants and each of the four is clipped on its own.
    // Away from the edges radius 2 gives 16 entries over 3 x 3 cells: the centre 4 times, the
    // cells beside it twice, the corners once.
    for (int k = 0; k < radius; ++k) {
        for (int l = 0; l < radius; ++l) {
            if (i - k >= 0 && j - l >= 0) area.push_back(_grid.at(i - k, j - l));
            if (i - k >= 0 && j + l < cols) area.push_back(_grid.at(i - k, j + l));
            if (i + k < rows && j - l >= 0) area.push_back(_grid.at(i + k, j - l));
            if (i + k < rows && j + l < cols) area.push_back(_grid.at(i + k, j + l));
        }
    }
    return area;
}

bool MapGrid::IsFreeCell(int z, int x) const {
    // Row 0 and column 0 are never taken by this query.
    if (!(z > 0 && z < _grid.Rows() && x > 0 && x < _grid.Cols())) return false;
    // The list is kept between calls to spare an allocation per cell, so it is emptied before
    // every query.
    thread_local std::vector<platform::Collider*> hits;
    hits.clear();
    GetScene().Service<platform::PhysicsWorld>().OverlapSphere(
        _grid.at(z, x) + kObstacleProbeLift, kObstacleProbeRadius, _obstacleLayer, hits);
    return hits.empty();
}

std::vector<platform::Vec3> MapGrid::GetAreaInDirection(const platform::Vec3& originPoint,
                                                        int radius,
                                                        const platform::Vec3& direction) const {
    std::vector<platform::Vec3> area;
    // With no radius there is no area; the loops below would still take the origin cell.
    if (radius <= 0) return area;
    int i = 0;
    int j = 0;
    if (!FindOriginCell(originPoint, i, j)) return area;

    // An axis on which the direction passes 0.5 either way reaches 2 * radius cells along its
    // sign; the other keeps radius.
    int sz = 1;
    int cz = radius;
    if (direction.z > 0.5f) {
        cz = 2 * radius;
    } else if (direction.z < -0.5f) {
        sz = -1;
        cz = 2 * radius;
    }
    int sx = 1;
    int cx = radius;
    if (direction.x < -0.5f) {
        sx = -1;
        cx = 2 * radius;
    } else if (direction.x > 0.5f) {
        cx = 2 * radius;
    }
    if (cz < 0 || cx < 0) return area;

    auto check = [&](int z, int x) {
        if (IsFreeCell(z, x)) area.push_back(_grid.at(z, x));
    };
    for (int k = 0; k <= cz; ++k) {
        for (int l = 0; l <= cx; ++l) {
            const int a = i + k * sz;
            const int mirroredA = i - k * sz;
            const int b = j + l * sx;
            const int mirroredB = j - l * sx;
            // The shorter axis is mirrored to make a band, while equal reaches give one block with
            // the origin cell in its corner. Radius 2 and direction (0, 0, 1) give cz = 4 and cx =
            // 2: rows i to i + 4 and columns j - 2 to j + 2, with column j checked twice.
            if (cz > cx) {
                check(a, b);
                check(a, mirroredB);
            } else if (cz < cx) {
                check(a, b);
                check(mirroredA, b);
            } else {
                check(a, b);
            }
        }
    }
    return area;
}

}  // namespace game
