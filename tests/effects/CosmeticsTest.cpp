// The small visual behaviours: dust puffs at footsteps, the Bezier pointer, markers that
// follow a unit and face the camera, and the attention marks' random order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "effects/AttacherToUnit.h"
#include "effects/AttentionMarks.h"
#include "effects/BezierPath.h"
#include "effects/DustBySteps.h"
#include "effects/RotaterToCamera.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/data/Faults.h"
#include "support/FieldSetter.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using testing_support::FieldSetter;

void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The puff takes x and z from the unit but keeps its own height: with the unit at (2, 0.4, 3) and
// the puff at y 0.1 it lands at (2, 0.1, 3). Being active is what marks a puff as busy.
TEST(DustBySteps, EachStepPlaysTheFirstIdlePuffUnderTheUnitFacingBackAndSkipsWhenAllAreBusy) {
    platform::Scene scene;
    SceneObject& pool = scene.CreateObject("Pool");
    SceneObject* puffs[2];
    // Iterating by reference to pointer fills the array itself. Each puff starts inactive, which
    // makes it available for a step, and its y of 0.1 is the height that has to survive the move.
    for (SceneObject*& p : puffs) {
        p = &scene.CreateObject("Puff", &pool.GetTransform());
        p->GetTransform().SetPosition(Vec3(0.0f, 0.1f, 0.0f));
        p->SetActive(false);
    }
    SceneObject& unit = scene.CreateObject("Unit");
    unit.GetTransform().SetPosition(Vec3(2.0f, 0.4f, 3.0f));
    unit.GetTransform().SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    auto& dust = unit.AddComponent<game::DustBySteps>();
    FieldSetter().Ref("_effectsPool", &pool).ApplyTo(dust);
    scene.Frame(0.02f);

    // The return value tells whether the component recognised the event name; the unknown name at
    // the end gets false.
    EXPECT_TRUE(dust.OnAnimationEvent("CreateStepEffect")) << "the walk's footstep event";
    EXPECT_TRUE(puffs[0]->ActiveSelf());
    EXPECT_FALSE(puffs[1]->ActiveSelf());
    ExpectNear(puffs[0]->GetTransform().Position(), Vec3(2.0f, 0.1f, 3.0f));
    // Facing back is the unit's yaw plus half a turn: 30 + 180 = 210.
    EXPECT_NEAR(puffs[0]->GetTransform().EulerAngles().y, 210.0f, 1e-3f);

    unit.GetTransform().SetPosition(Vec3(5.0f, 0.4f, 1.0f));
    // No frame has run since the first step, so the first puff is still active and the search has
    // to go on to the second one.
    dust.CreateStepEffect();
    ExpectNear(puffs[1]->GetTransform().Position(), Vec3(5.0f, 0.1f, 1.0f));
    dust.CreateStepEffect();  // both busy: nothing moves
    ExpectNear(puffs[0]->GetTransform().Position(), Vec3(2.0f, 0.1f, 3.0f));
    EXPECT_FALSE(dust.OnAnimationEvent("Other"));
}

// A pointer on control points at the given positions, moving at `speed` passes per second.
struct BezierRig {
    // The scene owns the pointer and the points, so the raw pointers below hold only as long as
    // this rig lives.
    platform::Scene scene;
    SceneObject* pointer = nullptr;
    std::vector<SceneObject*> points;
    // Points are created in list order, which is the order of the curve's control points. The
    // fields are filled in before the first frame, so the path begins with its real points and
    // speed.
    BezierRig(std::vector<Vec3> at, float speed) {
        for (const Vec3& p : at) {
            points.push_back(&scene.CreateObject("Point"));
            points.back()->GetTransform().SetPosition(p);
        }
        pointer = &scene.CreateObject("Pointer");
        auto& path = pointer->AddComponent<game::BezierPath>();
        FieldSetter().RefList("_points", points).Float("_pointerSpeed", speed).ApplyTo(path);
    }
    Vec3 At() const { return pointer->GetTransform().Position(); }
};

