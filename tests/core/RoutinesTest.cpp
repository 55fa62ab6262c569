/*
 * Checks when coroutine routines started on a component run, resume and end. StartRoutine runs a
 * routine up to its first suspension; Scene::Frame then resumes it in a physics step or in the
 * frame phase, depending on what it awaits. Routines leave traces in local variables or in
 * RoutineScene::trace, which the tests compare after a known number of frames. The remaining tests
 * cover stopping, deactivation, destruction and waiting for another routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Needs no hooks of its own; it exists so that routines have a component to belong to.
struct Host : Component {};

// A scene with one active object carrying a Host, and a trace that routines append to.
struct RoutineScene {
    // Must stay the first member, because the initializer of host creates its object in it.
    Scene scene;
    Host& host = scene.CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> trace;
};

// The name is taken by value so that it lives in the coroutine frame across suspensions, while s
// is a reference and must outlive the routine. It leaves waits + 1 entries: 2 gives "0", "1" and
// "2", and 0 never suspends.
Routine Steps(RoutineScene& s, std::string name, int waits) {
    s.trace.push_back(name + " 0");
    for (int i = 1; i <= waits; ++i) {
        co_await NextFrame();
        s.trace.push_back(name + " " + std::to_string(i));
    }
}

}  // namespace

TEST(Routines, FirstStepRunsAtStartAndAnEndedRoutineGivesANullHandle) {
    RoutineScene s;
    // With no wait the routine finishes inside StartRoutine, so there is nothing left for a handle
    // to refer to.
    RoutineHandle ended = s.host.StartRoutine(Steps(s, "a", 0));
    EXPECT_TRUE(ended.IsNull());
    RoutineHandle waiting = s.host.StartRoutine(Steps(s, "b", 1));
    EXPECT_FALSE(waiting.IsNull());
    EXPECT_TRUE(waiting.IsRunning());
    EXPECT_EQ(s.trace, (std::vector<std::string>{"a 0", "b 0"}));
    EXPECT_EQ(s.scene.RunningRoutineCount(), 1u);
    s.scene.Frame(0.01f);
    EXPECT_FALSE(waiting.IsRunning());
    EXPECT_TRUE(static_cast<bool>(waiting)) << "the engine never clears a handle";
    EXPECT_EQ(s.scene.RunningRoutineCount(), 0u);
}

TEST(Routines, EachAwaitableResumesAtItsPointWithItsDeltaTime) {
    RoutineScene s;
    struct Seen {
        std::string what;
        std::uint64_t frame;
        std::uint64_t step;
        float delta;
        bool inPhysics;
    };
    std::vector<Seen> seen;
    // Takes a snapshot of the clock at the moment of resumption, to tell physics steps from the
    // frame phase.
    auto note = [&](const char* what) {
        const Clock& c = s.scene.GetClock();
        seen.push_back({what, c.FrameCount(), c.PhysicsStepCount(), c.DeltaTime(), c.InPhysicsStep()});
    };
    // The captures live in the lambda object and not in the coroutine frame, so body has to be a
    // named variable that outlasts the routine. The same holds for the other capturing lambdas
    // below.
    auto body = [&]() -> Routine {
        co_await NextPhysicsStep();
        note("physics");
        co_await NextPhysicsStep();
        note("physics again");
        co_await NextFrame();
        note("frame");
        co_await NextFrame();
        note("next frame");
        co_await WaitSeconds{0.1f};
        note("seconds");
    };
    s.host.StartRoutine(body());
    for (int i = 0; i < 8; ++i) s.scene.Frame(0.04f);  // two physics steps per frame
    // Fatal, because the loop below uses the size of seen to index the five expected rows.
    ASSERT_EQ(seen.size(), 5u);
    struct Expect {
        std::uint64_t frame, step;
        float delta;
        bool inPhysics;
    };
    const Expect expected[] = {
        {1, 1, Clock::kPhysicsStep, true},
        {1, 2, Clock::kPhysicsStep, true},   // the second step of the same frame
        {2, 4, 0.04f, false},                // waited in frame 1's step: frame 2's frame phase
        {3, 6, 0.04f, false},
        {6, 12, 0.04f, false},               // waited at 0.12 s; 0.24 >= 0.22 first at frame 6
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].what);
        EXPECT_EQ(seen[i].frame, expected[i].frame);
        EXPECT_EQ(seen[i].step, expected[i].step);
        EXPECT_FLOAT_EQ(seen[i].delta, expected[i].delta);
        EXPECT_EQ(seen[i].inPhysics, expected[i].inPhysics);
    }
}

TEST(Routines, WaitSecondsCountsGameTimeAndToleratesFloatSums) {
    RoutineScene s;
    int frames = 0;
    bool done = false;
    auto body = [&]() -> Routine {
        co_await WaitSeconds{0.5f};
        done = true;
    };
    s.host.StartRoutine(body());
    while (!done && frames < 100) {
        // 25 frames of 0.02 s make 0.5 s, but the float sum may fall just short; without a
        // tolerance the wait could take a 26th frame. The bound of 100 ends the loop if the
        // routine never finishes.
        s.scene.Frame(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 25);
}

TEST(Routines, RoutineNeverResumesInThePassInWhichItSuspended) {
    RoutineScene s;
    std::vector<std::uint64_t> frames;
    auto body = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            // A wait of zero seconds is due at once, yet it still costs one frame. Resuming it in
            // the same pass would record one frame number three times.
            co_await WaitSeconds{0.0f};
            frames.push_back(s.scene.GetClock().FrameCount());
        }
    };
    s.host.StartRoutine(body());
    for (int i = 0; i < 4; ++i) s.scene.Frame(0.01f);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(Routines, RoutinesResumeInTheOrderTheyWereStarted) {
    RoutineScene s;
    auto& other = s.scene.CreateObject("Other").AddComponent<Host>();
    s.host.StartRoutine(Steps(s, "first", 2));
    // Started between two routines of host, so the trace shows that the order is one list for the
    // scene and not grouped by component.
    other.StartRoutine(Steps(s, "second", 2));
    s.host.StartRoutine(Steps(s, "third", 1));
    s.scene.Frame(0.01f);
    s.scene.Frame(0.01f);
    EXPECT_EQ(s.trace, (std::vector<std::string>{"first 0", "second 0", "third 0", "first 1",
                                                 "second 1", "third 1", "first 2", "second 2"}));
}

TEST(Routines, StoppingItselfEndsTheRoutineAtItsNextSuspension) {
    RoutineScene s;
    RoutineHandle self;
    bool afterStop = false, resumedLater = false;
    auto body = [&]() -> Routine {
        // The handle is assigned when StartRoutine returns, so the body has to suspend once before
        // it can use self.
        co_await NextFrame();
        s.host.StopRoutine(self);
        afterStop = true;  // the step goes on until it suspends
        co_await NextFrame();
        resumedLater = true;
    };
    self = s.host.StartRoutine(body());
    s.scene.Frame(0.01f);
    EXPECT_TRUE(afterStop);
    EXPECT_FALSE(self.IsRunning());
    s.scene.Frame(0.01f);
    EXPECT_FALSE(resumedLater);
}

TEST(Routines, StoppingAnEndedRoutineOrANullHandleDoesNothing) {
    RoutineScene s;
    RoutineHandle ended = s.host.StartRoutine(Steps(s, "a", 1));
    s.scene.Frame(0.01f);
    // Started after the first routine ended, so a stale handle that hit a newer routine would be
    // noticed here.
    RoutineHandle running = s.host.StartRoutine(Steps(s, "b", 1));
    s.host.StopRoutine(ended);
    s.host.StopRoutine(RoutineHandle());
    s.host.StopRoutine(ended);
    EXPECT_TRUE(running.IsRunning());
    s.scene.Frame(0.01f);
    EXPECT_EQ(s.trace.back(), "b 1");
}

TEST(Routines, StoppingFromAnotherRoutineDestroysTheWaitingFrameAtOnce) {
    RoutineScene s;
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    auto holder = [](std::shared_ptr<int> keep) -> Routine {
        (void)keep;
        co_await WaitSeconds{100.0f};
    };
    // The only strong reference moves into the coroutine's parameter, so watch expires exactly
    // when the coroutine frame is destroyed. The 100 s wait cannot end by itself in this test.
    RoutineHandle h = s.host.StartRoutine(holder(std::move(alive)));
    EXPECT_FALSE(watch.expired());
    auto stopper = [&]() -> Routine {
        co_await NextFrame();
        s.host.StopRoutine(h);
    };
    s.host.StartRoutine(stopper());
    s.scene.Frame(0.01f);
    EXPECT_TRUE(watch.expired()) << "the frame and its locals are gone";
    EXPECT_FALSE(h.IsRunning());
}

TEST(Routines, DeactivationAndDestructionEndRoutinesButDisablingDoesNot) {
    struct Case {
        const char* name;
        void (*act)(Scene&, Host&);
        bool keepsRunning;
    };
    // Each action runs between two frames. The counter stands at 1 by then and reaches 2 only if
    // the routine survives.
    const Case cases[] = {
        {"disable component", [](Scene&, Host& h) { h.SetEnabled(false); }, true},
        {"deactivate object", [](Scene&, Host& h) { h.Object().SetActive(false); }, false},
        {"deactivate parent",
         [](Scene& sc, Host& h) {
             auto& parent = sc.CreateObject("Parent");
             h.GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         },
         false},
        {"destroy object", [](Scene& sc, Host& h) { sc.Destroy(h.Object()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutineScene s;
        int ticks = 0;
        auto body = [&]() -> Routine {
            for (;;) {
                co_await NextFrame();
                ++ticks;
            }
        };
        RoutineHandle h = s.host.StartRoutine(body());
        s.scene.Frame(0.01f);
        c.act(s.scene, s.host);
        // The handle can still be asked after its component's object was destroyed.
        EXPECT_EQ(h.IsRunning(), c.keepsRunning);
        s.scene.Frame(0.01f);
        EXPECT_EQ(ticks, c.keepsRunning ? 2 : 1);
    }
}

TEST(Routines, RoutineThatDeactivatesItsOwnObjectEndsWhenItSuspends) {
    RoutineScene s;
    bool continued = false;
    auto body = [&]() -> Routine {
        s.host.Object().SetActive(false);
        continued = true;
        co_await NextFrame();
        ADD_FAILURE() << "resumed after its object was deactivated";
    };
    RoutineHandle h = s.host.StartRoutine(body());
    EXPECT_TRUE(continued);
    // The routine was ended at its first suspension, still inside StartRoutine, so the caller gets
    // a null handle just as for one that finished.
    EXPECT_TRUE(h.IsNull());
    // Activating the object again must not revive the routine; the frame would otherwise reach
    // ADD_FAILURE.
    s.host.Object().SetActive(true);
    s.scene.Frame(0.01f);
}

TEST(Routines, WaitRoutineResumesInTheFramePhaseAfterTheOtherEnded) {
    RoutineScene s;
    // Started before outer, so it resumes first in each frame, and outer can go on in the same
    // frame in which inner ends.
    RoutineHandle inner = s.host.StartRoutine(Steps(s, "inner", 2));
    auto outer = [&]() -> Routine {
        co_await WaitRoutine{inner};
        s.trace.push_back("outer after inner");
        co_await WaitRoutine{inner};  // already ended: goes on at once
        // A null handle counts as ended, so neither of these two waits costs a frame and "outer
        // done" lands in the second frame too.
        co_await WaitRoutine{RoutineHandle()};
        s.trace.push_back("outer done");
    };
    s.host.StartRoutine(outer());
    s.scene.Frame(0.01f);
    EXPECT_EQ(s.trace.back(), "inner 1");
    s.scene.Frame(0.01f);
    EXPECT_EQ(s.trace, (std::vector<std::string>{"inner 0", "inner 1", "inner 2",
                                                 "outer after inner", "outer done"}));
}

TEST(Routines, StopAllRoutinesEndsOnlyThatComponentsRoutines) {
    RoutineScene s;
    // Sits on the same object as host, which shows that routines belong to the component and not
    // to the object.
    auto& other = s.host.Object().AddComponent<Host>();
    RoutineHandle mine = s.host.StartRoutine(Steps(s, "mine", 3));
    RoutineHandle theirs = other.StartRoutine(Steps(s, "theirs", 3));
    s.host.StopAllRoutines();
    EXPECT_FALSE(mine.IsRunning());
    EXPECT_TRUE(theirs.IsRunning());
}
