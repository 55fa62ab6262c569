#include <gtest/gtest.h>

#include "effects/CameraFollowScript.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "support/FieldSetter.h"

namespace {

using platform::Vec3;

constexpr float kFrame = platform::Clock::kPhysicsStep;  // one physics step per frame

// A rig with its camera child and, optionally, the player it follows.
struct CameraRig {
    platform::Scene scene;
    platform::SceneObject* player = nullptr;
    platform::SceneObject* rig = nullptr;
    platform::SceneObject* camera = nullptr;
    game::CameraFollowScript* script = nullptr;
    platform::Pointer* pointer = nullptr;

    CameraRig(Vec3 rigPosition, Vec3 cameraPosition, bool withPlayer = false) {
        pointer = &scene.Service<platform::Pointer>();
        if (withPlayer) player = &scene.CreateObject("Player");
        rig = &scene.CreateObject("CameraRig");
        rig->GetTransform().SetLocalPosition(rigPosition);
        camera = &scene.CreateObject("MainCamera", &rig->GetTransform());
        camera->GetTransform().SetLocalPosition(cameraPosition);
        script = &rig->AddComponent<game::CameraFollowScript>();
        testing_support::FieldSetter()
            .Ref("_player", player)
            .Ref("_camera", camera)
            .Float("_followSpeed", 4)
            .Float("_distancingRange", 2)
            .Float("_distancingSpeed", 2)
            .Float("_returnSpeed", 3)
            .Float("_delayToStartDistancing", 0.3f)
            .ApplyTo(*script);
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }
    Vec3 Camera() const { return camera->GetTransform().LocalPosition(); }
};

TEST(CameraFollowScript, PullsBackAlongTheRigsZOffsetAndUpByItsSlope) {
    struct Case {
        const char* name;
        Vec3 rig;
        Vec3 camera;
        Vec3 pulledBack;
    };
    const Case cases[] = {
        {"rig behind the player", {0, 10, -8}, {0, 0, 0}, {0, 2.5f, -2}},
        {"rig in front of the player", {3, 6, 4}, {0, 1, 2}, {0, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig rig(c.rig, c.camera);
        rig.Frames(1);
        rig.pointer->FeedDown({10, 10});
        rig.Frames(400);  // held: the pull-back lands on its target
        EXPECT_EQ(rig.Camera(), c.pulledBack);
    }
}

TEST(CameraFollowScript, APressReleasedWithinTheDelayNeverMovesTheCamera) {
    const Vec3 home(0, 1, -1);
    CameraRig rig({0, 10, -8}, home);
    rig.Frames(1);
    rig.pointer->FeedDown({10, 10});
    rig.Frames(5);  // 0.1 s of the 0.3 s delay
    rig.pointer->FeedUp();
    for (int i = 0; i < 50; ++i) {
        rig.Frames(1);
        ASSERT_EQ(rig.Camera(), home) << "frame " << i;
    }
    EXPECT_EQ(rig.scene.RunningRoutineCount(), 0u);
}

TEST(CameraFollowScript, ATapWithinOneFrameReturnsTheCameraToItsDefault) {
    const Vec3 home(0, 1, -1);
    CameraRig rig({0, 10, -8}, home);
    rig.Frames(1);
    rig.pointer->FeedDown({10, 10});
    rig.pointer->FeedUp();
    rig.Frames(100);
    EXPECT_EQ(rig.Camera(), home);
    EXPECT_EQ(rig.scene.RunningRoutineCount(), 0u);
}

TEST(CameraFollowScript, ReturnsFromAPullBackToExactlyTheDefault) {
    const Vec3 home(0.3f, 1.7f, -1.1f);
    CameraRig rig({0, 10, -8}, home);
    rig.Frames(1);
    rig.pointer->FeedDown({10, 10});
    rig.Frames(40);  // past the delay and part of the way back
    const Vec3 partWay = rig.Camera();
    EXPECT_LT(partWay.z, home.z);
    EXPECT_GT(partWay.y, home.y);
    rig.pointer->FeedUp();
    rig.Frames(1);
    // The return starts from where the pull-back stopped, one frame-time step towards home.
    const Vec3 firstPass = rig.Camera();
    EXPECT_LT(platform::Distance(firstPass, home), platform::Distance(partWay, home));
    rig.Frames(300);
    EXPECT_EQ(rig.Camera(), home);
    EXPECT_EQ(rig.scene.RunningRoutineCount(), 0u);
}

TEST(CameraFollowScript, ALiftAndRetouchWithinOneFrameStillEndsAtTheDefaultAfterTheRelease) {
    // The finger leaves and touches again within one frame while the camera is pulling back:
    // the new press replaces the pull-back, so the final release brings the camera home.
    const Vec3 home(0, 1, -1);
    CameraRig rig({0, 10, -8}, home);
    rig.Frames(1);
    rig.pointer->FeedDown({10, 10});
    rig.Frames(20);  // past the 0.3 s delay: pulling back
    rig.pointer->FeedUp();
    rig.pointer->FeedDown({12, 12});
    rig.Frames(30);
    rig.pointer->FeedUp();
    rig.Frames(400);
    EXPECT_EQ(rig.Camera(), home);
    EXPECT_EQ(rig.scene.RunningRoutineCount(), 0u);
}

TEST(CameraFollowScript, RigFollowsThePlayerAtItsStartOffsetKeepingItsHeight) {
    CameraRig rig({1, 7, -5}, {0, 0, 0}, /*withPlayer=*/true);
    rig.Frames(1);  // start: offset (1, -5) from the player at the origin
    rig.player->GetTransform().SetLocalPosition({4, 3, 3});
    rig.Frames(1, 0.1f);
    // One frame covers followSpeed x frame time = 40 % of the way to (5, 7, -2).
    const Vec3 after = rig.rig->GetTransform().LocalPosition();
    EXPECT_NEAR(after.x, 1 + 0.4f * 4, 1e-4f);
    EXPECT_NEAR(after.z, -5 + 0.4f * 3, 1e-4f);
    EXPECT_FLOAT_EQ(after.y, 7);
    rig.player->SetActive(false);  // a dead player is deactivated: his last place is followed
    rig.Frames(100, 0.1f);
    const Vec3 settled = rig.rig->GetTransform().LocalPosition();
    EXPECT_NEAR(glm::distance(settled, Vec3(5, 7, -2)), 0.0f, 1e-3f);
}

}  // namespace
