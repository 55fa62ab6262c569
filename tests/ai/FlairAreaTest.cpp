// The scent sphere: entries of the player's tag only, once per entry, and the escape radius
// once the ghost's book has vanished.
#include <gtest/gtest.h>

#include <vector>

#include "ai/FlairArea.h"
#include "books/BookDeactivating.h"
#include "platform/core/Scene.h"
#include "platform/physics/SphereCollider.h"
#include "settings/AIOptions.h"
#include "support/FieldSetter.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// A ghost with a scent sphere as its child, and a book the sphere listens to. The OnSense handler
// captures this, so a fixture must stay where it was built: a copied or moved one would leave the
// handler writing into the old object's list.
struct FlairScene {
    platform::Scene scene;
    game::FlairArea* flair = nullptr;
    game::BookDeactivating* book = nullptr;
    platform::SphereCollider* sphere = nullptr;
    std::vector<platform::Transform*> sensed;

    FlairScene() {
        game::AIOptions& options = scene.Service<game::AIOptions>();
        options.Calm.AroundAreaOfView = 2.0f;
        options.Escape.AroundAreaOfView = 4.0f;
        book = &scene.CreateObject("Book").AddComponent<game::BookDeactivating>();
        SceneObject& ghost = scene.CreateObject("Ghost");
        SceneObject& f = scene.CreateObject("Flair", &ghost.GetTransform());
        // The object stays inactive while it is put together, and is switched on only once
        // _bookDeactivator refers to the book.
        f.SetActive(false);
        sphere = &f.AddComponent<platform::SphereCollider>();
        sphere->isTrigger = true;
        flair = &f.AddComponent<game::FlairArea>();
        testing_support::FieldSetter().Ref("_bookDeactivator", &book->Object()).ApplyTo(*flair);
        f.SetActive(true);
        // The pair of this and 0 is the key of the subscription; the test without a subscriber
        // removes it with the same pair.
        flair->OnSense.Subscribe(this, 0, [this](platform::Transform& t) { sensed.push_back(&t); });
        Step();
    }

    // The tag doubles as the object's name. The collider's 0.3 counts towards reaching the scent
    // sphere: with a radius of 2 the two touch at a centre distance of 2.3.
    SceneObject& AddCollider(const char* tag, Vec3 at) {
        SceneObject& o = scene.CreateObject(tag);
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        o.AddComponent<platform::SphereCollider>().radius = 0.3f;
        return o;
    }

    void Step() { scene.Frame(platform::Clock::kPhysicsStep); }
};

TEST(FlairArea, ReportsThePlayerOncePerEntryAndNothingElse) {
    FlairScene f;
    EXPECT_FLOAT_EQ(f.flair->Radius(), 2.0f);
    SceneObject& player = f.AddCollider("Player", {5, 0, 0});
    SceneObject& other = f.AddCollider("Ghost", {-5, 0, 0});
    SceneObject& lower = f.AddCollider("player", {0, 0, 5});  // the tag is case-sensitive
    f.Step();
    ASSERT_TRUE(f.sensed.empty());

    // All three come equally close in the same step, so the tag alone decides who is reported.
    player.GetTransform().SetPosition({1.5f, 0, 0});
    other.GetTransform().SetPosition({-1.5f, 0, 0});
    lower.GetTransform().SetPosition({0, 0, 1.5f});
    f.Step();
    ASSERT_EQ(f.sensed.size(), 1u);
    EXPECT_EQ(f.sensed[0], &player.GetTransform());

    // Two more steps inside: a report per step instead of per entry would bring the count to 3.
    player.GetTransform().SetPosition({1.0f, 0, 0});  // staying inside
    f.Step();
    f.Step();
    EXPECT_EQ(f.sensed.size(), 1u);

    player.GetTransform().SetPosition({5, 0, 0});  // out and back in
    f.Step();
    player.GetTransform().SetPosition({1.0f, 0, 0});
    f.Step();
    EXPECT_EQ(f.sensed.size(), 2u);
}

TEST(FlairArea, TheBooksVanishingGivesTheEscapeRadiusWithoutReportingWhoIsInside) {
    FlairScene f;
    SceneObject& player = f.AddCollider("Player", {1.0f, 0, 0});
    f.Step();
    ASSERT_EQ(f.sensed.size(), 1u);

    // The event is raised by hand, so the book's own vanishing need not play out. The new radius
    // is in place as soon as Raise returns, before another step.
    f.book->OnBookDisappearing.Raise(*f.book);
    EXPECT_FLOAT_EQ(f.flair->Radius(), 4.0f);
    f.Step();
    EXPECT_EQ(f.sensed.size(), 1u) << "already inside";

    // At 6 the collider's near side is at 5.7, outside even the escape radius of 4, so the next
    // approach counts as a new entry. At 3.5 it is at 3.2, which a radius of 2 would miss.
    player.GetTransform().SetPosition({6.0f, 0, 0});
    f.Step();
    player.GetTransform().SetPosition({3.5f, 0, 0});  // inside only the escape radius
    f.Step();
    EXPECT_EQ(f.sensed.size(), 2u);
}

TEST(FlairArea, NoSubscriberMeansNothingIsRaised) {
    FlairScene f;
    f.flair->OnSense.Unsubscribe(&f, 0);
    f.AddCollider("Player", {1.0f, 0, 0});
    f.Step();
    EXPECT_TRUE(f.sensed.empty());
}

TEST(FlairArea, ABookThatOutlivesItsGhostNoLongerCallsIt) {
    FlairScene f;
    // The sphere is a child of the ghost, so destroying the parent takes the listener away while
    // the book lives on.
    f.scene.Destroy(f.flair->GetTransform().Parent()->Object());
    f.Step();  // frees the ghost
    // A subscription left behind would make this call a handler on a freed component.
    f.book->OnBookDisappearing.Raise(*f.book);
    EXPECT_EQ(f.book->OnBookDisappearing.SubscriberCount(), 0u);
}

}  // namespace
