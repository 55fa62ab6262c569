// Picking a book up: who hears of it and in what order, the book changing hands, the speeds
// of the last pick-up, and which colliders count as the player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/AIMover.h"
#include "books/BookCollisionHandler.h"
#include "books/BookTaker.h"
#include "ai/Ghost.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/SphereCollider.h"
#include "settings/AIOptions.h"
#include "settings/PlayerOptions.h"
#include "support/FieldSetter.h"
#include "units/Book.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using testing_support::FieldSetter;

constexpr float kStep = platform::Clock::kPhysicsStep;

// Records what the player holds at the moment the pick-up reaches it; subscribed when
// created, as the book's deactivation is.
struct CreationListener : platform::Component {
    CreationListener() = default;
    CreationListener(game::BookCollisionHandler* h, game::UnitInfo* p, std::vector<std::string>* c)
        : handler(h), player(p), calls(c) {}
    game::BookCollisionHandler* handler = nullptr;
    game::UnitInfo* player = nullptr;
    std::vector<std::string>* calls = nullptr;
    void OnCreate() override {
        if (handler) handler->OnTakingBook.Subscribe(this, &CreationListener::Heard);
    }
    void Heard(game::BookCollisionHandler&) {
        calls->push_back("deactivation, player holds " + std::to_string(player->Books.size()));
    }
};

// A level in miniature: the player at the origin and, per book, a ghost holding it and the
// book's pick-up trigger a few units away along +x.
class BookPickUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::PlayerOptions& speeds = scene.Service<game::PlayerOptions>();
        speeds.PlayerMovementSpeed = 1.0f;
        speeds.PlayerRotationSpeed = 12.0f;
        speeds.PlayerMovementSpeedWithAllBooks = 1.4f;
        speeds.PlayerRotationSpeedWithAllBooks = 16.0f;
        scene.Service<game::AIOptions>().EnemyPatrolSpeed = 1.0f;
        scene.SetService(std::make_shared<platform::EventLog>(scene));
    }

    SceneObject& AddPlayer(bool withController = true) {
        SceneObject& p = scene.CreateObject("Player");
        p.SetId("player");
        p.SetTag("Player");
        AddSphere(p, 0.3f);
        playerInfo = &p.AddComponent<game::UnitInfo>();
        FieldSetter().Bool("isPlayer", true).ApplyTo(*playerInfo);
        if (withController) controller = &p.AddComponent<game::PlayerController>();
        taker = &p.AddComponent<game::BookTaker>();
        player = &p;
        return p;
    }

    // A ghost at `at` holding its own book, whose trigger lies at `bookAt`.
    game::BookCollisionHandler& AddGhostWithBook(const std::string& id, Vec3 at, Vec3 bookAt) {
        SceneObject& g = scene.CreateObject("Ghost " + id);
        g.SetId(id);
        g.SetTag("Ghost");
        g.GetTransform().SetPosition(at);
        auto& info = g.AddComponent<game::UnitInfo>();
        SceneObject& b = scene.CreateObject("Book of " + id);
        b.SetId("book-" + id);
        b.GetTransform().SetPosition(bookAt);
        auto& book = b.AddComponent<game::Book>();
        EXPECT_EQ(FieldSetter().Ref("Owner", &g).Ref("DefaultOwner", &g).ApplyTo(book), 2);
        FieldSetter().RefList("Books", {&b}).ApplyTo(info);

        SceneObject& t = scene.CreateObject("Trigger", &b.GetTransform());
        t.GetTransform().SetLocalPosition(Vec3(0.0f));
        AddSphere(t, 0.2f).isTrigger = true;
        auto& handler = t.AddComponent<game::BookCollisionHandler>();
        FieldSetter().Ref("_book", &b).String("_playerTag", "Player").ApplyTo(handler);
        ghosts.push_back(&info);
        handlers.push_back(&handler);
        return handler;
    }

    // Lists every trigger made so far with the player's taker, then lets the hooks start.
    void Start() {
        std::vector<SceneObject*> triggers;
        for (auto* h : handlers) triggers.push_back(&h->Object());
        FieldSetter().RefList("_booksCollisionHandlers", triggers).ApplyTo(*taker);
        scene.Frame(kStep);
    }

    // Puts the player onto the trigger and runs the physics step that reports the entry.
    void WalkOnto(const game::BookCollisionHandler& handler) {
        player->GetTransform().SetPosition(handler.GetTransform().Position());
        scene.Frame(kStep);
    }

    static platform::SphereCollider& AddSphere(SceneObject& o, float radius) {
        auto& s = o.AddComponent<platform::SphereCollider>();
        s.radius = radius;
        return s;
    }

    platform::Scene scene;
    SceneObject* player = nullptr;
    game::UnitInfo* playerInfo = nullptr;
    game::PlayerController* controller = nullptr;
    game::BookTaker* taker = nullptr;
    std::vector<game::UnitInfo*> ghosts;
    std::vector<game::BookCollisionHandler*> handlers;
};

