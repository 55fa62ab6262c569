// The shipped level as it plays, in this process: ghosts that keep walking, the book orbit,
// the catch of a ghost within reach, and an attempt replayed exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "ShippedGame.h"
#include "ai/AIAttack.h"
#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "app/Dump.h"
#include "app/RegisterGame.h"
#include "platform/data/SceneLoader.h"
#include "books/BookAxis.h"
#include "books/PickedBookOrbit.h"
#include "platform/animation/Animator.h"
#include "units/Book.h"
#include "units/PlayerFOW.h"
#include "settings/AIOptions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace {

using e2e::ShippedLevelGame;

// A ghost with a path that has not moved for this long (s) is frozen.
constexpr double kFrozenSeconds = 1.0;
constexpr float kMovedDistance = 1e-4f;  // world units per frame that count as moving

// Levels 1 to 20, one per test case so the cases run side by side.
class ShippedPlayFrozenGhosts : public ::testing::TestWithParam<int> {};

TEST_P(ShippedPlayFrozenGhosts, NoGhostKeepsAPathWithoutMovingWhileThePlayerStandsAtTheStart) {
    constexpr float dt = 0.04f;
    {
        const int level = GetParam();
        ShippedLevelGame game(level);
        game.Run(0.1f, dt);
        game.Tap(dt);  // play starts; the player stands where he was placed
        game.Run(1.2f, dt);  // the ghosts come out a second after their placement
        struct Watch {
            platform::Ref<game::EnemyAI> ai;
            platform::Vec3 last{0.0f};
            double stillWithPath = 0.0;
        };
        std::vector<Watch> watches;
        for (game::EnemyAI* ai : game.scene.FindComponents<game::EnemyAI>())
            watches.push_back({ai, ai->GetTransform().Position()});
        double worst = 0.0;
        std::string worstAt;
        for (int frame = 0; frame < static_cast<int>(160.0f / dt); ++frame) {
            game.scene.Frame(dt);
            for (Watch& w : watches) {
                game::EnemyAI* ai = w.ai.Get();
                if (!ai || !ai->Object().ActiveInHierarchy()) continue;
                const auto* mover = ai->GetComponent<game::AIMover>();
                const auto* attack = ai->GetComponent<game::AIAttack>();
                const platform::Vec3 at = ai->GetTransform().Position();
                const bool moved = glm::length(at - w.last) > kMovedDistance;
                w.last = at;
                // Held in place on purpose: a ghost that caught the player (its state machine is
                // off and its path dropped), and every ghost while the game is paused (its agent
                // keeps its path at speed 0). Nobody pauses here.
                const bool heldOnPurpose = (attack && attack->Attacking) || !ai->Enabled() ||
                                           game.scene.IsPaused();
                if (mover && mover->isMoving() && !moved && !heldOnPurpose) {
                    w.stillWithPath += dt;
                } else {
                    w.stillWithPath = 0.0;
                }
                if (w.stillWithPath > worst) {
                    worst = w.stillWithPath;
                    worstAt = ai->Object().Id() + " at (" + std::to_string(at.x) + ", " +
                              std::to_string(at.z) + "), t " +
                              std::to_string(game.scene.GetClock().Time());
                }
            }
        }
        EXPECT_LE(worst, kFrozenSeconds) << worstAt;
        EXPECT_EQ(watches.size(), 3u) << "every ghost came out";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedPlayFrozenGhosts, ::testing::Range(1, 21));

// The bot plays level 3 (it wins it): the orbit brings back a copy of the first book
// the moment it vanishes, and a copy rises and opens only while the player sees its ghost.
TEST(ShippedPlay, AVanishedBookComesBackToTheOrbitAndRisesOpenWhileThePlayerSeesItsGhost) {
    constexpr float dt = 0.1f;  // five physics steps a frame keep the bot's run short
    ShippedLevelGame game(3, /*bot=*/true, /*drawn=*/true);
    auto* orbit = game.scene.FindComponent<game::PickedBookOrbit>();
    auto* sight = game.Player()->GetComponent<game::PlayerFOW>();
    ASSERT_TRUE(orbit && sight);
    std::size_t vanished = 0;
    bool copyWithFirstVanish = false, risen = false, opened = false;
    for (int frame = 0; frame < static_cast<int>(120.0f / dt) && !game.botPlayer->Done(); ++frame) {
        game.scene.Frame(dt);
        std::size_t now = 0;
        for (const auto& e : game.Events()) now += e.kind == "bookVanished";
        if (now > vanished && vanished == 0) copyWithFirstVanish = orbit->PickedBooks().size() == 1;
        vanished = now;
        if (!game.Player()->Object().ActiveInHierarchy()) break;
        for (const platform::Ref<game::BookAxis>& axis : orbit->BookAxes()) {
            if (!axis || !axis->BookAnimator) continue;
            const bool raised = axis->CurrentStage >= game::OrbitalBookStages::StartAscending;
            if (!raised) continue;
            risen = true;
            // Raised places follow the sight of the step that ran last in this frame.
            bool seen = false;
            for (const auto& ghost : sight->VisibleTargets()) seen = seen || ghost.Get() == axis->BoundGhost.Get();
            EXPECT_TRUE(seen || !axis->BoundGhost) << "a copy rose while its ghost was out of sight";
            const std::string state = axis->BookAnimator->CurrentStateName();
            opened = opened || (!axis->BookIsClosed && (state == "Opening" || state == "Open"));
        }
    }
    EXPECT_GE(vanished, 1u);
    EXPECT_TRUE(copyWithFirstVanish) << "the orbit held a copy once the first book vanished";
    EXPECT_TRUE(risen) << "a copy rose towards its ghost";
    EXPECT_TRUE(opened) << "a risen copy opened";
    EXPECT_EQ(orbit->PickedBooks().size(), vanished);
}

// A ghost whose book is taken while the player already stands on it is caught then, without
// the player stepping away and back.
TEST(ShippedPlay, AGhostThatLosesItsBookWhileThePlayerStandsOnItIsCaught) {
    constexpr float dt = 0.02f;
    ShippedLevelGame game(1);
    game.Run(0.1f, dt);
    game.Tap(dt);
    game.Run(1.2f, dt);  // the ghosts are out
    game::EnemyAI* ai = game.scene.FindComponent<game::EnemyAI>();
    ASSERT_NE(ai, nullptr);
    auto* ghost = ai->GetComponent<game::UnitInfo>();
    ASSERT_TRUE(ghost && ghost->haveBook());
    game::Book* own = ghost->Books.Items()[0].Get();
    ASSERT_NE(own, nullptr);
    platform::Transform& player = game.Player()->GetTransform();
    const std::string id = ai->Object().Id();

    // The player steps onto the ghost (it holds its book: nothing happens), then its book is
    // brought under the player's feet, as if he had reached it there.
    player.SetPosition(ai->GetTransform().Position());
    game.Run(0.1f, dt);
    ASSERT_TRUE(ghost->Object().ActiveInHierarchy());
    own->GetTransform().SetPosition(player.Position());
    int taken = -1, caught = -1;
    for (int frame = 0; frame < 30 && caught < 0; ++frame) {
        player.SetPosition(ai->GetTransform().Position());  // he keeps standing on it
        game.scene.Frame(dt);
        for (const auto& e : game.Events()) {
            if (e.kind == "bookTaken" && taken < 0) taken = frame;
            if (e.kind == "caught" && e2e::Field(e, "ghost") == id) caught = frame;
        }
    }
    ASSERT_GE(taken, 0) << "the book was taken";
    EXPECT_GE(caught, 0) << "the ghost within reach was caught";
    EXPECT_LE(caught - taken, 3);
}

// A test launch won by the bot plays again the same way: the second attempt logs the same
// events at the same game times and physics steps as the first. Nothing is logged for a ghost
// after it was caught.
TEST(ShippedPlay, AWonTestLaunchReplayedLogsTheSameEventsAtTheSameTimesAndSteps) {
    constexpr float dt = 0.1f;
    ShippedLevelGame game(3, /*bot=*/true, /*drawn=*/true);
    for (int frame = 0; frame < static_cast<int>(240.0f / dt) && game.scene.LoadCount() < 3; ++frame)
        game.scene.Frame(dt);
    ASSERT_EQ(game.scene.LoadCount(), 3) << "two attempts were played and the third loaded";
    std::vector<const platform::LoggedEvent*> attempts[2];
    for (const auto& e : game.Events())
        if (e.attempt == 1 || e.attempt == 2) attempts[e.attempt - 1].push_back(&e);
    ASSERT_FALSE(attempts[0].empty());
    ASSERT_EQ(attempts[0].size(), attempts[1].size());
    bool won = false;
    for (std::size_t i = 0; i < attempts[0].size(); ++i) {
        const platform::LoggedEvent& a = *attempts[0][i];
        const platform::LoggedEvent& b = *attempts[1][i];
        SCOPED_TRACE("event " + std::to_string(i) + ": " + a.kind);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.t, b.t);
        EXPECT_EQ(a.step, b.step);
        ASSERT_EQ(a.fields.size(), b.fields.size());
        for (std::size_t f = 0; f < a.fields.size(); ++f) {
            EXPECT_EQ(a.fields[f].name, b.fields[f].name);
            // The analytics starters survive reloads and count themselves over the whole run.
            if (a.kind == "analytics" && a.fields[f].name == "count") continue;
            EXPECT_TRUE(a.fields[f].value == b.fields[f].value) << a.fields[f].name;
        }
        won = won || (a.kind == "screen" && e2e::Field(a, "name") == "victory");
    }
    EXPECT_TRUE(won) << "the first attempt was won";

    // After "caught" and "died", a caught ghost is named by no event of its attempt.
    for (const auto& attempt : attempts) {
        std::vector<std::string> gone;
        for (const platform::LoggedEvent* e : attempt) {
            for (const platform::EventField& f : e->fields) {
                const auto* text = std::get_if<std::string>(&f.value);
                if (!text || e->kind == "died") continue;
                EXPECT_EQ(std::count(gone.begin(), gone.end(), *text), 0)
                    << e->kind << " at " << e->t << " names the caught " << *text;
            }
            if (e->kind == "died") gone.push_back(e2e::Field(*e, "unit"));
        }
    }
}

