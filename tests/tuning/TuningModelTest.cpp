/*
 * Takes the tuning model through its whole cycle on small in-memory scenes: Collect turns
 * component fields into rows, edits change those rows, Overrides turns the edits into values
 * addressed to an object and a field, and a second load puts them into a new scene. Fixture holds
 * the registry that loads the scenes and the model that reads them, and each test makes its own,
 * so no edit leaks between tests. Edits name their row by index, so Collect has to run before
 * them. The expected numbers come from the shared scene text or, where it is silent, from the
 * member defaults of ProbeOptions.
 */
#include "platform/tuning/TuningModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"

namespace test_tuning {

enum class Mood { Calm, Wild };

}  // namespace test_tuning

template <>
struct platform::EnumNames<test_tuning::Mood> {
    // Looked up by the enumerator's value, so the order must follow Mood: rows hold 0 for "Calm"
    // and 1 for "Wild", while scene text and overrides use the names.
    static constexpr const char* values[] = {"Calm", "Wild"};
};

namespace test_tuning {
namespace {

using platform::FieldOverride;
using platform::Heading;
using platform::Range;
using platform::Scene;
using platform::TuningKind;
using platform::TuningModel;
using platform::TuningRow;

// Declares every kind the panel handles, headings that repeat and fields that inherit them.
class ProbeOptions : public platform::Component {
public:
    // The order of these calls is test data: a field without a Heading joins the group of the last
    // one before it, so moving a line changes the groups the first test expects.
    void DeclareFields(platform::FieldVisitor& v) override {
        v("_loose", loose);
        v("_speed", speed, Range{0.1, 2}, Heading{"Movement"});
        v("_turn", turn, Range{0.7, 25});
        // The second text is the subheading; it also carries over to `_mood`.
        v("_count", count, Range{0, 10}, Heading{"Agressive", "View"});
        v("_mood", mood);
        // Same heading as `_speed`, but with another group in between, so it must open a fourth
        // group and not extend the second.
        v("_target", target, Heading{"Movement"});
        v("_calm", calm);
        v("_drift", drift);
        v("_fine", fine, Range{0.100000001, 1});  // a bound with no short float text
    }
    // The scene text leaves out most fields, so these defaults are what the tests expect there,
    // such as 5 for `turn` and Wild for the nested object's `mood`.
    int loose = 3;
    float speed = 1.0f;
    float turn = 5.0f;
    int count = 4;
    Mood mood = Mood::Wild;
    platform::Ref<platform::Transform> target;
    bool calm = false;
    float drift = 0.0f;
    float fine = 0.5f;
};

// Registered so that the scene loads, but absent from the model's type list. It shares the field
// name `_speed` with ProbeOptions, so only its type can keep it out of the rows.
class OtherProbe : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override { v("_speed", speed, Range{0, 1}); }
    float speed = 0.5f;
};

// The two ProbeOptions set different fields, which shows whether a value reached the right object.
// "c" is nested under an object whose own component is not listed, so Collect must go into
// children even there.
const char* kScene = R"({"objects": [
  {"id": "a", "name": "Settings",
   "components": [{"type": "ProbeOptions", "_speed": 1.5, "_mood": "Calm"}]},
  {"id": "b", "name": "Other", "components": [{"type": "OtherProbe"}],
   "children": [{"id": "c", "name": "Nested",
                 "components": [{"type": "ProbeOptions", "_count": 7}]}]}
]})";

struct Fixture {
    Fixture() {
        registry.Register<ProbeOptions>("ProbeOptions");
        registry.Register<OtherProbe>("OtherProbe");
    }
    // Loads `text` into a fresh scene with the overrides; fails the test on any fault.
    std::unique_ptr<Scene> Load(const std::string& text,
                                const std::vector<FieldOverride>& overrides = {}) {
        // A new scene for each call lets a test hold the old scene and its reload side by side
        // while one model collects both in turn.
        auto scene = std::make_unique<Scene>();
        platform::SceneLoader loader(registry);
        platform::LoadOptions options;
        options.overrides = overrides;
        platform::Faults faults;
        // A fatal assertion cannot be used in a function that returns a value, so after a fault
        // the test is marked failed but goes on with whatever was loaded.
        EXPECT_TRUE(loader.LoadText(text, "test.json", *scene, options, faults)) << faults.Format();
        return scene;
    }
    // The id must name an object that has a ProbeOptions; neither lookup is checked.
    ProbeOptions& Probe(Scene& scene, const char* id) {
        return *scene.FindById(id)->GetComponent<ProbeOptions>();
    }
    // Two components declare the same fields, so a name alone is ambiguous: `_count` has one row
    // under component 0 and another under component 1. A miss fails the test and returns 0 only as
    // a placeholder.
    std::size_t RowOf(const TuningModel& model, std::size_t component, const std::string& field) {
        for (std::size_t i = 0; i < model.Rows().size(); ++i)
            if (model.Rows()[i].component == component && model.Rows()[i].field == field) return i;
        ADD_FAILURE() << "no row " << field;
        return 0;
    }

