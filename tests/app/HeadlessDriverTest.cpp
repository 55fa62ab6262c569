/*
 * Runs a scene headless with a fixed frame time and checks that the run ends at the frame limit or
 * after the frame that asked to quit, whichever comes first. A counting component supplies the
 * quit request.
 */
#include "platform/app/HeadlessDriver.h"

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace {

// Asks to quit in its n-th frame.
class QuitAtFrame : public platform::Component {
public:
    int quitAt = 0;  // 0: never
    void OnFrame() override {
        // Counting comes before comparing, so the first frame is 1 and a quitAt of 0 never
        // matches.
        if (++_seen == quitAt) GetScene().RequestQuit();
    }
    int Seen() const { return _seen; }

private:
    int _seen = 0;
};

}  // namespace

TEST(HeadlessDriver, RunsTheFramesOrStopsAfterTheQuitFrame) {
    struct Case {
        int frames;
        int quitAt;
        int expectedRun;
    };
    // With 10 frames and a quit in frame 3, the third frame still completes: 3 frames run and the
    // clock reads 0.75.
    const Case cases[] = {{5, 0, 5}, {10, 3, 3}, {3, 3, 3}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, quit at " << c.quitAt);
        platform::Scene scene;
        auto& probe = scene.CreateObject("probe").AddComponent<QuitAtFrame>();
        probe.quitAt = c.quitAt;
        EXPECT_EQ(platform::RunHeadless(scene, c.frames, 0.25f), c.expectedRun);
        EXPECT_EQ(probe.Seen(), c.expectedRun);
        EXPECT_FLOAT_EQ(scene.GetClock().Time(), 0.25f * c.expectedRun);
    }
}
