// The shipped level's books are wired for their vanishing: each closes, spins up in its swirl,
// bursts and vanishes on time, and its marker turns from the book to the book's ghost.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/RegisterGame.h"
#include "books/BookDeactivating.h"
#include "books/BookMarker.h"
#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/store/Prefs.h"
#include "settings/BookOptions.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace {

// The frame counts below turn into seconds through this step: 90 frames are 1.5 s, 60 are 1 s, 300
// are 5 s.
constexpr float kFrame = 1.0f / 60.0f;

// The path is built from the source directory, so the working directory of the test run doesn't
// matter. A file that can't be opened gives an empty string.
std::string ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the time of the first event of this kind whose "book" field names the book, or -1 when
// there is none, so callers test the sign. The "book" field has to hold a string: std::get throws
// on another type.
double EventTime(const platform::EventLog& log, const std::string& kind, const std::string& book) {
    for (const auto& e : log.Events()) {
        if (e.kind != kind) continue;
        for (const auto& f : e.fields)
            if (f.name == "book" && std::get<std::string>(f.value) == book) return e.t;
    }
    return -1.0;
}

}  // namespace

TEST(ShippedBooks, EachBookVanishesOnTimeInItsBurstAndItsMarkerTurnsToItsGhost) {
    platform::Prefs::ClearMemory();
    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    platform::Scene scene;
    auto log = std::make_shared<platform::EventLog>(scene);
    // The log is in place before the level loads, so events can be looked up from the first frame
    // on.
    scene.SetService(log);
    platform::Faults faults;
    ASSERT_TRUE(platform::SceneLoader(registry).LoadText(ShippedLevel(), "level.json", scene, {}, faults))
        << faults.Format();
    for (int i = 0; i < 90; ++i) scene.Frame(kFrame);  // placed, and the ghosts awake

    platform::SceneObject* player = scene.FindById("player");
    ASSERT_NE(player, nullptr);
    for (const char* name : {"Amber", "Mint", "Lilac"}) {
        SCOPED_TRACE(name);
        const std::string bookId = std::string("book") + name;
        platform::SceneObject* bookObject = scene.FindById(bookId);
        ASSERT_NE(bookObject, nullptr);
        auto* deactivating = bookObject->GetComponent<game::BookDeactivating>();
        auto* marker = scene.FindById(std::string("marker") + name)->GetComponent<game::BookMarker>();
        ASSERT_NE(deactivating, nullptr);
        ASSERT_NE(marker, nullptr);
        game::UnitInfo* ghost = bookObject->GetComponent<game::Book>()->DefaultOwner.Get();
        // The marker has to start on the book; otherwise the check for the ghost at the end would
        // not show a change.
        EXPECT_EQ(marker->Ghost(), ghost);
        EXPECT_EQ(marker->Target(), &bookObject->GetTransform());
        auto* model = scene.FindById(bookId + "Model");
        const platform::AnimatorController& controller = *model->GetComponent<platform::Animator>()->controller.Get();
        const float closing = controller.states[static_cast<std::size_t>(controller.FindState("Close"))].length;
        const game::BookOptions& options = scene.Service<game::BookOptions>();
        // The expected time comes from the loaded level and its options, so retuning them doesn't
        // break the test. A closing of 0.5 s with a multiplier of 2 and a duration of 1 s would
        // give 2 s.
        const float expected = closing * options.AnimationLengthMult + options.DeactivatingDuration;
        auto* swirl = scene.FindById(bookId + "Swirl")->GetComponent<platform::ParticleEffect>();
        auto* burst = scene.FindById(bookId + "Burst")->GetComponent<platform::ParticleEffect>();

        player->GetTransform().SetPosition(bookObject->GetTransform().Position());
        // Stops at the frame that logs the taking, at most half a second on. If none is logged,
        // the time stays -1 and the assertion below ends the test.
        for (int i = 0; i < 30 && EventTime(*log, "bookTaken", bookId) < 0.0; ++i) scene.Frame(kFrame);
        const double taken = EventTime(*log, "bookTaken", bookId);
        ASSERT_GE(taken, 0.0) << "the player standing on the book takes it";
        for (int i = 0; i < 60; ++i) scene.Frame(kFrame);
        EXPECT_TRUE(swirl->IsPlaying());
        EXPECT_GT(swirl->ParticleCount(), 0) << "the cloud grows while the book spins up";
        EXPECT_TRUE(model->ActiveSelf());

        // The limit of 300 frames keeps a book that never vanishes from hanging the test.
        for (int i = 0; i < 300 && !deactivating->Vanished(); ++i) scene.Frame(kFrame);
        ASSERT_TRUE(deactivating->Vanished());
        const double vanished = EventTime(*log, "bookVanished", bookId);
        // The tolerance is about 0.037 s, a little over two frames, since both events can only
        // fall on steps of the simulation.
        EXPECT_NEAR(vanished - taken, expected, kFrame + 0.02);
        EXPECT_FALSE(model->ActiveSelf());
        EXPECT_FALSE(swirl->IsPlaying());
        // The burst and the marker's new target are read one frame after the vanishing, not in the
        // same frame.
        scene.Frame(kFrame);
        EXPECT_TRUE(burst->IsPlaying());
        EXPECT_GT(burst->ParticleCount(), 0);
        EXPECT_EQ(marker->Target(), &ghost->GetTransform());
    }
}