// The stick's graphic shows while the finger is down, and the report says so; a tap that
// presses and lets go within one frame leaves no stick behind.
TEST(ShippedPlay, TheReportSaysWhetherTheStickShows) {
    constexpr float dt = 0.02f;
    ShippedLevelGame game(2);
    game.Run(0.1f, dt);
    game.Tap(dt);
    EXPECT_EQ(game::BuildLevelDump(game.registry, game.scene)["ui"]["stickVisible"], false);
    auto& pointer = game.scene.Service<platform::Pointer>();
    pointer.FeedDown({200.0f, 600.0f});
    game.Run(0.2f, dt);
    EXPECT_EQ(game::BuildLevelDump(game.registry, game.scene)["ui"]["stickVisible"], true);
    pointer.FeedUp();
    game.Run(0.1f, dt);
    EXPECT_EQ(game::BuildLevelDump(game.registry, game.scene)["ui"]["stickVisible"], false);
}

// Names that components send to animators whose controllers lack them refuse the shipped level
// at load, one fault each, naming the field that leads there; so does a book without a model.
TEST(ShippedPlay, TheLevelIsRefusedWhenAComponentSendsANameItsAnimatorLacks) {
    nlohmann::json level = nlohmann::json::parse(e2e::ShippedLevelText());
    auto drop = [](nlohmann::json& controller, const std::string& name) {
        auto& parameters = controller["parameters"];
        for (auto it = parameters.begin(); it != parameters.end();)
            it = (*it)["name"] == name ? parameters.erase(it) : it + 1;
        auto& transitions = controller["transitions"];
        for (auto it = transitions.begin(); it != transitions.end();) {
            bool uses = false;
            for (const auto& c : it->value("conditions", nlohmann::json::array()))
                uses = uses || c["parameter"] == name;
            it = uses ? transitions.erase(it) : it + 1;
        }
    };
    drop(level["assets"]["animationControllers"]["bookAnimator"], "Activate");
    drop(level["assets"]["animationControllers"]["bookContainer"], "Disappear");
    for (auto& object : level["objects"])
        if (object["id"] == "bookMint")
            for (auto& c : object["components"])
                if (c["type"] == "Book") c.erase("BookModel");

    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    platform::Scene scene;
    platform::Faults faults;
    EXPECT_FALSE(platform::SceneLoader(registry).LoadText(level.dump(), "level.json", scene, {}, faults));
    const std::string report = faults.Format();
    auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
        return n;
    };
    // Two books keep their copies (the third has none): each copy's controller lacks it.
    EXPECT_EQ(count("without \"Activate\": a controller with the trigger \"Activate\""), 2u) << report;
    EXPECT_EQ(count("_containerAnimator = the Animator on"), 3u) << report;
    EXPECT_EQ(count("\"BookMint\" has no Book with a BookModel"), 1u) << report;
    EXPECT_EQ(count("\n"), 6u) << "nothing else is refused:\n" << report;
}

}  // namespace
