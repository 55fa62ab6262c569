#pragma once
// The maze's cells as the screen shows them: their centres, which neighbours are open to each
// other (no wall stands between), and how watched each cell is in this frame.
#include <cstdint>
#include <vector>

#include "bot/BotEyes.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace bot {

class BotCells {
public:
    // Open-side bits of a cell: to its +x, -x, +z and -z neighbour.
    static constexpr std::uint8_t kOpenPlusX = 1u << 0;
    static constexpr std::uint8_t kOpenMinusX = 1u << 1;
    static constexpr std::uint8_t kOpenPlusZ = 1u << 2;
    static constexpr std::uint8_t kOpenMinusZ = 1u << 3;

    // Reads the cells off the maze and the walkable floor, once per attempt; false while the
    // screen shows neither yet.
    bool Build(platform::Scene& scene);
    // Takes a laid-out maze: `centres` row-major (rows x cols), `open` per cell.
    void Lay(int rows, int cols, std::vector<platform::Vec3> centres,
             std::vector<std::uint8_t> open);
    bool Built() const { return !_cells.empty(); }

    int Count() const { return static_cast<int>(_cells.size()); }
    int Cols() const { return _cols; }
    const platform::Vec3& Centre(int cell) const { return _cells[cell]; }
    std::uint8_t Open(int cell) const { return _open[cell]; }
    // Cell index of a floor point, or -1 off the maze (farther than a cell from every centre).
    int CellOf(const platform::Vec3& p) const;

    // Refreshes every cell's danger from the ghosts' views, and marks the cells where a ghost
    // that guards its book stands.
    void Watch(const std::vector<GhostView>& ghosts);
    float DangerAt(int cell) const { return _danger[cell]; }
    bool Guarded(int cell) const { return _guarded[cell] != 0; }

private:
    std::vector<platform::Vec3> _cells;  // row-major
    std::vector<std::uint8_t> _open;
    int _rows = 0;
    int _cols = 0;
    float _cellSize = 1.0f;
    std::vector<float> _danger;
    std::vector<std::uint8_t> _guarded;
};

}  // namespace bot