// With a single point there is no path to travel, so the position must hold in every frame. Twelve
// frames of 0.25 s are 3 s, longer than the 2 s a pass takes at speed 0.5.
TEST(BezierPath, OnePointHoldsTheObjectAndTwoGiveAnEasedSlideThatRestsAndStartsOver) {
    BezierRig one({{1, 2, 3}}, 0.5f);
    for (int i = 0; i < 12; ++i) {
        one.scene.Frame(0.25f);
        ExpectNear(one.At(), Vec3(1, 2, 3));
    }

    BezierRig two({{0, 0, 0}, {8, 0, 4}}, 0.5f);  // a step of 0.125 per frame of 0.25 s
    // The expected position eases t with 3t² - 2t³ before interpolating. For t = 0.25 that gives s
    // = 0.0625 x 2.5 = 0.15625, so the object stands at (1.25, 0, 0.625) and not at a quarter of
    // the way.
    auto expectAt = [&](float t) {
        const float s = t * t * (3.0f - 2.0f * t);
        ExpectNear(two.At(), Vec3(8.0f * s, 0.0f, 4.0f * s));
    };
    // The first frame places the object at t = 0 and only later frames advance it, so t = 0.25 is
    // reached on the third frame and not on the second.
    two.scene.Frame(0.25f);
    expectAt(0.0f);
    two.scene.Frame(0.25f);
    two.scene.Frame(0.25f);
    expectAt(0.25f);
    // Five of these frames take t from 0.375 to 0.875. The sixth would bring it to 1, where the
    // pass stops without placing the object again.
    for (int i = 0; i < 6; ++i) two.scene.Frame(0.25f);
    expectAt(0.875f);  // the last placement, just short of the end; the rest begins
    // This frame brings the rest to 0.25 s, still under 0.3 s, so the object must not move yet.
    two.scene.Frame(0.25f);
    expectAt(0.875f);
    two.scene.Frame(0.25f);  // the rest of 0.3 s is over: the pass ends
    two.scene.Frame(0.25f);  // and the next one starts at the first point
    expectAt(0.0f);
}

// For three points at t = 0.5 the weights are 0.25, 0.5 and 0.25: x = 0.5 x 2 + 0.25 x 4 = 2, y =
// 0.5 x 4 = 2, z = 0.25 x 8 = 2.
TEST(BezierPath, GetPointIsDeCasteljausCurveOverThePointsAsTheyAreNow) {
    BezierRig three({{0, 0, 0}, {2, 4, 0}, {4, 0, 8}}, 0.5f);
    // The list refers to the live transforms and holds no copied positions, which is what lets the
    // last check see a moved point.
    platform::RefList<platform::Transform> refs;
    for (SceneObject* p : three.points) refs.Items().emplace_back(&p->GetTransform());
    ExpectNear(game::BezierPath::GetPoint(refs, 0.5f), Vec3(2.0f, 2.0f, 2.0f));
    ExpectNear(game::BezierPath::GetPoint(refs, 1.5f), Vec3(4.0f, 0.0f, 8.0f));  // clamped
    // With the last point at the origin only the middle one contributes, half of (2, 4, 0).
    three.points[2]->GetTransform().SetPosition(Vec3(0, 0, 0));
    ExpectNear(game::BezierPath::GetPoint(refs, 0.5f), Vec3(1.0f, 2.0f, 0.0f));
}

