// The settings loaders: each scene-data key fills a record field of its own, and the creation
// hook hands the record to the scene.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "platform/core/Random.h"
#include "platform/store/Prefs.h"
#include "platform/core/Scene.h"
#include "settings/AIOptionsLoader.h"
#include "settings/BookOptionsLoader.h"
#include "settings/MazeOptionsLoader.h"
#include "settings/PlayerOptionsLoader.h"
#include "settings/SavePrefs.h"

namespace {

using Value = std::variant<bool, int, float>;

// Gives every declared field its own value (numbers count up from 1, bools alternate, enums
// take their second value) and remembers what it gave, by field name.
class DistinctValues : public platform::FieldVisitor {
public:
    std::map<std::string, Value> given;
    std::vector<std::string> order;

    void Visit(const platform::FieldInfo& i, bool& v) override { v = (++_n % 2) == 1; Keep(i, v); }
    void Visit(const platform::FieldInfo& i, int& v) override { v = ++_n; Keep(i, v); }
    void Visit(const platform::FieldInfo& i, float& v) override {
        v = static_cast<float>(++_n) + 0.25f;
        Keep(i, v);
    }
    void VisitEnum(const platform::FieldInfo& i, int& v) override {
        ++_n;
        v = 1;
        Keep(i, v);
    }
    void Visit(const platform::FieldInfo&, std::string&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::Vec2&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::Vec3&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::Vec4&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, std::vector<float>&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, std::vector<platform::Vec3>&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::LayerMask&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::RefBase&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::RefListBase&) override { ADD_FAILURE(); }
    void Visit(const platform::FieldInfo&, platform::AssetRefBase&) override { ADD_FAILURE(); }

private:
    template <class T>
    void Keep(const platform::FieldInfo& info, T v) {
        given[info.name] = v;
        order.push_back(info.name);
    }
    int _n = 0;
};

// Reads every declared field back, by name.
class ReadBack : public DistinctValues {
public:
    std::map<std::string, Value> read;
    void Visit(const platform::FieldInfo& i, bool& v) override { read[i.name] = v; }
    void Visit(const platform::FieldInfo& i, int& v) override { read[i.name] = v; }
    void Visit(const platform::FieldInfo& i, float& v) override { read[i.name] = v; }
    void VisitEnum(const platform::FieldInfo& i, int& v) override { read[i.name] = v; }
};

// Gives each of the loader's fields its own value, runs the creation hook on an inert object of
// a scene, and checks that every key still reads back its own value (two keys bound to one
// record field would not) and that the scene's record is the loader's.
template <class Loader, class Record>
std::map<std::string, Value> LoadDistinct(platform::Scene& scene) {
    auto& loader = scene.CreateTemplate("Settings").AddComponent<Loader>();
    DistinctValues values;
    loader.DeclareFields(values);
    loader.OnCreate();
    ReadBack back;
    loader.DeclareFields(back);
    EXPECT_TRUE(back.read == values.given) << "each key has a record field of its own";
    Record published = scene.Service<Record>();
    ReadBack fromScene;
    game::DeclareOptionFields(fromScene, published);
    EXPECT_FALSE(fromScene.read.empty());
    for (const auto& [key, value] : fromScene.read) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(value == values.given.at(key)) << "the scene holds the loader's record";
    }
    EXPECT_TRUE(Loader::HasLoaded());
    return values.given;
}

TEST(SettingsLoaders, EveryKeyFillsAFieldOfItsOwnAndTheSceneHoldsTheRecord) {
    platform::Prefs::ClearMemory();
    platform::Scene scene;
    LoadDistinct<game::AIOptionsLoader, game::AIOptions>(scene);
    LoadDistinct<game::BookOptionsLoader, game::BookOptions>(scene);
    LoadDistinct<game::PlayerOptionsLoader, game::PlayerOptions>(scene);
}

TEST(SettingsLoaders, TheEscapeKeysOfTheSceneDataLandInTheEscapeSet) {
    platform::Scene scene;
    const auto given = LoadDistinct<game::AIOptionsLoader, game::AIOptions>(scene);
    const game::AIOptions& o = scene.Service<game::AIOptions>();
    // The keys whose names do not tell their record field.
    struct Case {
        const char* key;
        float recordValue;
    };
    const Case cases[] = {
        {"_timeToAttention", o.Escape.TimeToCurious},
        {"_timeToNervous", o.Escape.TimeToSearch},
        {"_timeToEscape", o.Escape.TimeToChase},
        {"_attentionDuration", o.Escape.CuriousDuration},
        {"_nervousDuration", o.Escape.SearchDuration},
        {"_escapeDuration", o.Escape.ChaseDuration},
        {"_senseDurationEscape", o.Escape.SenseDuration},
        {"_aroundAreaOfViewEscape", o.Escape.AroundAreaOfView},
        {"_aroundAreaOfView", o.Calm.AroundAreaOfView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(std::get<float>(given.at(c.key)), c.recordValue);
    }
    EXPECT_EQ(std::get<bool>(given.at("_runawayTillCalm")), o.RunawayTillCalm);
}

TEST(SettingsLoaders, MazeLoaderCopiesLayoutAndStartsTheLevelSeed) {
    platform::Prefs::ClearMemory();
    // On an inert object of a scene, since the loader reports the level it starts to the
    // scene's record; no hook runs on its own.
    platform::Scene scene;
    const auto given = LoadDistinct<game::MazeOptionsLoader, game::MazeOptions>(scene);
    EXPECT_EQ(scene.Service<game::MazeOptions>().RadiusOfSpawnAreaInChunk,
              std::get<int>(given.at("_radiusOfSpawnArea")));
    // A positive seed setting is a test launch of that level, seeded with it.
    const int seedSetting = std::get<int>(given.at("_seedNumber"));
    EXPECT_EQ(game::SavePrefs::SeedNumber, seedSetting);
    EXPECT_TRUE(game::SavePrefs::IsTestLaunch());
    std::uint32_t drawn = platform::Random::NextUInt();
    platform::Random::Seed(seedSetting);
    EXPECT_EQ(drawn, platform::Random::NextUInt());
}

}  // namespace
