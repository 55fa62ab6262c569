/*
 * Runs one book with an idle rotater through ten physics steps per case and compares its final
 * heading. The speed goes into the scene's book options before the first frame, because the start
 * hook is what copies it into the rotater.
 */
#include <gtest/gtest.h>

#include <memory>

#include "effects/IdleRotater.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenOutput.h"
#include "platform/core/Transform.h"
#include "settings/BookOptions.h"

using namespace platform;

TEST(IdleRotater, TurnsTheWorldYawByItsSpeedEveryPhysicsStepAndStopsWhenDisabled) {
    struct Case {
        const char* name;
        // Degrees of yaw per physics step, so speed 2 over ten steps turns 30 into 50.
        float speed;
        bool disabled;
        float expectedYaw;
        bool headlessReadAtEnd = false;  // nothing drawn, but the last screen is reported
    };
    // Ten steps from a start yaw of 30 with the body pitched 20 degrees.
    const Case cases[] = {
        {"spins", 2.0f, false, 50.0f},
        {"speed 0 stands still", 0.0f, false, 30.0f},
        {"disabled keeps its heading", 2.0f, true, 30.0f},
        {"a run that draws nothing and reports its end does not spin", 2.0f, false, 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        if (c.headlessReadAtEnd) scene.SetService(std::make_shared<ScreenOutput>(false, true));
        scene.Service<game::BookOptions>().BookIdleRotation = c.speed;
        SceneObject& book = scene.CreateObject("book");
        book.GetTransform().SetEulerAngles({20, 30, 0});
        auto& rotater = book.AddComponent<game::IdleRotater>();
        // A frame of zero length runs the start hook without adding a turn: the expected 50 leaves
        // room for exactly the ten steps below.
        scene.Frame(0.0f);  // start hook
        EXPECT_FLOAT_EQ(rotater.RotationSpeed, c.speed);
        if (c.disabled) rotater.SetEnabled(false);
        for (int i = 0; i < 10; ++i) scene.Frame(Clock::kPhysicsStep);
        const Vec3 e = book.GetTransform().EulerAngles();
        // Pitch and roll must come through unchanged, which fails if the turn is made about the
        // book's own tilted axis.
        EXPECT_NEAR(e.y, c.expectedYaw, 1e-3f);
        EXPECT_NEAR(e.x, 20.0f, 1e-3f);
        EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    }
}