// Both components act on the same marker: one sets x and z from the unit and leaves the marker's y
// at 1.5, the other turns it.
TEST(Markers, FollowTheirUnitAtTheirOwnHeightAndFaceTheCamera) {
    platform::Scene scene;
    SceneObject& unit = scene.CreateObject("Unit");
    SceneObject& camera = scene.CreateObject("Camera");
    camera.GetTransform().SetPosition(Vec3(0.0f, 10.0f, -10.0f));
    SceneObject& marker = scene.CreateObject("Marker");
    marker.GetTransform().SetPosition(Vec3(0.0f, 1.5f, 0.0f));
    FieldSetter().Ref("_unit", &unit).ApplyTo(marker.AddComponent<game::AttacherToUnit>());
    FieldSetter().Ref("_camera", &camera).ApplyTo(marker.AddComponent<game::RotaterToCamera>());

    unit.GetTransform().SetPosition(Vec3(3.0f, 0.0f, 4.0f));
    scene.Frame(0.02f);
    ExpectNear(marker.GetTransform().Position(), Vec3(3.0f, 1.5f, 4.0f));
    // The direction is measured from where the marker stands after following, (-3, 8.5, -14)
    // before normalising. One frame must therefore move first and turn second; turning from the
    // old spot would aim along (0, 8.5, -10).
    const Vec3 toCamera = glm::normalize(camera.GetTransform().Position() - marker.GetTransform().Position());
    ExpectNear(marker.GetTransform().Forward(), toCamera);
}

TEST(AttentionMarks, PlayMarksInOrderDrawnFromTheSharedGeneratorWhileEnabled) {
    platform::Faults faults;
    // No transition leads out of Shown, so a mark that was triggered once stays there and can be
    // recognised later by its state name.
    auto controller = platform::ParseAnimatorController(nlohmann::json::parse(R"({
      "parameters": [{"name": "Enable", "type": "trigger"}],
      "states": [{"name": "Idle", "length": 1}, {"name": "Shown", "length": 0.5}],
      "transitions": [{"from": "any", "to": "Shown", "conditions": [{"parameter": "Enable"}]}]})"),
                                                        "/assets/marks", faults);
    ASSERT_TRUE(controller) << faults.Format();

    platform::Scene scene;
    std::vector<SceneObject*> marks;
    for (int i = 0; i < 3; ++i) {
        marks.push_back(&scene.CreateObject("Mark"));
        marks.back()->AddComponent<platform::Animator>().controller.Assign("marks", controller);
    }
    // Between BeginLoad and EndLoad the new component is not enabled yet. That leaves time to fill
    // its list and to seed the generator before its first draw.
    scene.BeginLoad();
    SceneObject& holder = scene.CreateObject("Marks");
    auto& attention = holder.AddComponent<game::AttentionMarks>();
    FieldSetter().RefList("_animators", marks).ApplyTo(attention);

    // What the shared generator draws from seed 11: the marks take the first draws.
    platform::Random::Seed(11);
    // A rehearsal with the same seed records the three expected picks. The upper bound of Range is
    // excluded, so the picks 0 to 2 are valid indices into the marks.
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(platform::Random::Range(0, 3));
    // The fourth value shows how far the generator has advanced: it comes up again only if exactly
    // three draws were made before it.
    const int afterThree = platform::Random::Range(0, 1000);

    platform::Random::Seed(11);
    scene.EndLoad();  // enabled: the first mark is drawn and fired at once
    auto fired = [&](int i) { return marks[i]->GetComponent<platform::Animator>()->CurrentStateName() == "Shown"; };
    EXPECT_TRUE(fired(expected[0]));
    // Each wait is 0.4 x 0.5 s: two more draws in 0.4 s.
    for (int i = 0; i < 4; ++i) scene.Frame(0.1f);
    // Waits of 0.2 s end at 0.2 s and 0.4 s, so with the draw on enable three have been made by
    // now. The further second of frames would add more if the loop outlived the object's
    // deactivation.
    holder.SetActive(false);  // ends the loop: no more draws
    for (int i = 0; i < 10; ++i) scene.Frame(0.1f);
    EXPECT_EQ(platform::Random::Range(0, 1000), afterThree) << "three draws, all from the shared generator";
}

}  // namespace