    platform::ComponentRegistry registry;
    TuningModel model{{"ProbeOptions"}};
};

TEST(TuningModel, GroupsEachFieldUnderTheLastHeadingDeclaredBeforeIt) {
    Fixture f;
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    ASSERT_EQ(f.model.Components().size(), 2u);
    const auto& groups = f.model.Components()[0].groups;

    struct Expected {
        const char* heading;
        const char* subheading;
        std::vector<std::string> fields;
    };
    const std::vector<Expected> expected = {
        {"", "", {"_loose"}},
        {"Movement", "", {"_speed", "_turn"}},
        {"Agressive", "View", {"_count", "_mood"}},
        // A heading declared again opens a new group.
        {"Movement", "", {"_target", "_calm", "_drift", "_fine"}},
    };
    // Fatal, because the loop below indexes `expected` by the number of groups found.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        SCOPED_TRACE(expected[g].heading);
        EXPECT_EQ(groups[g].heading, expected[g].heading);
        EXPECT_EQ(groups[g].subheading, expected[g].subheading);
        std::vector<std::string> fields;
        // A group owns a contiguous slice of the model's flat row list; for the first "Movement"
        // group that is two rows, `_speed` and `_turn`.
        for (std::size_t r = 0; r < groups[g].rowCount; ++r)
            fields.push_back(f.model.Rows()[groups[g].firstRow + r].field);
        EXPECT_EQ(fields, expected[g].fields);
    }

    const TuningRow& turn = f.model.Rows()[f.RowOf(f.model, 0, "_turn")];
    EXPECT_EQ(turn.kind, TuningKind::Float);
    EXPECT_TRUE(turn.hasRange);
    // Bounds must be kept as doubles: 0.7 passed through a float becomes about 0.69999999 and
    // fails this comparison.
    EXPECT_DOUBLE_EQ(turn.min, 0.7);
    EXPECT_DOUBLE_EQ(turn.max, 25);
    const TuningRow& mood = f.model.Rows()[f.RowOf(f.model, 0, "_mood")];
    EXPECT_EQ(mood.kind, TuningKind::Enum);
    EXPECT_EQ(mood.enumNames, (std::vector<std::string>{"Calm", "Wild"}));
    EXPECT_EQ(f.model.Rows()[f.RowOf(f.model, 0, "_target")].kind, TuningKind::Other);
    EXPECT_EQ(f.model.Rows()[f.RowOf(f.model, 0, "_calm")].kind, TuningKind::Bool);
    EXPECT_FALSE(f.model.Rows()[f.RowOf(f.model, 0, "_loose")].hasRange);
}

TEST(TuningModel, ListsOnlyConfiguredTypesInSceneOrderWithTheirLiveValues) {
    Fixture f;
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    const auto& components = f.model.Components();
    ASSERT_EQ(components.size(), 2u);  // OtherProbe is not listed
    EXPECT_EQ(components[0].objectId, "a");
    EXPECT_EQ(components[0].objectName, "Settings");
    EXPECT_EQ(components[0].type, "ProbeOptions");
    EXPECT_EQ(components[1].objectId, "c");  // a child, after its parent's siblings before it
    EXPECT_FLOAT_EQ(f.model.Rows()[f.RowOf(f.model, 0, "_speed")].floatValue, 1.5f);
    EXPECT_EQ(f.model.Rows()[f.RowOf(f.model, 0, "_mood")].intValue, 0);
    EXPECT_EQ(f.model.Rows()[f.RowOf(f.model, 1, "_count")].intValue, 7);
    // The scene text gives "c" no `_mood`, so this is the default Wild, at index 1.
    EXPECT_EQ(f.model.Rows()[f.RowOf(f.model, 1, "_mood")].intValue, 1);
    // Collecting alone must not count as editing, or a reload would pin values nobody changed.
    EXPECT_FALSE(f.model.HasUnappliedEdits());
    EXPECT_TRUE(f.model.Overrides().empty());
}

