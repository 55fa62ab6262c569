#pragma once
// The maze's cells as the screen shows them: their centres, which neighbours are open to each
// other (no wall stands between), and how watched each cell is in this frame.
#include <cstdint>
#include <vector>

#include "bot/BotEyes.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {
class NavigationWorld;
}  // namespace platform

namespace game {
class MapGrid;
}  // namespace game

namespace bot {

class BotCells {
public:
    // Open-side bits of a cell: to its +x, -x, +z and -z neighbour.
    static constexpr std::uint8_t kOpenPlusX = 1u << 0;
    static constexpr std::uint8_t kOpenMinusX = 1u << 1;
    static constexpr std::uint8_t kOpenPlusZ = 1u << 2;
    static constexpr std::uint8_t kOpenMinusZ = 1u << 3;

    // Takes in the maze's cells and walkable floor, once per attempt; false while the screen
    // shows neither yet. Which neighbours are open is read cell by cell when a route first asks
    // (Open), and the pairs no route asked for yet by ReadAhead, a few in each frame.
    bool Build(platform::Scene& scene);
    // Same, with the maze's grid as found on the screen (null: not there).
    bool Build(platform::Scene& scene, const game::MapGrid* map);
    // Reads up to `links` neighbour pairs not read yet, in cell order. `scene` is the one the
    // maze was built from: the pairs left are read on its floor as it is now.
    void ReadAhead(platform::Scene& scene, int links);
    // Neighbour pairs in the maze, and those still to read.
    int Pairs() const { return _rows * (_cols - 1) + (_rows - 1) * _cols; }
    int Unread() const { return _unread; }
    // Takes a laid-out maze: `centres` row-major (rows x cols), `open` per cell.
    void Lay(int rows, int cols, std::vector<platform::Vec3> centres,
             std::vector<std::uint8_t> open);
    bool Built() const { return !_cells.empty(); }

    int Count() const { return static_cast<int>(_cells.size()); }
    int Cols() const { return _cols; }
    const platform::Vec3& Centre(int cell) const { return _cells[cell]; }
    std::uint8_t Open(int cell) const {
        if (_unread > 0 && !_read[cell]) ReadAround(cell);
        return _open[cell];
    }
    // Cell index of a floor point, or -1 off the maze (farther than a cell from every centre).
    int CellOf(const platform::Vec3& p) const;

    // Refreshes every cell's danger from the ghosts' views, and marks the cells where a ghost
    // that guards its book stands.
    void Watch(const std::vector<GhostView>& ghosts);
    float DangerAt(int cell) const { return _danger[cell]; }
    bool Guarded(int cell) const { return _guarded[cell] != 0; }

private:
    // Per cell, which of the two pairs it starts (to its +x and +z neighbour) are read.
    static constexpr std::uint8_t kReadPlusX = 1u << 0;
    static constexpr std::uint8_t kReadPlusZ = 1u << 1;

    // Reads the pair from `cell` to its +x (`plusZ` false) or +z neighbour, once.
    void ReadPair(int cell, bool plusZ) const;
    // Reads every pair that touches `cell`.
    void ReadAround(int cell) const;
    // Whether the centres lie on an even, axis-aligned lattice (so CellOf need look only
    // around the nearest lattice point).
    void FindLattice();
    int CellOfByScan(const platform::Vec3& p) const;

    std::vector<platform::Vec3> _cells;  // row-major
    int _rows = 0;
    int _cols = 0;
    float _cellSize = 1.0f;
    std::vector<float> _danger;
    std::vector<std::uint8_t> _guarded;

    // The open sides are read lazily, through the const readers, on the floor the screen
    // showed when the attempt began.
    mutable std::vector<std::uint8_t> _open;
    mutable std::vector<std::uint8_t> _pairsRead;  // kReadPlusX / kReadPlusZ per cell
    mutable std::vector<std::uint8_t> _read;       // every pair touching the cell is read
    mutable int _unread = 0;
    mutable int _nextUnread = 0;  // no pair starts unread before this cell
    const platform::NavigationWorld* _navigation = nullptr;

    bool _lattice = false;
    platform::Vec3 _origin{0.0f};
    float _stepX = 1.0f;  // world x from one column to the next
    float _stepZ = 1.0f;  // world z from one row to the next
};

}  // namespace bot
