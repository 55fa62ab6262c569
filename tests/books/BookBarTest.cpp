// The book bar: each taken book's icon goes into the next free slot, left to right, and stays.
#include <gtest/gtest.h>

#include <memory>

#include "books/BookCollisionHandler.h"
#include "books/BookTaker.h"
#include "books/UIBooksHandler.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/FieldSetter.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace {

using platform::SceneObject;
using testing_support::FieldSetter;

// A bar with a chosen number of empty slots and one sprite registered by name. The scene owns the
// objects, so the raw pointers hold only as long as this struct lives.
struct BookBar {
    platform::Scene scene;
    std::shared_ptr<platform::Sprite> lilac = std::make_shared<platform::Sprite>();
    std::vector<platform::Image*> slots;
    game::UIBooksHandler* bar = nullptr;

    explicit BookBar(int slotCount) {
        // The bar is given only a name, so the sprite must be in the library under that name
        // before an icon is set.
        scene.Service<platform::AssetLibrary>().Set("sprites", "bookLilac", lilac);
        SceneObject& b = scene.CreateObject("BookBar");
        bar = &b.AddComponent<game::UIBooksHandler>();
        std::vector<SceneObject*> slotObjects;
        for (int i = 0; i < slotCount; ++i) {
            SceneObject& s = scene.CreateObject("Slot", &b.GetTransform());
            slots.push_back(&s.AddComponent<platform::Image>());
            slotObjects.push_back(&s);
        }
        // The slots are wired in creation order, which is what makes slots[0] the leftmost one in
        // the tests.
        FieldSetter().RefList("_bookSlots", slotObjects).ApplyTo(*bar);
    }
};

TEST(BookBar, FillsTheFreeSlotsLeftToRightAndShowsNothingBeyondThem) {
    BookBar b(2);
    b.bar->SetBookIcon("bookLilac");
    // Comparing addresses shows that the slot uses the library's own sprite and not another one of
    // the same name.
    EXPECT_EQ(b.slots[0]->sprite.Get(), b.lilac.get());
    EXPECT_EQ(b.slots[0]->sprite.Name(), "bookLilac");
    EXPECT_FALSE(b.slots[1]->sprite);
    b.bar->SetBookIcon("bookLilac");
    EXPECT_EQ(b.slots[1]->sprite.Get(), b.lilac.get());
    b.bar->SetBookIcon("bookLilac");  // no slot left: nothing changes
    EXPECT_EQ(b.bar->FilledSlots(), 2);
    // BookSlots holds the slots still free, so it shrinks with each icon: two slots and two icons
    // leave it empty. The fixture's own list keeps all the images for checking.
    EXPECT_TRUE(b.bar->BookSlots().empty());
}

TEST(BookBar, TheTakerShowsTheTakenBooksIconInTheBar) {
    BookBar b(3);
    SceneObject& player = b.scene.CreateObject("Player");
    auto& info = player.AddComponent<game::UnitInfo>();
    FieldSetter().Bool("isPlayer", true).ApplyTo(info);
    SceneObject& ghost = b.scene.CreateObject("Ghost");
    auto& ghostInfo = ghost.AddComponent<game::UnitInfo>();
    SceneObject& bookObject = b.scene.CreateObject("Book");
    auto& book = bookObject.AddComponent<game::Book>();
    // The book and its ghost must agree on who holds it, because the pick-up takes the book from
    // its owner and gives it to the player.
    FieldSetter().Ref("Owner", &ghost).String("BookSprite", "bookLilac").ApplyTo(book);
    FieldSetter().RefList("Books", {&bookObject}).ApplyTo(ghostInfo);
    SceneObject& trigger = b.scene.CreateObject("Trigger", &bookObject.GetTransform());
    auto& handler = trigger.AddComponent<game::BookCollisionHandler>();
    FieldSetter().Ref("_book", &bookObject).ApplyTo(handler);
    auto& taker = player.AddComponent<game::BookTaker>();
    FieldSetter().RefList("_booksCollisionHandlers", {&trigger}).Ref("_booksUI", &b.bar->Object()).ApplyTo(taker);
    // The taker starts listening to the listed triggers in its start hook, which this frame runs.
    // Raising the event earlier would leave the bar empty.
    b.scene.Frame(0.02f);

    // The event is raised directly, so the test needs no colliders or physics step to reach the
    // taker.
    handler.OnTakingBook.Raise(handler);
    EXPECT_EQ(b.slots[0]->sprite.Get(), b.lilac.get());
    EXPECT_EQ(b.bar->FilledSlots(), 1);
}

// Covers the other half of the lookup: sprites declared in a scene's assets land in the library
// under their keys.
TEST(BookBar, TheLoadedScenesSpritesCanBeFoundByTheNameABookGives) {
    platform::ComponentRegistry registry;
    // This is the only registration made, so the loader can read sprites without any of the game's
    // own components.
    platform::RegisterUi(registry, "");
    platform::SceneLoader loader(registry);
    platform::Scene scene;
    platform::Faults faults;
    ASSERT_TRUE(loader.LoadText(R"({"assets": {"sprites": {"bookMint": {"shape": "roundedRect"}}}})", "bar.json",
                                scene, {}, faults))
        << faults.Format();
    const auto* library = scene.FindService<platform::AssetLibrary>();
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->Find<platform::Sprite>("sprites", "bookMint"), nullptr);
    // An unknown name gives null, not a substitute sprite.
    EXPECT_EQ(library->Find<platform::Sprite>("sprites", "bookAmber"), nullptr);
}

}  // namespace
