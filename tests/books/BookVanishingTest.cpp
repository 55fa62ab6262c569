// A picked book's vanishing (its timing, the spin-up, the particles, the event raised once) and
// the book marker's two targets and switching off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "books/BookCollisionHandler.h"
#include "books/BookDeactivating.h"
#include "books/BookMarker.h"
#include "effects/IdleRotater.h"
#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleEffect.h"
#include "settings/BookOptions.h"
#include "support/FieldSetter.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using testing_support::FieldSetter;

// The cases below fit a step of 0.02 s: 0.1 s makes five steps, while 0.11 s makes 5.5 and rounds
// up to six.
constexpr float kStep = platform::Clock::kPhysicsStep;
constexpr float kCloseLength = 0.25f;  // seconds, the book's closing state

// An open book and its closing state, entered from any state by "Deactivate" and played at the
// speed "ClosingSpeedMult".
std::shared_ptr<platform::AnimatorController> BookController() {
    auto c = std::make_shared<platform::AnimatorController>();
    // Parameters and states are referred to by their index in these lists: parameter 0 is the
    // closing speed, parameter 1 the trigger, state 1 "Close". Reordering a list means changing
    // speedParameter, the condition or t.to with it.
    c->parameters = {{"ClosingSpeedMult", platform::AnimatorParameterKind::Float, 1.0f},
                     {"Deactivate", platform::AnimatorParameterKind::Trigger, 0.0f}};
    platform::AnimatorState open;
    open.name = "Open";
    open.length = 1.0f;
    open.loop = true;
    platform::AnimatorState close;
    close.name = "Close";
    close.length = kCloseLength;
    close.speedParameter = 0;
    c->states = {open, close};
    platform::AnimatorTransition t;
    t.to = 1;
    t.conditions = {{1, platform::ConditionMode::TriggerSet}};
    c->transitions = {t};
    return c;
}

// A book as the level holds it: the root with its record and deactivation, the pick-up trigger,
// the spinning model with its animator, and the two effects beside the model.
struct BookFixture {
    platform::Scene scene;
    SceneObject* root = nullptr;
    SceneObject* model = nullptr;
    game::BookCollisionHandler* handler = nullptr;
    game::BookDeactivating* deactivating = nullptr;
    game::IdleRotater* rotater = nullptr;
    platform::Animator* animator = nullptr;
    platform::ParticleEffect* ambient = nullptr;
    platform::ParticleEffect* explosion = nullptr;

    explicit BookFixture(float duration) {
        // The test's expected numbers are built on these options: idle speed 1, acceleration 2,
        // length factor 2 and closing speed 1.5. A change here must be carried into the literals
        // there; the duration alone varies by case.
        game::BookOptions& options = scene.Service<game::BookOptions>();
        options.BookIdleRotation = 1.0f;
        options.DeactivatingDuration = duration;
        options.RotateAcceleration = 2.0f;
        options.AnimationLengthMult = 2.0f;
        options.AnimationSpeed = 1.5f;
        scene.SetService(std::make_shared<platform::EventLog>(scene));

        // Built inactive so every field is set before the creation hooks run.
        root = &scene.CreateObject("Book");
        root->SetId("book1");
        root->SetActive(false);
        SceneObject& trigger = scene.CreateObject("Trigger", &root->GetTransform());
        handler = &trigger.AddComponent<game::BookCollisionHandler>();
        model = &scene.CreateObject("Model", &root->GetTransform());
        rotater = &model->AddComponent<game::IdleRotater>();
        animator = &model->AddComponent<platform::Animator>();
        animator->controller.Assign("book", BookController());
        auto effect = [&](const char* name) {
            auto& e = scene.CreateObject(name, &root->GetTransform()).AddComponent<platform::ParticleEffect>();
            // With playOnEnable off, switching the root on does not start the effects, so one
            // found playing later was started by the deactivation. The rate of 4 is the base the
            // test's sum starts from.
            e.playOnEnable = false;
            e.emissionRate = 4.0f;
            return &e;
        };
        ambient = effect("Ambient");
        explosion = effect("Explosion");
        deactivating = &root->AddComponent<game::BookDeactivating>();
        // Fields are set by name, and a reference is given as the scene object that carries the
        // component, hence Object() on the two effects.
        FieldSetter()
            .Ref("_animator", model)
            .Ref("_ambientEffect", &ambient->Object())
            .Ref("_explosionEffect", &explosion->Object())
            .Ref("_bookHandler", &trigger)
            .Ref("_book", model)
            .ApplyTo(*deactivating);
        root->SetActive(true);
        scene.Frame(0.0f);  // start hooks
    }
};

}  // namespace

