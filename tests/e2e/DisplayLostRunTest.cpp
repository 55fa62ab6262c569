// The windowed game on a display of its own that goes away during the run: the game ends with
// the exit code of a lost display and one line saying so, not the window system's own exit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "store/TempDir.h"

namespace {

// Waits on another process's progress (it runs on the wall clock): polls `ready` every 10 ms
// for up to 30 s, or until `pid` ended.
template <class Ready>
bool WaitFor(pid_t pid, Ready ready) {
    for (int polls = 0; polls < 3000; ++polls) {
        if (ready()) return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

pid_t Spawn(const std::string& out, const std::string& err, const std::function<void()>& exec) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, STDOUT_FILENO);
        ::dup2(e, STDERR_FILENO);
        exec();
        ::_exit(127);
    }
    return pid;
}

TEST(DisplayLostRun, TheGameEndsWithItsOwnExitCodeAndOneLine) {
    const std::string xvfb = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(xvfb)) GTEST_SKIP() << "no Xvfb to give the game a display of its own";
    testutil::TempDir dir;
    int display = 4100;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock")) {
        ++display;
    }
    const std::string name = ":" + std::to_string(display);
    const pid_t server = Spawn(dir / "x.out", dir / "x.err", [&] {
        ::execl(xvfb.c_str(), xvfb.c_str(), name.c_str(), "-screen", "0", "540x960x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
    });
    ASSERT_GT(server, 0);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    ASSERT_TRUE(WaitFor(server, [&] { return std::filesystem::exists(socket); })) << "the display did not start";

    const std::string events = dir / "events.jsonl";
    const std::string store = dir / "s.db";
    const pid_t game = Spawn(dir / "out.txt", dir / "err.txt", [&] {
        ::setenv("DISPLAY", name.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // A silent sound device, so the only line on stderr can be the display's.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(HS_GAME_EXE, HS_GAME_EXE, "--store", store.c_str(), "--events", events.c_str(),
                static_cast<char*>(nullptr));
    });
    ASSERT_GT(game, 0);
    // The main menu's screen event is logged as the first frame runs: the window is up.
    const bool running = WaitFor(game, [&] {
        return testutil::ReadBytes(events).find("\"screen\"") != std::string::npos;
    });
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(game, &status, 0), game);
    ASSERT_TRUE(running) << testutil::ReadBytes(dir / "err.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 6);
    const std::string err = testutil::ReadBytes(dir / "err.txt");
    EXPECT_NE(err.find("connection to the display was lost"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
