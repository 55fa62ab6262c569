// The unit record: books changing hands, and death with its pooled effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/effects/ParticleEffect.h"
#include "support/FieldSetter.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace {

using platform::Vec3;

// The field setter, also writing the death material.
class UnitFields : public testing_support::FieldSetter {
public:
    // Returns UnitFields, while the inherited setters return FieldSetter, so in a chain this call
    // has to come before them.
    UnitFields& Material(std::shared_ptr<platform::Material> m) {
        _material = std::move(m);
        return *this;
    }
    using FieldSetter::Visit;
    // Replaces the base's empty overload for asset references and acts on this one field name
    // only. The write is not included in ApplyTo's result, because the counter is private to the
    // base. With no material set the field is left alone.
    void Visit(const platform::FieldInfo& info, platform::AssetRefBase& value) override {
        if (_material && std::string(info.name) == "_deathParticlesMaterial")
            value.Assign("death", _material);
    }

private:
    std::shared_ptr<platform::Material> _material;
};

// A scene held in its loading phase from the constructor until Run(), so that a test can create
// units and books and fill their lists before anything starts. Calls that depend on the start,
// such as Death() with a pool, belong after Run().
struct Units {
    platform::Scene scene;
    platform::SceneObject* pool = nullptr;
    std::vector<platform::SceneObject*> effects;
    std::shared_ptr<platform::Material> red = std::make_shared<platform::Material>();

    explicit Units(int poolSize) {
        scene.SetService(std::make_shared<platform::EventLog>(scene));
        scene.BeginLoad();
        pool = &scene.CreateObject("pool");
        for (int i = 0; i < poolSize; ++i) {
            // The effects are children of the pool object and begin inactive, which is what marks
            // them as idle.
            platform::SceneObject& e = scene.CreateObject("effect" + std::to_string(i), &pool->GetTransform());
            e.AddComponent<platform::ParticleEffect>();
            e.SetActive(false);
            effects.push_back(&e);
        }
    }
    game::UnitInfo& Unit(const std::string& id, Vec3 at, bool withPool = true) {
        platform::SceneObject& o = scene.CreateObject(id);
        o.SetId(id);
        o.GetTransform().SetPosition(at);
        auto& unit = o.AddComponent<game::UnitInfo>();
        // Material comes first because Ref returns the base type. ApplyTo still reaches the
        // override above, since Visit is virtual. Without a pool both fields keep their defaults.
        if (withPool) UnitFields().Material(red).Ref("_deathEffectsPool", pool).ApplyTo(unit);
        return unit;
    }
    game::Book& NewBook(const std::string& id) {
        platform::SceneObject& o = scene.CreateObject(id);
        o.SetId(id);
        return o.AddComponent<game::Book>();
    }
    void Run() {
        // Loading has to end before the frame. After both, listed books know their owners and
        // units have gathered their pool's effects.
        scene.EndLoad();
        scene.Frame(0.02f);
    }
    const std::vector<platform::LoggedEvent>& Log() { return scene.Service<platform::EventLog>().Events(); }
};

TEST(UnitInfo, AtStartEveryListedBookNamesItsUnitAsOwner) {
    Units u(0);
    auto& ghost = u.Unit("ghost", Vec3(0));
    auto& a = u.NewBook("a");
    auto& b = u.NewBook("b");
    // Only the unit's list is filled here; the books' Owner is left for the start to set.
    ghost.Books.push_back(&a);
    ghost.Books.push_back(&b);
    u.Run();
    EXPECT_EQ(a.Owner, &ghost);
    EXPECT_EQ(b.Owner, &ghost);
    EXPECT_TRUE(ghost.haveBook());
}

// The pick-up appends the ghost's book to the player's list and binds it: the book changes
// hands, and the ghost holds nothing any more.
TEST(UnitInfo, ABookBoundToANewUnitLeavesItsPreviousOwnersList) {
    Units u(0);
    auto& ghost = u.Unit("ghost", Vec3(0));
    auto& player = u.Unit("player", Vec3(0));
    player.isPlayer = true;
    auto& own = u.NewBook("own");
    ghost.Books.push_back(&own);
    u.Run();
    // The hand-over below means something only if the ghost really owned the book first.
    ASSERT_EQ(own.Owner, &ghost);

    // The book must be in the new list before the bind, which works from that list. For a moment
    // it is in both lists, and the bind removes it from the ghost's.
    player.Books.push_back(&own);
    player.BoundBooksWithOwner();
    EXPECT_EQ(own.Owner, &player);
    EXPECT_TRUE(ghost.Books.empty());
    EXPECT_FALSE(ghost.haveBook());
    // The size is checked as well as the entry, so a bind that added the book a second time would
    // fail.
    ASSERT_EQ(player.Books.size(), 1u);
    EXPECT_EQ(player.Books[0], &own);
}