TEST(BookVanishing, ClosesThenSpinsUpInWholePhysicsStepsAndRaisesItsEventOnceAfterHidingTheModel) {
    struct Case {
        const char* name;
        float duration;
        float frameTime;
        // How often the spin-up raises the speed: the duration divided by the physics step,
        // rounded up and at least one. A duration of 0.001 s is a twentieth of a step and still
        // gives one.
        int increments;
    };
    const Case cases[] = {
        {"five steps", 0.1f, kStep, 5},
        {"a part step rounds up", 0.11f, kStep, 6},
        {"even a tiny duration spins once", 0.001f, kStep, 1},
        {"two steps per frame count the same", 0.1f, 2 * kStep, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BookFixture f(c.duration);
        int raised = 0;
        std::vector<std::string> atRaise;
        // The checks sit inside the callback to see the state at the moment of the raise. An event
        // raised before the model was hidden or the effects swapped would fail here, even if
        // things looked right by the end of the frame.
        f.deactivating->OnBookDisappearing.Subscribe(f.root, 1, [&](game::BookDeactivating& d) {
            ++raised;
            EXPECT_EQ(&d, f.deactivating);
            EXPECT_FALSE(f.model->ActiveSelf());
            EXPECT_TRUE(f.explosion->IsPlaying());
            EXPECT_FALSE(f.ambient->IsPlaying());
            EXPECT_TRUE(d.Vanished());
        });
        f.scene.Frame(c.frameTime);
        // The pick-up is raised by hand between two frames, with no collision needed, so the
        // elapsed time counts from the end of the frame just run.
        const float takenAt = f.scene.GetClock().Time();
        f.handler->OnTakingBook.Raise(*f.handler);

        // The book closes at once, at the closing speed, and the swirl starts.
        EXPECT_EQ(f.animator->CurrentStateName(), "Close");
        // The 1.5 comes from the options while the controller's default is 1, so reading it back
        // shows that the deactivation wrote the parameter. No frame has run since the raise.
        EXPECT_FLOAT_EQ(f.animator->GetFloat("ClosingSpeedMult"), 1.5f);
        EXPECT_TRUE(f.ambient->IsPlaying());

        // A negative time means "not yet". The 200 frames cover at least 4 s against the roughly
        // 0.6 s needed, so a book that fails to vanish ends at the assertion below instead of
        // looping forever.
        float vanishedAt = -1.0f;
        for (int i = 0; i < 200 && vanishedAt < 0.0f; ++i) {
            f.scene.Frame(c.frameTime);
            if (raised) vanishedAt = f.scene.GetClock().Time();
        }
        ASSERT_EQ(raised, 1);
        // Closing length x factor, then the spin-up in whole physics steps (to within the
        // frame the last step ran in).
        const float expected = kCloseLength * 2.0f + static_cast<float>(c.increments) * kStep;
        // For five steps the expected time is 0.25 x 2 + 5 x 0.02 = 0.6 s. The closing speed of
        // 1.5 does not shorten the wait; the length factor alone scales it.
        EXPECT_GE(vanishedAt - takenAt, expected - 1e-4f);
        EXPECT_LE(vanishedAt - takenAt, expected + c.frameTime + 1e-4f);
        // Idle speed 1, plus 2 per increment.
        EXPECT_FLOAT_EQ(f.rotater->RotationSpeed, 1.0f + 2.0f * static_cast<float>(c.increments));
        // The particle rate grew by a hundredth of the spin rate after every increment.
        float rate = 4.0f;
        // Five increments bring the speed to 3, 5, 7, 9 and 11, so the rate ends at 4 + 0.35 =
        // 4.35. Adding the speed from before each increment would give 4.25, so this also pins the
        // order of the two updates.
        for (int k = 1; k <= c.increments; ++k) rate += (1.0f + 2.0f * static_cast<float>(k)) / 100.0f;
        EXPECT_NEAR(f.ambient->EmissionRate(), rate, 1e-4f);

        // Running on well past the vanishing shows that the event is not raised again by later
        // frames.
        for (int i = 0; i < 100; ++i) f.scene.Frame(c.frameTime);
        EXPECT_EQ(raised, 1);
        const auto& events = f.scene.FindService<platform::EventLog>()->Events();
        int logged = 0;
        for (const auto& e : events) {
            if (e.kind != "bookVanished") continue;
            ++logged;
            // This must stop the test on a mismatch, because the next lines index the first field.
            // The id expected there is the one the fixture gave the root.
            ASSERT_EQ(e.fields.size(), 1u);
            EXPECT_EQ(e.fields[0].name, "book");
            EXPECT_EQ(std::get<std::string>(e.fields[0].value), "book1");
        }
        EXPECT_EQ(logged, 1);
    }
}

namespace {

// A ghost holding its book, the book with its trigger and deactivation, and a marker at the
// origin pointing at it.
struct MarkerFixture {
    platform::Scene scene;
    SceneObject* ghost = nullptr;
    game::UnitInfo* ghostInfo = nullptr;
    SceneObject* book = nullptr;
    game::BookDeactivating* deactivating = nullptr;
    SceneObject* markerObject = nullptr;
    game::BookMarker* marker = nullptr;

    MarkerFixture() {
        ghost = &scene.CreateObject("Ghost");
        ghost->GetTransform().SetPosition({0, 1, -4});
        ghostInfo = &ghost->AddComponent<game::UnitInfo>();

        book = &scene.CreateObject("Book");
        // Seen from the marker at the origin, the book lies at yaw 45 and the ghost at yaw 180.
        // The book is 2 up over a flat distance of about 4.24, which would tilt the marker by some
        // 25 degrees if height counted.
        book->GetTransform().SetPosition({3, 2, 3});
        auto& record = book->AddComponent<game::Book>();
        // Ownership is linked by hand in both directions, record to ghost and ghost to record, so
        // the two sides agree whichever way the pair is looked up.
        record.Owner = ghostInfo;
        ghostInfo->Books.push_back(&record);
        SceneObject& trigger = scene.CreateObject("Trigger", &book->GetTransform());
        auto& handler = trigger.AddComponent<game::BookCollisionHandler>();
        FieldSetter().Ref("_book", book).ApplyTo(handler);
        // It gets no model or effects, as the tests raise its event directly and the closing and
        // spin-up do not run.
        deactivating = &book->AddComponent<game::BookDeactivating>();

        markerObject = &scene.CreateObject("Marker");
        marker = &markerObject->AddComponent<game::BookMarker>();
        FieldSetter()
            .Ref("_book", book)
            .Ref("_bookHandler", &trigger)
            .Ref("_bookDeactivator", book)
            .ApplyTo(*marker);
        scene.Frame(0.02f);
    }
    float Yaw() const { return markerObject->GetTransform().EulerAngles().y; }
    float Pitch() const { return markerObject->GetTransform().EulerAngles().x; }
};

}  // namespace

TEST(BookMarker, PointsFlatAtItsBookThenAtTheGhostOnceTheBookVanishedAndGoesOffWhenItDies) {
    MarkerFixture f;
    // The fixture sets no ghost on the marker, so it has to find it through the book it was given.
    EXPECT_EQ(f.marker->Ghost(), f.ghostInfo);
    EXPECT_EQ(f.marker->Target(), &f.book->GetTransform());
    EXPECT_NEAR(f.Yaw(), 45.0f, 1e-3f);
    EXPECT_NEAR(f.Pitch(), 0.0f, 1e-3f) << "the book stands higher, but only the yaw turns";

    f.deactivating->OnBookDisappearing.Raise(*f.deactivating);
    // The marker needs a frame to turn towards its new target before the yaw is read.
    f.scene.Frame(0.02f);
    EXPECT_EQ(f.marker->Target(), &f.ghost->GetTransform());
    EXPECT_NEAR(f.Yaw(), 180.0f, 1e-3f);
    EXPECT_NEAR(f.Pitch(), 0.0f, 1e-3f);

    f.ghostInfo->Death();
    EXPECT_FALSE(f.markerObject->ActiveSelf());
}

TEST(BookMarker, AMarkerWhoseGhostDiesBeforeTheBookVanishedStaysOff) {
    MarkerFixture f;
    f.ghostInfo->Death();
    EXPECT_FALSE(f.markerObject->ActiveSelf());
    // A switched-off marker still receives the event and changes its target, but that must not
    // switch it on again. The frame after it gives a late reactivation the chance to show.
    f.deactivating->OnBookDisappearing.Raise(*f.deactivating);
    f.scene.Frame(0.02f);
    EXPECT_FALSE(f.markerObject->ActiveSelf());
    EXPECT_EQ(f.marker->Target(), &f.ghost->GetTransform()) << "only the target field changes";
}