TEST_F(BookPickUpTest, TheDeactivationHearsFirstAndThePlayerRecordChangesAfter) {
    AddPlayer();
    auto& handler = AddGhostWithBook("g0", {5, 0, 0}, {3, 0, 0});
    std::vector<std::string> calls;
    // Created with the book, so it subscribes before any start hook runs.
    scene.CreateObject("Deactivation").AddComponent<CreationListener>(&handler, playerInfo, &calls);
    Start();

    WalkOnto(handler);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "deactivation, player holds 0");
    EXPECT_EQ(playerInfo->Books.size(), 1u) << "the taker ran after it";
}

TEST_F(BookPickUpTest, TheBookChangesHandsOnceAndItsGhostHasNoBookLeft) {
    AddPlayer();
    auto& handler = AddGhostWithBook("g0", {5, 0, 0}, {3, 0, 0});
    game::Book* book = handler.Book();
    Start();
    ASSERT_TRUE(ghosts[0]->haveBook());

    WalkOnto(handler);
    ASSERT_EQ(playerInfo->Books.size(), 1u);
    EXPECT_EQ(playerInfo->Books[0].Get(), book);
    EXPECT_EQ(book->Owner.Get(), playerInfo);
    EXPECT_EQ(book->DefaultOwner.Get(), ghosts[0]) << "the birth owner stays";
    EXPECT_FALSE(ghosts[0]->haveBook());
    EXPECT_FALSE(handler.Object().ActiveSelf()) << "the trigger is gone";
    EXPECT_TRUE(book->Object().ActiveSelf()) << "the book itself stays for its vanishing";
    EXPECT_TRUE(taker->BooksCollisionHandlers().empty());

    const auto& events = scene.Service<platform::EventLog>().Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "bookTaken");
    ASSERT_EQ(events[0].fields.size(), 2u);
    EXPECT_EQ(std::get<std::string>(events[0].fields[0].value), "book-g0");
    EXPECT_EQ(std::get<std::string>(events[0].fields[1].value), "g0");

    // Walking off and back again takes nothing more.
    player->GetTransform().SetPosition({-3, 0, 0});
    scene.Frame(kStep);
    WalkOnto(handler);
    EXPECT_EQ(playerInfo->Books.size(), 1u);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(BookPickUpTest, OnlyTheLastBookSwitchesToTheAllBooksSpeeds) {
    AddPlayer();
    auto& a = AddGhostWithBook("g0", {5, 0, 5}, {3, 0, 0});
    auto& b = AddGhostWithBook("g1", {5, 0, -5}, {-3, 0, 0});
    Start();
    ASSERT_FLOAT_EQ(controller->PlayerMovementSpeed(), 1.0f);

    WalkOnto(b);  // the list's order does not matter: the second listed book first
    EXPECT_FLOAT_EQ(controller->PlayerMovementSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(controller->RotationSpeed(), 12.0f);

    WalkOnto(a);
    EXPECT_FLOAT_EQ(controller->PlayerMovementSpeed(), 1.4f);
    EXPECT_FLOAT_EQ(controller->RotationSpeed(), 16.0f);
    EXPECT_EQ(playerInfo->Books.size(), 2u);
}

TEST_F(BookPickUpTest, APlayerWithoutControllerStillTakesBooks) {
    AddPlayer(/*withController=*/false);
    auto& handler = AddGhostWithBook("g0", {5, 0, 0}, {3, 0, 0});
    Start();
    WalkOnto(handler);
    EXPECT_EQ(playerInfo->Books.size(), 1u);
    EXPECT_FALSE(ghosts[0]->haveBook());
}

TEST_F(BookPickUpTest, OnlyAColliderWithThePlayersTagTakesTheBookAndOnlyOnce) {
    AddPlayer();
    auto& handler = AddGhostWithBook("g0", {5, 0, 0}, {3, 0, 0});
    int heard = 0;
    handler.OnTakingBook.Subscribe(&heard, 1, [&](game::BookCollisionHandler&) { ++heard; });
    // A second player collider, on a child, enters in the same step as the first.
    SceneObject& hand = scene.CreateObject("Hand", &player->GetTransform());
    hand.SetTag("Player");
    AddSphere(hand, 0.1f);
    Start();

    // The ghost (and anything untagged) walks through the trigger: nothing happens.
    for (const char* tag : {"Ghost", ""}) {
        SCOPED_TRACE(tag);
        SceneObject& other = scene.CreateObject(std::string("Other ") + tag);
        other.SetTag(tag);
        other.GetTransform().SetPosition({-5, 0, 0});
        AddSphere(other, 0.3f);
        scene.Frame(kStep);
        other.GetTransform().SetPosition(handler.GetTransform().Position());
        scene.Frame(kStep);
        EXPECT_EQ(heard, 0);
        EXPECT_TRUE(handler.Object().ActiveSelf());
        EXPECT_TRUE(ghosts[0]->haveBook());
    }

    WalkOnto(handler);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(playerInfo->Books.size(), 1u);
}

TEST_F(BookPickUpTest, ADestroyedTakerHearsNoLaterPickUp) {
    AddPlayer();
    auto& handler = AddGhostWithBook("g0", {5, 0, 0}, {3, 0, 0});
    Start();
    scene.Destroy(*player);
    scene.Frame(kStep);

    // Another collider with the player's tag still takes the book; nobody calls the old taker.
    SceneObject& other = scene.CreateObject("Other player");
    other.SetTag("Player");
    other.GetTransform().SetPosition(handler.GetTransform().Position());
    AddSphere(other, 0.3f);
    scene.Frame(kStep);
    EXPECT_FALSE(handler.Object().ActiveSelf());
    EXPECT_TRUE(ghosts[0]->haveBook());
}

TEST_F(BookPickUpTest, TheGhostWhoseBookIsTakenStopsWhereItIs) {
    // A bare floor to travel on.
    platform::NavBakeSettings bake;
    bake.boundsMin = {-10, 0, -10};
    bake.boundsMax = {10, 0, 10};
    ASSERT_TRUE(scene.Service<platform::NavigationWorld>().Bake({}, bake));

    AddPlayer();
    auto& own = AddGhostWithBook("g0", {5, 0, 5}, {3, 0, 0});
    auto& other = AddGhostWithBook("g1", {5, 0, -5}, {-3, 0, 0});
    std::vector<game::AIMover*> movers;
    for (std::size_t i = 0; i < ghosts.size(); ++i) {
        SceneObject& g = ghosts[i]->Object();
        g.AddComponent<platform::NavAgent>();
        movers.push_back(&g.AddComponent<game::AIMover>());
        auto& ghost = g.AddComponent<game::Ghost>();
        FieldSetter().Ref("_bookCollisionHandler", &handlers[i]->Object()).ApplyTo(ghost);
    }
    Start();
    for (auto* mover : movers) mover->MoveToDestination({-8, 0, 8});
    scene.Frame(kStep);
    ASSERT_TRUE(movers[0]->isMoving());
    ASSERT_TRUE(movers[1]->isMoving());

    WalkOnto(own);
    EXPECT_FALSE(movers[0]->isMoving());
    EXPECT_TRUE(movers[1]->isMoving()) << "the other ghost still holds its book";
    const Vec3 stoppedAt = ghosts[0]->GetTransform().Position();
    scene.Frame(kStep);
    EXPECT_EQ(ghosts[0]->GetTransform().Position(), stoppedAt);
    (void)other;
}

}  // namespace