TEST(UnitInfo, DeathRaisesOnDyingWhileTheUnitIsStillActiveThenShowsAnEffectThere) {
    Units u(2);
    auto& ghost = u.Unit("ghost", Vec3(3, 0.4f, 5));
    u.Run();
    ASSERT_EQ(ghost.DeathEffects().size(), 2u);

    // Records the unit's state during the callback itself, because by the time Death() returns the
    // unit is already inactive.
    struct Watcher {
        bool sawActive = false;
        Vec3 sawAt{0.0f};
        int calls = 0;
        void Dying(game::UnitInfo& unit) {
            ++calls;
            sawActive = unit.Object().ActiveSelf();
            sawAt = unit.GetTransform().Position();
        }
    } watcher;
    ghost.OnDying.Subscribe(&watcher, &Watcher::Dying);
    ghost.Death();

    EXPECT_EQ(watcher.calls, 1);
    EXPECT_TRUE(watcher.sawActive);
    EXPECT_EQ(watcher.sawAt, Vec3(3, 0.4f, 5));
    EXPECT_FALSE(ghost.Object().ActiveSelf());
    // One death uses one effect, the first idle one in pool order, and leaves the other for a
    // later death.
    EXPECT_TRUE(u.effects[0]->ActiveSelf());
    EXPECT_FALSE(u.effects[1]->ActiveSelf());
    EXPECT_EQ(u.effects[0]->GetTransform().Position(), Vec3(3, 0.4f, 5));
    EXPECT_EQ(u.effects[0]->GetComponent<platform::ParticleEffect>()->GetMaterial(), u.red.get());
    // The log must hold exactly one entry: starting the unit writes none, and a death writes one.
    ASSERT_EQ(u.Log().size(), 1u);
    EXPECT_EQ(u.Log()[0].kind, "died");
    EXPECT_EQ(std::get<std::string>(u.Log()[0].fields[0].value), "ghost");
}

TEST(UnitInfo, UnitsSharingAPoolTakeTheFirstIdleEffectAndDieWithoutOneWhenAllAreBusy) {
    struct Case {
        const char* name;
        int poolSize;
        bool withPool;
        bool busyBefore;                   // the first effect is already playing
        std::vector<bool> activeAfter;     // the pool's effects after both deaths
        std::vector<Vec3> positionsAfter;  // where they stand then
    };
    // Three distinct places show whose death moved an effect. The origin is where an effect stays
    // if no death has used it.
    const Vec3 first(1, 0, 1), second(2, 0, 2), untouched(0);
    // With a single effect, the first death takes it to (1, 0, 1) and the second must neither move
    // it nor wait for it, so it is still there at the end.
    const Case cases[] = {
        {"two idle effects: one each", 2, true, false, {true, true}, {first, second}},
        {"one effect: the second death shows none", 1, true, false, {true}, {first}},
        {"every effect busy before: none", 1, true, true, {true}, {untouched}},
        {"no pool at all", 1, false, false, {false}, {untouched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, since a used effect stays active and would count as busy in
        // the next.
        Units u(c.poolSize);
        auto& a = u.Unit("first", first, c.withPool);
        auto& b = u.Unit("second", second, c.withPool);
        u.Run();
        // Activated after the start and never moved, so an effect wrongly taken over would show in
        // its position.
        if (c.busyBefore) u.effects[0]->SetActive(true);
        a.Death();
        b.Death();
        EXPECT_FALSE(a.Object().ActiveSelf());
        EXPECT_FALSE(b.Object().ActiveSelf());
        for (std::size_t i = 0; i < c.activeAfter.size(); ++i) {
            EXPECT_EQ(u.effects[i]->ActiveSelf(), c.activeAfter[i]) << "effect " << i;
            EXPECT_EQ(u.effects[i]->GetTransform().Position(), c.positionsAfter[i]) << "effect " << i;
        }
    }
}

}  // namespace
