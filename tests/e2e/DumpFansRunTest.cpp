// The report of a headless run, which draws nothing, is the report of the same run in a
// window: the view fans it counts are built once at the end, as the last frame drew them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/GameProcess.h"

namespace {

using e2e::ReadJson;
using e2e::RunGameIn;

TEST(DumpFansRun, AHeadlessReportCountsTheFansAWindowDraws) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (DISPLAY unset); run under xvfb-run";
    testutil::TempDir dir;
    const std::vector<std::string> common = {"--seed", "5", "--frames", "300", "--dt", "0.05"};
    auto args = [&](const char* store, const char* dump, bool headless) {
        std::vector<std::string> a = common;
        if (headless) a.push_back("--headless");
        a.insert(a.end(), {"--store", dir / store, "--dump", dump});
        return a;
    };
    ASSERT_EQ(RunGameIn(dir, args("w.db", "window.json", false), "LIBGL_ALWAYS_SOFTWARE=1").exitCode, 0);
    ASSERT_EQ(RunGameIn(dir, args("h.db", "headless.json", true), "").exitCode, 0);
    nlohmann::json window = ReadJson(dir / "window.json");
    window.erase("drawn");  // what only a window reports: what its renderer drew
    const nlohmann::json headless = ReadJson(dir / "headless.json");
    ASSERT_TRUE(window.contains("ghosts"));
    int fans = 0;
    for (const auto& ghost : window["ghosts"]) fans += ghost.value("fanVertices", 0) > 0;
    EXPECT_EQ(fans, 3) << "every ghost is awake and draws its fan";
    EXPECT_EQ(headless, window);
}

}  // namespace
