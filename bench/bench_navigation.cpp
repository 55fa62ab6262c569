// Bake and path costs on mazes of box walls: 10 x 10 as in the shipped level, 24 x 24 for the
// largest levels.
#include <benchmark/benchmark.h>

#include <queue>
#include <random>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/navigation/NavigationWorld.h"

using namespace platform;

namespace {

struct Maze {
    int size = 0;
    // Wall flags per cell [z][x]: a cell owns its left (-x) and down (-z) walls; the last
    // column's right and the last row's top walls close the outside.
    std::vector<std::vector<bool>> left, down;
    std::vector<NavObstacleBox> boxes;
};

// A perfect maze carved by a depth-first walk, laid out as the game lays it: cells one unit
// apart, walls 1.1 long, 1 high, 0.1 thick, centred on the cell edges.
Maze MakeMaze(int size) {
    Maze m;
    m.size = size;
    m.left.assign(size, std::vector<bool>(size, true));
    m.down.assign(size, std::vector<bool>(size, true));
    std::mt19937 rng(7);
    std::vector<std::vector<bool>> seen(size, std::vector<bool>(size, false));
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0][0] = true;
    while (!stack.empty()) {
        auto [z, x] = stack.back();
        std::vector<std::pair<int, int>> next;
        const int dz[] = {1, -1, 0, 0}, dx[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nz = z + dz[d], nx = x + dx[d];
            if (nz >= 0 && nz < size && nx >= 0 && nx < size && !seen[nz][nx]) next.push_back({nz, nx});
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        auto [nz, nx] = next[rng() % next.size()];
        if (nz > z) m.down[nz][nx] = false;
        if (nz < z) m.down[z][x] = false;
        if (nx > x) m.left[nz][nx] = false;
        if (nx < x) m.left[z][x] = false;
        seen[nz][nx] = true;
        stack.push_back({nz, nx});
    }
    auto wall = [&](float cx, float cz, bool alongX) {
        NavObstacleBox b;
        b.center = Vec3(cx, 0.5f, cz);
        b.halfExtents = alongX ? Vec3(0.55f, 0.5f, 0.05f) : Vec3(0.05f, 0.5f, 0.55f);
        m.boxes.push_back(b);
    };
    for (int z = 0; z < size; ++z)
        for (int x = 0; x < size; ++x) {
            if (m.left[z][x]) wall(x - 0.5f, static_cast<float>(z), false);
            if (m.down[z][x]) wall(static_cast<float>(x), z - 0.5f, true);
            if (x == size - 1) wall(x + 0.5f, static_cast<float>(z), false);
            if (z == size - 1) wall(static_cast<float>(x), z + 0.5f, true);
        }
    return m;
}

// A cell whose way from (0, 0) through the maze is `cells` steps long (breadth first).
std::pair<int, int> CellAtDistance(const Maze& m, int cells) {
    const int size = m.size;
    std::vector<std::vector<int>> dist(size, std::vector<int>(size, -1));
    std::queue<std::pair<int, int>> open;
    open.push({0, 0});
    dist[0][0] = 0;
    std::pair<int, int> best{0, 0};
    while (!open.empty()) {
        auto [z, x] = open.front();
        open.pop();
        if (dist[z][x] == cells) return {z, x};
        if (dist[z][x] > dist[best.first][best.second]) best = {z, x};
        auto visit = [&](int nz, int nx, bool blocked) {
            if (blocked || nz < 0 || nz >= size || nx < 0 || nx >= size || dist[nz][nx] >= 0) return;
            dist[nz][nx] = dist[z][x] + 1;
            open.push({nz, nx});
        };
        visit(z - 1, x, m.down[z][x]);
        visit(z + 1, x, z + 1 < size && m.down[z + 1][x]);
        visit(z, x - 1, m.left[z][x]);
        visit(z, x + 1, x + 1 < size && m.left[z][x + 1]);
    }
    return best;
}

NavBakeSettings MazeSettings() {
    NavBakeSettings s;
    s.agentRadius = 0.15f;
    s.cellSize = 0.1f;
    s.cellHeight = 0.05f;
    return s;
}

void BM_BakeMaze(benchmark::State& state) {
    const Maze maze = MakeMaze(static_cast<int>(state.range(0)));
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();
    for (auto _ : state) {
        if (!world.Bake(maze.boxes, MazeSettings())) state.SkipWithError("bake failed");
    }
    state.counters["boxes"] = static_cast<double>(maze.boxes.size());
    state.counters["polygons"] = world.PolygonCount();
    state.counters["bake_ms"] = world.LastBakeMilliseconds();
}
BENCHMARK(BM_BakeMaze)->Arg(10)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_PathOf20Cells(benchmark::State& state) {
    const Maze maze = MakeMaze(24);
    Scene scene;
    NavigationWorld& world = scene.Service<NavigationWorld>();
    if (!world.Bake(maze.boxes, MazeSettings())) {
        state.SkipWithError("bake failed");
        return;
    }
    const auto [gz, gx] = CellAtDistance(maze, 20);
    const Vec3 from(0, 0, 0), to(static_cast<float>(gx), 0, static_cast<float>(gz));
    std::vector<Vec3> corners;
    corners.reserve(256);
    for (auto _ : state) {
        if (world.FindPath(from, to, corners) != NavPathStatus::Complete)
            state.SkipWithError("no complete path");
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = static_cast<double>(corners.size());
}
BENCHMARK(BM_PathOf20Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
