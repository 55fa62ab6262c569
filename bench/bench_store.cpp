// Cost of one progress set, as the game pays it inside a frame: each SetInt is a committed
// transaction. The median and the 99.9th percentile matter, since a rare slow set is a
// dropped frame. The store lives in a fresh folder under the temp folder (TMPDIR).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "platform/store/Store.h"

namespace {

namespace fs = std::filesystem;

double Percentile(std::vector<double>& sorted, double fraction) {
    std::size_t index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// Alternates the two keys the game writes (level reached, wallet), as coin pick-ups do.
void BM_StoreSetInt(benchmark::State& state) {
    bench::BenchFolder folder("hs-bench-store");
    platform::OpenResult opened = platform::Store::Open(folder.File("progress.db"));
    if (!opened.store) {
        state.SkipWithError(opened.message.c_str());
        return;
    }
    platform::Store& store = *opened.store;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool ok = store.SetInt((value & 1) ? "CurrentLevel" : "PlayerCoins", value);
        auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError(store.LastError().c_str());
            break;
        }
        ++value;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99.9_us"] = Percentile(micros, 0.999);
    state.counters["max_us"] = micros.back();
    // The log must stay bounded while sets keep coming: its checkpoints still happen.
    std::error_code ec;
    auto logBytes = fs::file_size(folder.File("progress.db-wal"), ec);
    state.counters["log_KiB"] = ec ? 0.0 : static_cast<double>(logBytes) / 1024.0;
}
// Enough sets to pass the write-ahead log's checkpoint size many times over.
BENCHMARK(BM_StoreSetInt)->Iterations(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
