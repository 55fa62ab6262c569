// The debug overlay in a real window: shown from the start, it draws into the screenshot over
// the same frame that is taken without it. Screenshots that cannot be written are told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// A screenshot that cannot be written in full is a failed run, told in one line; a link to
// the picture's file keeps being a link.
TEST(ScreenshotRun, OneThatCannotBeWrittenExitsWithOneAndALinkGetsItsTargetWritten) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "full.png");
    e2e::RunResult full = e2e::RunGame(dir, {"--frames", "2", "--dt", "0.05", "--store", dir / "a.db",
                                             "--screenshot", "full.png"});
    EXPECT_EQ(full.exitCode, 1) << full.err;
    EXPECT_NE(full.err.find("full.png: cannot write the screenshot: No space left on device"),
              std::string::npos)
        << full.err;
    EXPECT_EQ(full.err.find('\n'), full.err.size() - 1) << full.err;

    std::ofstream(dir / "kept.png") << "old";
    std::filesystem::create_symlink(dir / "kept.png", dir / "link.png");
    e2e::RunResult linked = e2e::RunGame(dir, {"--frames", "2", "--dt", "0.05", "--store",
                                               dir / "b.db", "--screenshot", "link.png"});
    EXPECT_EQ(linked.exitCode, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
    EXPECT_EQ(ReadFile(dir / "kept.png").substr(1, 3), "PNG");
}
