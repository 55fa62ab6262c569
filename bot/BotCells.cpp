#include "bot/BotCells.h"

#include <limits>
#include <utility>

#include "bot/Floor.h"
#include "maze/MapGrid.h"
#include "platform/navigation/NavigationWorld.h"

namespace bot {

namespace {

using platform::Vec3;

// Two neighbouring cells are open to each other when the walk between their centres is at
// most this many times as long as the straight line.
constexpr float kOpenDetour = 1.3f;

float PathLength(const std::vector<Vec3>& corners) {
    float length = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) length += Flat(corners[i - 1], corners[i]);
    return length;
}

}  // namespace

bool BotCells::Build(platform::Scene& scene) {
    if (Built()) return true;
    const auto* navigation = scene.FindService<platform::NavigationWorld>();
    const game::MapGrid* map = scene.FindComponent<game::MapGrid>();
    if (!navigation || !navigation->HasMesh() || !map) return false;
    const auto& grid = map->Grid();
    if (grid.Rows() < 1 || grid.Cols() < 1) return false;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    std::vector<Vec3> centres(static_cast<std::size_t>(rows * cols));
    for (int z = 0; z < rows; ++z) {
        for (int x = 0; x < cols; ++x) centres[z * cols + x] = grid.at(z, x);
    }
    // A cell is open to a neighbour when the walk between them is about the straight line:
    // no wall stands between, as the maze on the screen shows.
    std::vector<std::uint8_t> open(centres.size(), 0);
    std::vector<Vec3> corners;
    auto link = [&](int a, int b, std::uint8_t sideA, std::uint8_t sideB) {
        if (!navigation->CalculatePath(centres[a], centres[b], corners) || corners.size() < 2) {
            return;
        }
        if (Flat(corners.back(), centres[b]) > 0.1f) return;
        if (PathLength(corners) > kOpenDetour * Flat(centres[a], centres[b])) return;
        open[a] |= sideA;
        open[b] |= sideB;
    };
    for (int z = 0; z < rows; ++z) {
        for (int x = 0; x < cols; ++x) {
            int i = z * cols + x;
            if (x + 1 < cols) link(i, i + 1, kOpenPlusX, kOpenMinusX);
            if (z + 1 < rows) link(i, i + cols, kOpenPlusZ, kOpenMinusZ);
        }
    }
    Lay(rows, cols, std::move(centres), std::move(open));
    return true;
}

void BotCells::Lay(int rows, int cols, std::vector<Vec3> centres, std::vector<std::uint8_t> open) {
    _rows = rows;
    _cols = cols;
    _cells = std::move(centres);
    _open = std::move(open);
    if (_cols > 1) {
        _cellSize = Flat(_cells[0], _cells[1]);
    } else if (_rows > 1) {
        _cellSize = Flat(_cells[0], _cells[_cols]);
    }
    _danger.assign(_cells.size(), 0.0f);
    _guarded.assign(_cells.size(), 0);
}

int BotCells::CellOf(const Vec3& p) const {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        float d = Flat(_cells[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return bestDistance <= _cellSize ? best : -1;
}

void BotCells::Watch(const std::vector<GhostView>& ghosts) {
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        _danger[i] = Danger(ghosts, _cells[i]);
        _guarded[i] = 0;
    }
    // The cell a ghost that guards its book stands in.
    for (const GhostView& g : ghosts)
        if (const int cell = CellOf(g.position); !g.bookTaken && cell >= 0) _guarded[cell] = 1;
}

}  // namespace bot
