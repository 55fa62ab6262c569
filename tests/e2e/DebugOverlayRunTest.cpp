// The debug overlay in a real window: shown from the start, it draws into the screenshot over
// the same frame that is taken without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/GameProcess.h"
#include "store/TempDir.h"

using testutil::TempDir;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DebugOverlayRun, ShownFromTheStartItDrawsOverTheFrameInTheScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    TempDir dir;
    // Frame 60 at 0.05 s: the ghosts woke a second after placement and walk their paths.
    auto shoot = [&](const std::string& name, bool overlay) {
        std::vector<std::string> args = {"--frames", "60", "--dt", "0.05", "--seed", "3", "--store",
                                         dir / (name + ".db"), "--screenshot", name + ".png"};
        if (overlay) args.push_back("--debug-overlay");
        e2e::RunResult run = e2e::RunGame(dir, args, name + ".out", name + ".err");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadFile(dir / (name + ".png"));
    };
    const std::string plain = shoot("plain", false);
    const std::string overlaid = shoot("overlay", true);
    ASSERT_EQ(plain.substr(1, 3), "PNG");
    ASSERT_EQ(overlaid.substr(1, 3), "PNG");
    EXPECT_NE(plain, overlaid);
}
