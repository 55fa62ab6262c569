// The game's start as a player or a tool pays it: the wall time of a whole process, from fork
// and exec to its exit, for a headless run of one frame (load, first frame, level line) and for
// --version (the loader and the option parsing alone). HS_GAME names another executable to time,
// for comparing two builds. Output goes to /dev/null; the store lives in a fresh folder under
// the temp folder (TMPDIR). Pin it to one core (taskset) for figures that compare.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"

namespace {

std::string GamePath() {
    const char* chosen = std::getenv("HS_GAME");
    return chosen && *chosen ? chosen : HS_GAME_EXE;
}

// Runs the game with `args` to its exit; its exit code, or -1 when it could not be run.
int RunGame(const std::string& game, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(game.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execv(game.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void TimeRuns(benchmark::State& state, const std::vector<std::string>& args) {
    const std::string game = GamePath();
    for (auto _ : state) {
        if (RunGame(game, args) != 0) {
            state.SkipWithError(("the game failed: " + game).c_str());
            break;
        }
    }
}

// The level built and its first frame run, as `--headless --seed 3` does.
void BM_HeadlessFirstFrame(benchmark::State& state) {
    bench::BenchFolder folder("hs-bench-start");
    TimeRuns(state, {"--headless", "--seed", "3", "--store", folder.File("progress.db")});
}
BENCHMARK(BM_HeadlessFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Version(benchmark::State& state) { TimeRuns(state, {"--version"}); }
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
