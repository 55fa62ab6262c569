#include "bot/BotCells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "bot/Floor.h"
#include "maze/MapGrid.h"
#include "platform/navigation/NavigationWorld.h"

namespace bot {

namespace {

using platform::Vec3;

// A neighbour's centre counts as reached directly when it lies at most this many times as far
// from the (snapped) start as the two centres lie from each other.
constexpr float kOpenDetour = 1.3f;
// How far a centre may lie from its lattice point, as a share of a cell, for CellOf to look
// only around the nearest lattice point.
constexpr float kLatticeSlack = 1e-3f;

// The lattice index nearest to `offset / step` among [0, count), or 0 for a single one.
int NearestIndex(float offset, float step, int count) {
    if (count <= 1) return 0;
    const float f = std::clamp(offset / step, -1.0f, static_cast<float>(count));
    return std::clamp(static_cast<int>(std::lround(f)), 0, count - 1);
}

// The lattice indices [first, last] whose coordinate may lie within `reach` of `offset`.
void IndexSpan(float offset, float reach, float step, int count, int& first, int& last) {
    if (count <= 1) {
        first = last = 0;
        return;
    }
    float a = std::clamp((offset - reach) / step, -2.0f, static_cast<float>(count + 1));
    float b = std::clamp((offset + reach) / step, -2.0f, static_cast<float>(count + 1));
    if (a > b) std::swap(a, b);
    first = std::max(0, static_cast<int>(std::floor(a)) - 1);
    last = std::min(count - 1, static_cast<int>(std::ceil(b)) + 1);
}

}  // namespace

bool BotCells::Build(platform::Scene& scene) {
    if (Built()) return true;
    return Build(scene, scene.FindComponent<game::MapGrid>());
}

bool BotCells::Build(platform::Scene& scene, const game::MapGrid* map) {
    if (Built()) return true;
    const auto* navigation = scene.FindService<platform::NavigationWorld>();
    if (!navigation || !navigation->HasMesh() || !map) return false;
    const auto& grid = map->Grid();
    if (grid.Rows() < 1 || grid.Cols() < 1) return false;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    std::vector<Vec3> centres(static_cast<std::size_t>(rows * cols));
    for (int z = 0; z < rows; ++z) {
        for (int x = 0; x < cols; ++x) centres[z * cols + x] = grid.at(z, x);
    }
    Lay(rows, cols, std::move(centres), std::vector<std::uint8_t>(rows * cols, 0));
    // Nothing is known yet of which neighbours are open: each pair is read on the floor as
    // shown now, when first needed or ahead of that.
    _navigation = navigation;
    _unread = Pairs();
    _nextUnread = 0;
    _pairsRead.assign(_cells.size(), 0);
    _read.assign(_cells.size(), 0);
    return true;
}

void BotCells::ReadPair(int a, bool plusZ) const {
    const std::uint8_t bit = plusZ ? kReadPlusZ : kReadPlusX;
    if (_pairsRead[a] & bit) return;
    _pairsRead[a] |= bit;
    --_unread;
    // A cell is open to a neighbour when the straight move between their centres stays on the
    // floor: no wall stands between, as the maze on the screen shows. In a maze a wall between
    // neighbours leaves no walk near the straight line's length, so the straight move is all
    // that needs asking, not a whole path around.
    const int b = plusZ ? a + _cols : a + 1;
    Vec3 start;
    if (!_navigation || !_navigation->StraightWalkable(_cells[a], _cells[b], &start)) return;
    if (Flat(start, _cells[b]) > kOpenDetour * Flat(_cells[a], _cells[b])) return;
    _open[a] |= plusZ ? kOpenPlusZ : kOpenPlusX;
    _open[b] |= plusZ ? kOpenMinusZ : kOpenMinusX;
}

void BotCells::ReadAround(int cell) const {
    const int x = cell % _cols;
    const int z = cell / _cols;
    if (x + 1 < _cols) ReadPair(cell, false);
    if (x > 0) ReadPair(cell - 1, false);
    if (z + 1 < _rows) ReadPair(cell, true);
    if (z > 0) ReadPair(cell - _cols, true);
    _read[cell] = 1;
}

void BotCells::ReadAhead(platform::Scene& scene, int links) {
    if (_unread == 0) return;
    // The service is looked up again rather than trusted from the first look, so a replaced
    // one is never used after it is gone.
    _navigation = scene.FindService<platform::NavigationWorld>();
    const int n = Count();
    while (links > 0 && _unread > 0 && _nextUnread < n) {
        const int cell = _nextUnread;
        const int x = cell % _cols;
        const int z = cell / _cols;
        const std::uint8_t starts =
            (x + 1 < _cols ? kReadPlusX : 0) | (z + 1 < _rows ? kReadPlusZ : 0);
        const std::uint8_t missing = starts & static_cast<std::uint8_t>(~_pairsRead[cell]);
        if (missing == 0) {
            ++_nextUnread;
            continue;
        }
        ReadPair(cell, (missing & kReadPlusX) == 0);
        --links;
    }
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
    _navigation = nullptr;
    _unread = 0;
    _nextUnread = 0;
    _pairsRead.clear();
    _read.clear();
    FindLattice();
}

void BotCells::FindLattice() {
    _lattice = false;
    if (_cells.empty()) return;
    _origin = _cells[0];
    _stepX = _cols > 1 ? _cells[1].x - _origin.x : 0.0f;
    _stepZ = _rows > 1 ? _cells[_cols].z - _origin.z : 0.0f;
    const float slack = kLatticeSlack * _cellSize;
    if (!(slack > 0.0f) || !std::isfinite(slack)) return;
    if (_cols > 1 && !(std::abs(_stepX) > 100.0f * slack)) return;
    if (_rows > 1 && !(std::abs(_stepZ) > 100.0f * slack)) return;
    for (int z = 0; z < _rows; ++z) {
        for (int x = 0; x < _cols; ++x) {
            const Vec3& c = _cells[z * _cols + x];
            const float ex = _origin.x + static_cast<float>(x) * _stepX;
            const float ez = _origin.z + static_cast<float>(z) * _stepZ;
            if (!(std::abs(c.x - ex) <= slack) || !(std::abs(c.z - ez) <= slack)) return;
        }
    }
    _lattice = true;
}

int BotCells::CellOfByScan(const Vec3& p) const {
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

int BotCells::CellOf(const Vec3& p) const {
    if (!_lattice || !std::isfinite(p.x) || !std::isfinite(p.z)) return CellOfByScan(p);
    // On a lattice the nearest centre is one of the nine around the nearest lattice point;
    // they are tried in cell order, as the full scan would, so ties go the same way.
    const int cx = NearestIndex(p.x - _origin.x, _stepX, _cols);
    const int cz = NearestIndex(p.z - _origin.z, _stepZ, _rows);
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int z = std::max(0, cz - 1); z <= std::min(_rows - 1, cz + 1); ++z) {
        for (int x = std::max(0, cx - 1); x <= std::min(_cols - 1, cx + 1); ++x) {
            const int i = z * _cols + x;
            float d = Flat(_cells[i], p);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    return bestDistance <= _cellSize ? best : -1;
}

void BotCells::Watch(const std::vector<GhostView>& ghosts) {
    std::fill(_danger.begin(), _danger.end(), 0.0f);
    std::fill(_guarded.begin(), _guarded.end(), 0);
    // Each ghost adds its part to the cells within its reach, in the ghosts' order, so every
    // cell sums the same parts in the same order as Danger does.
    for (const GhostView& g : ghosts) {
        if (g.bookTaken) continue;
        const float reach = DangerReach(g);
        // A little wider than the reach, so rounding never skips a cell the reach touches;
        // without a usable reach or place every cell is asked.
        const bool bounded =
            std::isfinite(reach) && std::isfinite(g.position.x) && std::isfinite(g.position.z);
        const float bound = reach * 1.001f + 1e-3f;
        const float bound2 = bound * bound;
        int x0 = 0, x1 = _cols - 1, z0 = 0, z1 = _rows - 1;
        if (_lattice && bounded) {
            IndexSpan(g.position.x - _origin.x, bound, _stepX, _cols, x0, x1);
            IndexSpan(g.position.z - _origin.z, bound, _stepZ, _rows, z0, z1);
        }
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const int i = z * _cols + x;
                const float dx = _cells[i].x - g.position.x;
                const float dz = _cells[i].z - g.position.z;
                if (bounded && dx * dx + dz * dz > bound2) continue;
                _danger[i] += GhostDanger(g, _cells[i]);
            }
        }
    }
    // The cell a ghost that guards its book stands in.
    for (const GhostView& g : ghosts)
        if (const int cell = CellOf(g.position); !g.bookTaken && cell >= 0) _guarded[cell] = 1;
}

}  // namespace bot
