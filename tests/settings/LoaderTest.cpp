// The settings loaders copy every scene-set field into its record field.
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

struct Pair {
    const char* loaderField;
    std::variant<bool*, int*, float*, game::PatrolAreaMode*> recordField;
};

void ExpectCopied(const DistinctValues& values, const std::vector<Pair>& pairs) {
    ASSERT_EQ(values.given.size(), pairs.size()) << "every declared field has a record field";
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.loaderField);
        auto it = values.given.find(p.loaderField);
        ASSERT_NE(it, values.given.end());
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                if constexpr (std::is_same_v<T, game::PatrolAreaMode>) {
                    EXPECT_EQ(static_cast<int>(*field), std::get<int>(it->second));
                } else {
                    EXPECT_EQ(*field, std::get<T>(it->second));
                }
            },
            p.recordField);
    }
}

TEST(SettingsLoaders, AIOptionsLoaderCopiesEveryFieldIncludingTheEscapePairing) {
    using A = game::AIOptions;
    game::AIOptionsLoader loader;
    DistinctValues values;
    loader.DeclareFields(values);
    A::IsPaused = true;
    loader.OnCreate();
    ExpectCopied(values, {
        {"_enemyPatrolSpeed", &A::EnemyPatrolSpeed},
        {"_enemySearchSpeed", &A::EnemySearchSpeed},
        {"_enemyChaseSpeed", &A::EnemyChaseSpeed},
        {"_enemyEscapeSpeed", &A::EnemyEscapeSpeed},
        {"_enemyAreaToPatrol", &A::EnemyAreaToPatrol},
        {"_bookPatrolRadius", &A::BookPatrolRadius},
        {"_searchRadiusArea", &A::SearchRadiusArea},
        {"_attackRange", &A::AttackRange},
        {"_angleOfView", &A::AngleOfView},
        {"_rangeOfView", &A::RangeOfView},
        {"_aroundAreaOfView", &A::AroundAreaOfView},
        {"_timeToCurious", &A::TimeToCurious},
        {"_timeToSearch", &A::TimeToSearch},
        {"_timeToChase", &A::TimeToChase},
        {"_curiousDuration", &A::CuriousDuration},
        {"_searchDuration", &A::SearchDuration},
        {"_senseDuration", &A::SenseDuration},
        {"_chaseDuration", &A::ChaseDuration},
        {"_disableLookingAround", &A::DisableLookingAround},
        {"_lookAroundAngle", &A::LookAroundAngle},
        {"_lookAroundSpeed", &A::LookAroundSpeed},
        {"_lookAroundDuration", &A::LookAroundDuration},
        {"_angleOfViewEscape", &A::AngleOfViewEscape},
        {"_rangeOfViewEscape", &A::RangeOfViewEscape},
        {"_aroundAreaOfViewEscape", &A::AroundAreaOfViewEscape},
        {"_timeToAttention", &A::TimeToCuriousEscape},
        {"_timeToNervous", &A::TimeToSearchEscape},
        {"_timeToEscape", &A::TimeToChaseEscape},
        {"_runawayTillCalm", &A::RunawayTillCalm},
        {"_attentionDuration", &A::CuriousDurationEscape},
        {"_nervousDuration", &A::SearchDurationEscape},
        {"_senseDurationEscape", &A::SenseDurationEscape},
        {"_escapeDuration", &A::ChaseDurationEscape},
        {"_disableLookingAroundEscape", &A::DisableLookingAroundEscape},
        {"_lookAroundAngleEscape", &A::LookAroundAngleEscape},
        {"_lookAroundSpeedEscape", &A::LookAroundSpeedEscape},
        {"_lookAroundDurationEscape", &A::LookAroundDurationEscape},
    });
    EXPECT_TRUE(A::IsPaused) << "no loader touches the pause flag";
    A::IsPaused = false;
    EXPECT_TRUE(game::AIOptionsLoader::HasLoaded());
}

TEST(SettingsLoaders, BookAndPlayerLoadersCopyEveryField) {
    using B = game::BookOptions;
    using P = game::PlayerOptions;
    {
        game::BookOptionsLoader loader;
        DistinctValues values;
        loader.DeclareFields(values);
        loader.OnCreate();
        ExpectCopied(values, {
            {"_bookIdleRotation", &B::BookIdleRotation},
            {"_deactivatingDuration", &B::DeactivatingDuration},
            {"_rotateAcceleration", &B::RotateAcceleration},
            {"_animationSpeed", &B::AnimationSpeed},
            {"_animLengthMult", &B::AnimationLengthMult},
        });
    }
    {
        game::PlayerOptionsLoader loader;
        DistinctValues values;
        loader.DeclareFields(values);
        loader.OnCreate();
        ExpectCopied(values, {
            {"_playerMovementSpeed", &P::PlayerMovementSpeed},
            {"_playerRotationSpeed", &P::PlayerRotationSpeed},
            {"_playerMovementSpeedWithAllBooks", &P::PlayerMovementSpeedWithAllBooks},
            {"_playerRotationSpeedWithAllBooks", &P::PlayerRotationSpeedWithAllBooks},
        });
    }
}

TEST(SettingsLoaders, MazeLoaderCopiesLayoutAndStartsTheLevelSeed) {
    using M = game::MazeOptions;
    platform::Prefs::ClearMemory();
    // On an inert object of a scene, since the loader reports the level it starts to the
    // scene's record; no hook runs on its own.
    platform::Scene scene;
    auto& loader = scene.CreateTemplate("Settings").AddComponent<game::MazeOptionsLoader>();
    DistinctValues values;
    loader.DeclareFields(values);
    loader.OnCreate();
    int seedSetting = std::get<int>(values.given.at("_seedNumber"));
    int seed = game::SavePrefs::SeedNumber;
    game::SavePrefs::SeedNumber = seedSetting;
    values.given.erase("_seedNumber");
    ExpectCopied(values, {
        {"_mazeHeight", &M::MazeHeight},
        {"_mazeWidth", &M::MazeWidth},
        {"_additionalWallsToDestroy", &M::AdditionalWallsToDestroy},
        {"_radiusOfSpawnArea", &M::RadiusOfSpawnAreaInChunk},
        {"_minCoinsInPack", &M::MinCoinsInPack},
        {"_maxCoinsInPack", &M::MaxCoinsInPack},
    });
    // A positive seed setting is a test launch of that level, seeded with it.
    EXPECT_EQ(seed, seedSetting);
    EXPECT_TRUE(game::SavePrefs::IsTestLaunch());
    std::uint32_t drawn = platform::Random::NextUInt();
    platform::Random::Seed(seedSetting);
    EXPECT_EQ(drawn, platform::Random::NextUInt());
}

}  // namespace
