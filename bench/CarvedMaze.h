#pragma once
// A perfect maze for the benchmarks that build walls of their own: a depth-first walk over a
// size × size grid from cell [0, 0], drawing the next neighbour from `rng`. `open(z, x, side)` is
// called for both sides of every wall the walk removes; sides are 0 left, 1 down, 2 top, 3 right.
#include <random>
#include <utility>
#include <vector>

namespace bench {

template <class Open>
void CarvePerfectMaze(int size, std::mt19937& rng, Open&& open) {
    std::vector<bool> seen(static_cast<std::size_t>(size) * size, false);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = true;
    while (!stack.empty()) {
        auto [z, x] = stack.back();
        std::vector<std::pair<int, int>> next;
        const int dz[] = {1, -1, 0, 0}, dx[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nz = z + dz[d], nx = x + dx[d];
            if (nz >= 0 && nz < size && nx >= 0 && nx < size && !seen[nz * size + nx])
                next.push_back({nz, nx});
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        auto [nz, nx] = next[rng() % next.size()];
        if (nz > z) { open(z, x, 2); open(nz, nx, 1); }
        if (nz < z) { open(z, x, 1); open(nz, nx, 2); }
        if (nx > x) { open(z, x, 3); open(nz, nx, 0); }
        if (nx < x) { open(z, x, 0); open(nz, nx, 3); }
        seen[nz * size + nx] = true;
        stack.push_back({nz, nx});
    }
}

}  // namespace bench
