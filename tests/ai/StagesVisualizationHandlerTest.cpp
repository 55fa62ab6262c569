// The symbols above a ghost: one shown at a time, and nothing changed before the handler has
// listed them.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ai/StagesVisualizationHandler.h"
#include "platform/core/Scene.h"
#include "support/FieldSetter.h"

namespace {

using platform::SceneObject;
using Handler = game::StagesVisualizationHandler;

// The order idle, search, chase, fear is shared by the symbols, the constructor's flags, Shown and
// the tables of expected values; changing it in one place means changing it in all.
struct Symbols {
    platform::Scene scene;
    Handler* handler = nullptr;
    std::array<SceneObject*, 4> symbols{};  // idle, search, chase, fear

    // Symbols start shown or hidden as the scene data has them.
    explicit Symbols(std::array<bool, 4> shown = {true, true, true, true}) {
        SceneObject& holder = scene.CreateObject("Symbols");
        const char* names[] = {"Idle", "Search", "Chase", "Fear"};
        for (int i = 0; i < 4; ++i) {
            symbols[i] = &scene.CreateObject(names[i], &holder.GetTransform());
            symbols[i]->SetActive(shown[i]);
        }
        handler = &holder.AddComponent<Handler>();
        // The references are set after the component is added but before the first frame, when the
        // handler's start lists the symbols.
        testing_support::FieldSetter()
            .Ref("_idleSymbols", symbols[0])
            .Ref("_searchSymbols", symbols[1])
            .Ref("_chaseSymbols", symbols[2])
            .Ref("_fearSymbols", symbols[3])
            .ApplyTo(*handler);
    }
    std::array<bool, 4> Shown() const {
        // Reads each symbol's own flag, so the holder's state does not enter into it.
        return {symbols[0]->ActiveSelf(), symbols[1]->ActiveSelf(), symbols[2]->ActiveSelf(),
                symbols[3]->ActiveSelf()};
    }
};

TEST(StagesVisualizationHandler, EachCallShowsItsSymbolAloneAlsoWhenRepeated) {
    struct Case {
        const char* name;
        void (Handler::*enable)();
        std::array<bool, 4> shown;
    };
    const Case cases[] = {
        {"idle", &Handler::EnableIdleSymbols, {true, false, false, false}},
        {"search", &Handler::EnableSearchSymbols, {false, true, false, false}},
        {"chase", &Handler::EnableChaseSymbols, {false, false, true, false}},
        {"fear", &Handler::EnableFearSymbols, {false, false, false, true}},
    };
    // One scene serves all rows. The first call has to hide three of four shown symbols; each
    // later row has to hide the symbol left by the row before.
    Symbols s;
    s.scene.Frame(platform::Clock::kPhysicsStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (s.handler->*c.enable)();
        EXPECT_EQ(s.Shown(), c.shown);
        (s.handler->*c.enable)();
        // The repeated call finds its symbol already current; hiding the current one after showing
        // the new one would leave nothing visible here.
        EXPECT_EQ(s.Shown(), c.shown);
    }
    s.handler->EnableSearchSymbols();
    EXPECT_EQ(s.handler->CurrentSymbol(), s.symbols[1]);
}

TEST(StagesVisualizationHandler, ACallBeforeItsStartLeavesTheSceneDataVisibility) {
    // A mixed pattern that no Enable call produces, with the chase symbol hidden, so an early call
    // that showed chase or hid the others would be noticed.
    Symbols s({false, true, false, true});
    s.handler->EnableChaseSymbols();
    EXPECT_EQ(s.Shown(), (std::array<bool, 4>{false, true, false, true}));
    s.scene.Frame(platform::Clock::kPhysicsStep);
    // Search and fear were shown by the scene data, not by a call, yet must go as well: hiding
    // only the last enabled symbol would not be enough.
    s.handler->EnableIdleSymbols();
    EXPECT_EQ(s.Shown(), (std::array<bool, 4>{true, false, false, false}));
}

}  // namespace
