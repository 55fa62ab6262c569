/*
 * Checks that a Scene runs its slotted systems in the numeric order of SystemSlot, whatever order
 * they were installed in. Recorder systems append the hook name and their slot to a Trace that the
 * test owns, and SlotsOf then picks out one hook's slots for comparison with the expected list.
 * Install leads from a slot number known at run time to the Recorder type for it, so that a test
 * can loop over the whole table. The second test adds systems in the middle of a phase.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

using namespace platform;

namespace {

// Every hook call as "hook slot", in call order.
using Trace = std::vector<std::pair<std::string, int>>;

template <SystemSlot S>
struct Recorder : SceneSystem {
    static constexpr SystemSlot kSlot = S;
    Trace* trace = nullptr;
    explicit Recorder(Trace* t) : trace(t) {}
    void Write(const char* hook) { trace->emplace_back(hook, static_cast<int>(S)); }
    void BeforeFrame(Scene&) override { Write("BeforeFrame"); }
    void AfterPhysicsStep(Scene&) override { Write("AfterPhysicsStep"); }
    void Draw(Scene&) override { Write("Draw"); }
    void BeforeReload(Scene&) override { Write("BeforeReload"); }
    void AfterReload(Scene&) override { Write("AfterReload"); }
};

// Installs the recorder of slot `slot`.
template <int... I>
void InstallSlot(Scene& scene, Trace& trace, int slot, std::integer_sequence<int, I...>) {
    ((slot == I ? scene.SetService(std::make_shared<Recorder<static_cast<SystemSlot>(I)>>(&trace))
                : void()),
     ...);
}
// A template argument must be a constant, so the fold tries the indices 0 ... kSystemSlotCount - 1
// and installs for the one equal to `slot`. A number outside that range installs nothing.
void Install(Scene& scene, Trace& trace, int slot) {
    InstallSlot(scene, trace, slot, std::make_integer_sequence<int, kSystemSlotCount>());
}

// The slots each hook reached, in the order it reached them.
std::vector<int> SlotsOf(const Trace& trace, const std::string& hook) {
    std::vector<int> slots;
    for (const auto& [h, slot] : trace)
        if (h == hook) slots.push_back(slot);
    return slots;
}

}  // namespace

TEST(SystemSlots, EveryPhaseRunsTheSystemsInTableOrderWhateverTheOrderOfFirstUse) {
    std::vector<int> tableOrder(kSystemSlotCount);
    for (int i = 0; i < kSystemSlotCount; ++i) tableOrder[static_cast<std::size_t>(i)] = i;
    std::vector<int> reversed(tableOrder.rbegin(), tableOrder.rend());
    // Odd slots first, then even ones: neither the table's order nor its reverse.
    std::vector<int> interleaved = tableOrder;
    // With five slots this would give 1, 3, 0, 2, 4.
    std::stable_partition(interleaved.begin(), interleaved.end(), [](int s) { return s % 2 == 1; });
    for (const std::vector<int>& firstUse : {tableOrder, reversed, interleaved}) {
        Scene scene;
        Trace trace;
        for (int slot : firstUse) Install(scene, trace, slot);
        scene.SetReloader([](Scene&) {});
        // One step's worth of time: a second physics step would list the slots twice under
        // AfterPhysicsStep and fail the comparison below.
        scene.Frame(Clock::kPhysicsStep);
        scene.ReloadNow();
        for (const char* hook : {"BeforeFrame", "AfterPhysicsStep", "Draw", "BeforeReload", "AfterReload"})
            EXPECT_EQ(SlotsOf(trace, hook), tableOrder) << hook;
    }
}

TEST(SystemSlots, ASystemInstalledDuringAPhaseRunsOnceAndKeepsItsPlace) {
    // The physics recorder installs the widgets' (ahead of it) and the input's (behind it) in
    // its first BeforeFrame: the walk neither repeats nor skips anyone.
    struct Installer : Recorder<SystemSlot::Physics> {
        using Recorder::Recorder;
        void BeforeFrame(Scene& scene) override {
            Recorder::BeforeFrame(scene);
            // The widgets' recorder doubles as the mark that the installs are done, so the second
            // frame adds nothing.
            if (scene.FindService<Recorder<SystemSlot::Widgets>>()) return;
            scene.SetService(std::make_shared<Recorder<SystemSlot::Widgets>>(trace));
            scene.SetService(std::make_shared<Recorder<SystemSlot::Input>>(trace));
        }
    };
    Scene scene;
    Trace trace;
    scene.SetService(std::make_shared<Recorder<SystemSlot::Bot>>(&trace));
    scene.SetService(std::make_shared<Installer>(&trace));
    scene.Frame(0.0f);
    const int bot = static_cast<int>(SystemSlot::Bot), input = static_cast<int>(SystemSlot::Input),
              physics = static_cast<int>(SystemSlot::Physics),
              widgets = static_cast<int>(SystemSlot::Widgets);
    // Input's place is before physics, which is already running, so input has to wait for the next
    // frame; widgets comes later and still gets its turn in this one.
    EXPECT_EQ(SlotsOf(trace, "BeforeFrame"), (std::vector<int>{bot, physics, widgets}));
    trace.clear();
    scene.Frame(0.0f);
    EXPECT_EQ(SlotsOf(trace, "BeforeFrame"), (std::vector<int>{bot, input, physics, widgets}));
}