TEST(TuningModel, ClampsEveryEditIntoTheTuningRange) {
    Fixture f;
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    struct Case {
        const char* field;
        double input;
        double stored;
    };
    // Numbers are rounded for whole-number fields (2.6 gives 3) and limited for enums to the last
    // name (5 gives 1). Without a Range the type itself is the limit: -4e12 has to be clamped
    // before it is converted, since converting a double that does not fit an int is undefined, and
    // 1e39 is past the largest float, about 3.4e38.
    const Case cases[] = {
        {"_speed", 0.01, 0.1},  {"_speed", 7, 2},      {"_speed", 0.75, 0.75},
        {"_turn", 0.7, 0.7},    {"_turn", -3, 0.7},    {"_turn", 1e30, 25},
        {"_count", -1, 0},      {"_count", 11, 10},    {"_count", 2.6, 3},
        {"_loose", -4e12, std::numeric_limits<int>::min()},  // no range: only int's limits
        {"_drift", 1e39, std::numeric_limits<float>::max()},
        {"_mood", 5, 1},        {"_mood", -2, 0},       {"_fine", 0, 0.100000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + std::to_string(c.input));
        const std::size_t row = f.RowOf(f.model, 0, c.field);
        // A clamped edit still returns true; false is kept for edits that are refused.
        ASSERT_TRUE(f.model.SetNumber(row, c.input));
        const TuningRow& r = f.model.Rows()[row];
        const double stored = r.kind == TuningKind::Float ? r.floatValue : r.intValue;
        // The tolerance is relative to the expected value, so a case that expects 0 must match
        // exactly.
        EXPECT_NEAR(stored, c.stored, std::abs(c.stored) * 1e-6);
        // The text handed to the loader reads back inside the range, even next to a bound
        // that has no exact float.
        if (r.hasRange) {
            // Two bounds pull in opposite directions. The float nearest 0.7 lies just below it, so
            // writing out its full digits would fall under the minimum, while "0.7" does not. The
            // float nearest 0.100000001 is about 0.1000000015, whose short text "0.1" would fall
            // under that minimum.
            const double readBack = std::strtod(TuningModel::ValueText(r).c_str(), nullptr);
            EXPECT_GE(readBack, r.min);
            EXPECT_LE(readBack, r.max);
        }
    }

    const std::size_t speed = f.RowOf(f.model, 0, "_speed");
    // Still 0.75 from the last `_speed` case, which the refused edits below must leave as it is.
    const float before = f.model.Rows()[speed].floatValue;
    // NaN has no place in a range, and infinity is refused and not clamped, unlike the large
    // finite inputs above. The other refusals are a wrong kind, a reference row and an index one
    // past the end.
    EXPECT_FALSE(f.model.SetNumber(speed, std::nan("")));
    EXPECT_FALSE(f.model.SetNumber(speed, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(f.model.SetBool(speed, true));
    EXPECT_FALSE(f.model.SetNumber(f.RowOf(f.model, 0, "_target"), 1));
    EXPECT_FALSE(f.model.SetNumber(f.model.Rows().size(), 1));
    EXPECT_EQ(f.model.Rows()[speed].floatValue, before);
}

TEST(TuningModel, EditsStayPendingAndReloadAsOverridesOfTheirObjectOnly) {
    Fixture f;
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    f.model.SetNumber(f.RowOf(f.model, 0, "_turn"), 0.7);
    f.model.SetNumber(f.RowOf(f.model, 0, "_mood"), 1);
    f.model.SetBool(f.RowOf(f.model, 0, "_calm"), true);
    f.model.SetNumber(f.RowOf(f.model, 1, "_count"), 99);

    // The live components are untouched until the reload.
    EXPECT_FLOAT_EQ(f.Probe(*scene, "a").turn, 5.0f);
    EXPECT_EQ(f.Probe(*scene, "c").count, 7);

    const std::vector<FieldOverride> overrides = f.model.Overrides();
    // Edit order and row order agree here, so the indices below hold under either.
    ASSERT_EQ(overrides.size(), 4u);
    EXPECT_EQ(overrides[0].objectId, "a");
    EXPECT_EQ(overrides[0].component, "ProbeOptions");
    EXPECT_EQ(overrides[0].field, "_turn");
    // The value is JSON text, so an enum goes out as its quoted name and not as its index.
    EXPECT_EQ(overrides[1].valueText, "\"Wild\"");
    EXPECT_EQ(overrides[2].valueText, "true");
    EXPECT_EQ(overrides[3].objectId, "c");
    // 99 was clamped to the maximum of 10 when it was set, so the override already carries the
    // limited value.
    EXPECT_EQ(overrides[3].valueText, "10");

    auto reloaded = f.Load(kScene, overrides);
    EXPECT_FLOAT_EQ(f.Probe(*reloaded, "a").turn, 0.7f);
    // The scene text says "Calm" for this object, so Wild shows that an override wins over the
    // file.
    EXPECT_EQ(f.Probe(*reloaded, "a").mood, Mood::Wild);
    EXPECT_TRUE(f.Probe(*reloaded, "a").calm);
    EXPECT_EQ(f.Probe(*reloaded, "a").count, 4);  // not edited on this object
    EXPECT_EQ(f.Probe(*reloaded, "c").count, 10);
    EXPECT_FALSE(f.Probe(*reloaded, "c").calm);

    // Collecting the reloaded scene keeps the edits, so later reloads keep the tuned values.
    f.model.Collect(*reloaded);
    EXPECT_EQ(f.model.Overrides().size(), 4u);
    EXPECT_TRUE(f.model.Rows()[f.RowOf(f.model, 1, "_count")].edited);
    EXPECT_FALSE(f.model.Rows()[f.RowOf(f.model, 1, "_calm")].edited);
}

TEST(TuningModel, DiscardingDropsOnlyTheEditsNotYetReloaded) {
    Fixture f;
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    const std::size_t speed = f.RowOf(f.model, 0, "_speed");
    const std::size_t turn = f.RowOf(f.model, 0, "_turn");
    f.model.SetNumber(speed, 0.5);
    // Comes after the edit and before the load. The edit stops being unapplied but must stay in
    // Overrides, because the next line loads with it.
    f.model.MarkApplied();  // the reload that applies it
    auto reloaded = f.Load(kScene, f.model.Overrides());
    f.model.Collect(*reloaded);
    f.model.SetNumber(turn, 9);
    EXPECT_TRUE(f.model.HasUnappliedEdits());

    f.model.DiscardEdits();
    EXPECT_FALSE(f.model.HasUnappliedEdits());
    // Falls back to the value collected from the reloaded scene, here the default 5.
    EXPECT_FLOAT_EQ(f.model.Rows()[turn].floatValue, 5.0f);
    EXPECT_FALSE(f.model.Rows()[turn].edited);
    // The reloaded value stays, so the next reload does not silently undo it.
    EXPECT_FLOAT_EQ(f.model.Rows()[speed].floatValue, 0.5f);
    ASSERT_EQ(f.model.Overrides().size(), 1u);
    EXPECT_EQ(f.model.Overrides()[0].field, "_speed");
    f.model.Collect(*reloaded);  // a later reload does not bring the discarded edit back
    EXPECT_FALSE(f.model.Rows()[turn].edited);
}

TEST(TuningModel, EditsOfObjectsMissingAfterAReloadAreNotApplied) {
    // An override naming an object the scene no longer has would make the reload refuse
    // the whole level.
    Fixture f;
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    f.model.SetNumber(f.RowOf(f.model, 1, "_count"), 2);
    auto smaller =
        f.Load(R"({"objects": [{"id": "a", "components": [{"type": "ProbeOptions"}]}]})");
    // The model learns that "c" is gone only from this Collect, which must drop its edit from
    // Overrides.
    f.model.Collect(*smaller);
    EXPECT_TRUE(f.model.Overrides().empty());
}

TEST(TuningModel, WrittenValuesLoadBackFromTheSceneFile) {
    Fixture f;
    // The process id keeps test processes that run at the same time from sharing one file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tuning-" + std::to_string(::getpid()) + ".json");
    { std::ofstream(path) << kScene; }
    auto scene = f.Load(kScene);
    f.model.Collect(*scene);
    f.model.SetNumber(f.RowOf(f.model, 0, "_speed"), 0.25);
    // "c" has no `_mood` in the file, so writing must add the key, while `_speed` above replaces
    // an existing 1.5.
    f.model.SetNumber(f.RowOf(f.model, 1, "_mood"), 0);

    std::string error;
    ASSERT_TRUE(platform::WriteFieldValues(path.string(), f.model.Overrides(), error)) << error;
    std::ifstream in(path);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    std::filesystem::remove(path);

    // Loaded without overrides, so the values checked below can come only from the written text or
    // the defaults.
    auto loaded = f.Load(written);
    EXPECT_FLOAT_EQ(f.Probe(*loaded, "a").speed, 0.25f);
    EXPECT_EQ(f.Probe(*loaded, "a").mood, Mood::Calm);  // as in the file
    EXPECT_EQ(f.Probe(*loaded, "c").mood, Mood::Calm);
    EXPECT_FLOAT_EQ(f.Probe(*loaded, "c").speed, 1.0f);
}

}  // namespace
}  // namespace test_tuning
