// The desktop game loads its window and sound libraries when it first needs them. A library that
// cannot be loaded (here: a broken file found first on the library path) refuses a windowed run as
// a missing display does, leaves a window's run silent with the usual note, and goes unnoticed by
// a headless run, which never loads either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"
#include "store/TempDir.h"

using e2e::RunGameIn;
using e2e::RunResult;
using testutil::ReadBytes;
using testutil::TempDir;
using testutil::WriteBytes;

namespace {

#ifdef HS_SDL2_LIBRARY
// A folder holding broken copies of the named libraries, and the environment that makes the
// game find them before the real ones.
std::string BrokenLibraries(const TempDir& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) WriteBytes(dir / name, "not a library\n");
    return "LD_LIBRARY_PATH=" + e2e::ShellQuote(dir.Path().string());
}
#endif

}  // namespace

TEST(LibraryLoadRun, AMissingLibraryIsToldAsNoDisplayOrNoSoundAndHeadlessNeverLoadsThem) {
#ifndef HS_SDL2_LIBRARY
    GTEST_SKIP() << "this build links SDL2 and SDL2_mixer at start";
#else
    struct Case {
        std::string name;
        std::vector<std::string> broken;
        std::vector<std::string> args;
        bool needsDisplay;
        int exitCode;
        std::string errMentions;  // empty: stderr stays empty
    };
    const std::vector<Case> cases = {
        {"window without SDL", {HS_SDL2_LIBRARY}, {"--frames", "1"}, true, 5,
         "no window can be opened: "},
        {"window without the mixer", {HS_SDL2_MIXER_LIBRARY},
         {"--frames", "2", "--dt", "0.02", "--screenshot", "s.png"}, true, 0,
         std::string("no sound (no audio device: cannot load ") + HS_SDL2_MIXER_LIBRARY},
        {"headless without either", {HS_SDL2_LIBRARY, HS_SDL2_MIXER_LIBRARY},
         {"--headless", "--frames", "2"}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDisplay && !std::getenv("DISPLAY")) {
            ADD_FAILURE() << "no display (DISPLAY unset); run under xvfb-run";
            continue;
        }
        TempDir dir;
        TempDir libraries;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--store", dir / "s.db", "--seed", "3"});
        RunResult run = RunGameIn(dir, args, BrokenLibraries(libraries, c.broken));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.errMentions.empty()) {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, "level 3: 10x10 maze\n");
            continue;
        }
        // One line, naming the library that could not be loaded.
        EXPECT_NE(run.err.find(c.errMentions), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.broken.front()), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(ReadBytes(dir / "s.png").substr(1, 3), "PNG");
        }
    }
#endif
}
