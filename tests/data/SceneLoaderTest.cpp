/*
 * Checks the way from scene text to built objects: reading JSON, checking fields, resolving
 * references, applying overrides and running value rules. Small fixture components declare their
 * fields to a registry, which a SceneLoader uses to fill a Scene or to collect Faults. The refused
 * loads look at the text of the faults and often also that no object was built. Later tests cover
 * reloading into a running scene and writing field values back to a file on disk. Most tests make
 * a new Fixture, as registry, scene and faults keep what earlier loads put there.
 */
#include "platform/data/SceneLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/data/JsonLimits.h"
#include "platform/data/LevelBands.h"

namespace test_data {

enum class Mode { Chunk, Book };

// The asset type of the fixture: a file defines it under assets/materials by name, and a component
// field refers to it by that name.
struct Material {
    float shade = 0.0f;
};

}  // namespace test_data

// Gives the names a file may use for Mode, in the order of its enumerators. The loader's fault
// text lists them too, so a changed name also changes what the enum case below expects.
template <>
struct platform::EnumNames<test_data::Mode> {
    static constexpr const char* values[] = {"Chunk", "Book"};
};

namespace test_data {
namespace {

using platform::Component;
using platform::Faults;
using platform::FieldOverride;
using platform::LoadOptions;
using platform::Scene;
using platform::SceneLoader;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;

// Fixture components: one of every field kind, a reference target, and a referrer.
class Settings : public Component {
public:
    // Ties each JSON key to the member it fills. A Range limits what the file may give, both ends
    // included: _height takes whole numbers from 4 to 24, so 99 and 5.5 are both refused. The
    // tests look for these keys and limits in fault texts, so they must change together.
    void DeclareFields(platform::FieldVisitor& v) override {
        v("_height", height, platform::Range{4, 24}, platform::Heading{"Maze"});
        v("_speed", speed, platform::Range{0.1, 2});
        v("_seed", seed);
        v("_drift", drift);
        v("_mode", mode);
        v("_flag", flag);
        v("_label", label);
        v("_offset", offset);
        // Has a range while _offset has none: 20000 is refused here as outside -10000 ... 10000,
        // whereas _offset is held just to what a float can store.
        v("_anchorPoint", anchorPoint, platform::kCoordinateRange);
        v("_colour", colour);
        v("_weights", weights);
        v("_points", points);
        v("_mask", mask);
        v("_material", material);
    }
    // A field that the file leaves out keeps its value from here. The override tests rely on this
    // when they expect the label to read none again.
    int height = 10;
    float speed = 1.0f;
    int seed = 0;
    float drift = 0.0f;
    Mode mode = Mode::Chunk;
    bool flag = false;
    std::string label = "none";
    Vec3 offset{0.0f};
    Vec3 anchorPoint{0.0f};
    Vec4 colour{0.0f};
    std::vector<float> weights;
    std::vector<Vec3> points;
    platform::LayerMask mask;
    platform::AssetRef<Material> material;
};

class Target : public Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override { v("_value", value); }
    int value = 0;
};

// Records, when it is created, whether its references were already resolved.
class Linker : public Component {
public:
    // Covers three shapes of reference: to a component, to a transform and to a list of
    // components. In the file each is written as an object id, and the member's type decides what
    // is looked up on that object.
    void DeclareFields(platform::FieldVisitor& v) override {
        v("_target", target);
        v("_anchor", anchor);
        v("_targets", targets);
    }
    void OnCreate() override {
        ++created;
        createdWithTarget = static_cast<bool>(target);
    }
    platform::Ref<Target> target;
    platform::Ref<platform::Transform> anchor;
    platform::RefList<Target> targets;
    // Static, so the counts cover the Linkers of a whole test and can be read without having an
    // instance, even when a load was refused. The Fixture constructor sets both back, or one test
    // would see another's counts.
    static inline int created = 0;
    static inline bool createdWithTarget = false;
};

// Turns one entry of the materials section into a Material. On bad input it adds a fault for the
// shade field, holding the whole entry as text, and returns null. The condition's order matters:
// the entry must be an object and the key found before the iterator is read.
std::shared_ptr<Material> ParseMaterial(const nlohmann::json& value, const std::string& path,
                                        Faults& faults) {
    auto shade = value.find("shade");
    if (!value.is_object() || shade == value.end() || !shade->is_number()) {
        platform::AddFault(faults, path, "shade", value.dump(), "a number");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    m->shade = shade->get<float>();
    return m;
}

// Holds what one load needs: a registry that knows the fixture's types, an empty scene and a list
// for faults. The types must be registered before the first load, since a type name that is not in
// the registry is itself a fault.
struct Fixture {
    platform::ComponentRegistry registry;
    Scene scene;
    Faults faults;
    Fixture() {
        registry.Register<Settings>("Settings");
        registry.Register<Target>("Target");
        registry.Register<Linker>("Linker");
        registry.RegisterAssetKind<Material>("materials", &ParseMaterial);
        Linker::created = 0;
        Linker::createdWithTarget = false;
    }
    // Makes a new SceneLoader for each call, so two loads of one Fixture share the registry, the
    // scene and the fault list but not the loader object. Faults of an earlier call stay in the
    // list, which is why some tests pass a list of their own.
    bool Load(const std::string& text, const LoadOptions& options = {}) {
        return SceneLoader(registry).LoadText(text, "test.json", scene, options, faults);
    }
    // Adds the templates to the objects the scene visits, so that zero means neither kind was
    // built. A template counts once however many children it has, as Templates() holds just the
    // top object of each.
    std::size_t ObjectCount() const {
        std::size_t n = 0;
        scene.ForEachObject([&](SceneObject&) { ++n; });
        return n + scene.Templates().size();
    }
};

// Written so that order and scope matter: linker refers to target, which comes later in the file,
// and the template refers both to its own child wall and to target outside it. The ids are
// repeated in the tests below, so a change here must be followed there.
const char* kValidScene = R"({
  "layers": {"Default": 0, "Walls": 8, "Player": 9},
  "assets": {"materials": {"stone": {"shade": 0.25}}},
  "objects": [
    {"id": "settings", "tag": "Options",
     "components": [{"type": "Settings", "_height": 12, "_speed": 0.5, "_seed": -3,
                     "_mode": "Book", "_flag": true, "_label": "hi", "_offset": [1, 2, 3],
                     "_colour": [0.5, 0.25, 1], "_weights": [1, 2.5],
                     "_points": [[1, 0, 0], [0, 0, 1]], "_mask": ["Walls", "Player"],
                     "_material": "stone"}]},
    {"id": "linker", "name": "The Linker", "layer": "Player",
     "position": [1, 0, 2], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Linker", "_target": "target", "_anchor": "child",
                     "_targets": ["target", "child"]}],
     "children": [
       {"id": "child", "active": false, "components": [{"type": "Target", "_value": 7}]},
       {"id": "second", "components": [{"type": "Target", "enabled": false}]}
     ]},
    {"id": "target", "components": [{"type": "Target", "_value": 3}]}
  ],
  "templates": [
    {"id": "cell", "components": [{"type": "Linker", "_target": "wall", "_anchor": "target"}],
     "children": [{"id": "wall", "components": [{"type": "Target", "_value": 9}]}]}
  ]
})";

TEST(SceneLoading, ValidFileBuildsObjectsWithTheirPlacementAndFlags) {
    Fixture f;
    ASSERT_TRUE(f.Load(kValidScene)) << f.faults.Format();
    EXPECT_EQ(f.scene.Layers().IndexOf("Walls"), 8);
    // The three are settings, linker and target. Children hang below linker, and the template is
    // kept apart in Templates().
    ASSERT_EQ(f.scene.RootObjects().size(), 3u);

    SceneObject* linker = f.scene.FindById("linker");
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->Name(), "The Linker");
    EXPECT_EQ(linker->Layer(), 9);
    EXPECT_EQ(f.scene.FindById("settings")->Name(), "settings");  // name defaults to the id
    EXPECT_EQ(f.scene.FindById("settings")->Tag(), "Options");
    EXPECT_EQ(f.scene.FindById("target")->Tag(), "Untagged");
    const auto& t = linker->GetTransform();
    EXPECT_EQ(t.LocalPosition(), Vec3(1, 0, 2));
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
    EXPECT_NEAR(t.Forward().x, 1.0f, 1e-5f);  // yaw 90 faces +x
    ASSERT_EQ(t.ChildCount(), 2u);
    EXPECT_EQ(t.Child(0).Object().Id(), "child");
    EXPECT_EQ(t.Child(1).Object().Id(), "second");
    // The file switches off the object child but just the component of second, so one flag is read
    // from the object and the other from its Target.
    EXPECT_FALSE(t.Child(0).Object().ActiveSelf());
    EXPECT_FALSE(t.Child(1).Object().GetComponent<Target>()->Enabled());
    EXPECT_TRUE(f.scene.FindById("target")->GetComponent<Target>()->Enabled());
}

TEST(SceneLoading, ValidFileSetsEveryKindOfFieldValue) {
    Fixture f;
    ASSERT_TRUE(f.Load(kValidScene)) << f.faults.Format();
    auto* s = f.scene.FindById("settings")->GetComponent<Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->height, 12);
    EXPECT_FLOAT_EQ(s->speed, 0.5f);
    EXPECT_EQ(s->seed, -3);
    EXPECT_EQ(s->mode, Mode::Book);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->label, "hi");
    EXPECT_EQ(s->offset, Vec3(1, 2, 3));
    EXPECT_EQ(s->colour, Vec4(0.5f, 0.25f, 1.0f, 1.0f));  // alpha 1 when left out
    EXPECT_EQ(s->weights, (std::vector<float>{1.0f, 2.5f}));
    ASSERT_EQ(s->points.size(), 2u);
    EXPECT_EQ(s->points[1], Vec3(0, 0, 1));
    // The mask is written as layer names, and the file's own layers section gives their numbers:
    // Walls is 8 and Player is 9, so the bits are 256 + 512 = 768.
    EXPECT_EQ(s->mask.bits, (1u << 8) | (1u << 9));
    ASSERT_TRUE(s->material);
    EXPECT_EQ(s->material.Name(), "stone");
    EXPECT_FLOAT_EQ(s->material->shade, 0.25f);
}

TEST(SceneLoading, ReferencesPointAtComponentsAndTransformsAndAreResolvedBeforeHooks) {
    Fixture f;
    ASSERT_TRUE(f.Load(kValidScene)) << f.faults.Format();
    auto* l = f.scene.FindById("linker")->GetComponent<Linker>();
    SceneObject* target = f.scene.FindById("target");
    SceneObject* child = f.scene.FindById("child");
    EXPECT_EQ(l->target.Get(), target->GetComponent<Target>());  // a forward reference
    // The same kind of id gives a different result by field type: _target asks for the Target
    // component of the object, _anchor for its transform.
    EXPECT_EQ(l->anchor.Get(), &child->GetTransform());
    ASSERT_EQ(l->targets.size(), 2u);
    EXPECT_EQ(l->targets[1].Get(), child->GetComponent<Target>());
    EXPECT_EQ(Linker::created, 1);  // the template's Linker never runs hooks
    // OnCreate stored whether target was set when it ran. As target stands after linker in the
    // file, this holds just when references are resolved before the hooks start.
    EXPECT_TRUE(Linker::createdWithTarget);
}

TEST(SceneLoading, TemplateClonesMapReferencesInsideTheTemplateAndKeepOthers) {
    Fixture f;
    ASSERT_TRUE(f.Load(kValidScene)) << f.faults.Format();
    ASSERT_EQ(f.scene.Templates().size(), 1u);
    const SceneObject& cell = *f.scene.Templates()[0];
    EXPECT_TRUE(cell.IsTemplate());
    EXPECT_TRUE(cell.GetTransform().Child(0).Object().IsTemplate());

    // Cloning has to tell two kinds of reference apart. The cell's _target names wall, which is
    // copied along with it, so the clone must point at its own copy. Its _anchor names target,
    // which lies outside the template, so the clone shares the one in the scene.
    SceneObject& clone = f.scene.Instantiate(cell);
    auto* l = clone.GetComponent<Linker>();
    Target* cloneWall = clone.GetTransform().Child(0).Object().GetComponent<Target>();
    EXPECT_EQ(l->target.Get(), cloneWall);
    EXPECT_EQ(cloneWall->value, 9);
    EXPECT_EQ(l->anchor.Get(), &f.scene.FindById("target")->GetTransform());
}

// One refused document and the fault it must give. Path and field are compared in full. Value and
// expected are mostly searched for as parts, so a case can name the telling piece and leave out
// the rest of the text.
struct FaultCase {
    const char* name;
    std::string document;
    std::string path;
    std::string field;
    std::string value;     // part of the fault's value
    std::string expected;  // part of the fault's expectation
};

// Wraps one component in a document that is otherwise valid, so the fault can come from that
// component alone. It sits at /objects/0/components/0, which the expected paths repeat. Object t
// has a Target and object a has none unless the component under test is one, which gives cases
// both a good and a bad id to refer to.
std::string OneObject(const std::string& component) {
    return R"({"layers": {"Walls": 8}, "assets": {"materials": {"stone": {"shade": 1}}},
               "objects": [{"id": "a", "components": [)" +
           component + R"(]}, {"id": "t", "components": [{"type": "Target"}]}]})";
}

TEST(SceneValidation, EachFaultNamesItsPathFieldValueAndExpectation) {
    // Each document breaks one rule, since the loop demands exactly one fault. Some values are
    // picked just past a limit: 3000000000 is whole but above the largest 32-bit int, 2147483647,
    // and 1e39 is above the largest float, about 3.4e38. In lists of names or ids the path ends in
    // the entry's index, as in _mask/1, while the field stays the list's name.
    const std::vector<FaultCase> cases = {
        {"unknown component type", OneObject(R"({"type": "Nope"})"), "/objects/0/components/0/type",
         "type", "\"Nope\"", "registered component type"},
        {"misspelt field", OneObject(R"({"type": "Settings", "_hieght": 5})"),
         "/objects/0/components/0/_hieght", "_hieght", "5",
         "unknown field of Settings; did you mean \"_height\"?"},
        {"colour channel above 1", OneObject(R"({"type": "Settings", "_colour": [1, 0.5, 1.5]})"),
         "/objects/0/components/0/_colour", "_colour", "[1,0.5,1.5]",
         "an array of 3 or 4 numbers in 0 ... 1"},
        {"negative alpha", OneObject(R"({"type": "Settings", "_colour": [1, 1, 1, -0.1]})"),
         "/objects/0/components/0/_colour", "_colour", "-0.1", "in 0 ... 1"},
        {"wrong type for a float", OneObject(R"({"type": "Settings", "_speed": "fast"})"),
         "/objects/0/components/0/_speed", "_speed", "\"fast\"", "a number"},
        {"int out of range", OneObject(R"({"type": "Settings", "_height": 99})"),
         "/objects/0/components/0/_height", "_height", "99", "a whole number in 4 ... 24"},
        {"int not whole", OneObject(R"({"type": "Settings", "_height": 5.5})"),
         "/objects/0/components/0/_height", "_height", "5.5", "a whole number in 4 ... 24"},
        {"float below range", OneObject(R"({"type": "Settings", "_speed": 0.05})"),
         "/objects/0/components/0/_speed", "_speed", "0.05", "a number in 0.1 ... 2"},
        {"int without range not whole", OneObject(R"({"type": "Settings", "_seed": 1.5})"),
         "/objects/0/components/0/_seed", "_seed", "1.5", "a whole number"},
        {"int beyond int", OneObject(R"({"type": "Settings", "_seed": 3000000000})"),
         "/objects/0/components/0/_seed", "_seed", "3000000000", "a whole number"},
        {"float beyond float", OneObject(R"({"type": "Settings", "_drift": 1e39})"),
         "/objects/0/components/0/_drift", "_drift", "1e+39", "a number"},
        {"vector of the wrong size", OneObject(R"({"type": "Settings", "_offset": [1, 2]})"),
         "/objects/0/components/0/_offset", "_offset", "[1,2]", "an array of 3 numbers"},
        {"unknown enum name", OneObject(R"({"type": "Settings", "_mode": "Room"})"),
         "/objects/0/components/0/_mode", "_mode", "\"Room\"", "one of \"Chunk\" or \"Book\""},
        {"unknown layer in a mask", OneObject(R"({"type": "Settings", "_mask": ["Walls", "Sky"]})"),
         "/objects/0/components/0/_mask/1", "_mask", "\"Sky\"", "layer name"},
        {"unknown asset", OneObject(R"({"type": "Settings", "_material": "gold"})"),
         "/objects/0/components/0/_material", "_material", "\"gold\"", "\"materials\""},
        {"reference to a missing id", OneObject(R"({"type": "Linker", "_target": "ghost"})"),
         "/objects/0/components/0/_target", "_target", "\"ghost\"", "the id of an object"},
        {"reference to an object without the component",
         OneObject(R"({"type": "Linker", "_target": "a"})"), "/objects/0/components/0/_target",
         "_target", "\"a\"", "a Target component"},
        {"bad entry of a reference list", OneObject(R"({"type": "Linker", "_targets": ["t", 4]})"),
         "/objects/0/components/0/_targets/1", "_targets", "4", "an object id"},
        {"unknown object layer", R"({"objects": [{"layer": "Sky"}]})", "/objects/0/layer", "layer",
         "\"Sky\"", "layer name"},
        {"duplicate id", R"({"objects": [{"id": "x"}], "templates": [{"id": "x"}]})",
         "/templates/0/id", "id", "\"x\"", "/objects/0 has it"},
        {"unknown object key", R"({"objects": [{"postion": [0, 0, 0]}]})", "/objects/0/postion",
         "postion", "[0,0,0]", "a key of an object"},
        {"child marked to survive", R"({"objects": [{"children": [{"surviveReload": true}]}]})",
         "/objects/0/children/0/surviveReload", "surviveReload", "true", "root objects"},
        {"unknown asset section", R"({"assets": {"sounds": {}}})", "/assets/sounds", "sounds", "",
         "asset section"},
        {"asset refused by its parser", R"({"assets": {"materials": {"m": {"shade": "dark"}}}})",
         "/assets/materials/m", "shade", "dark", "a number"},
        {"layer index out of range", R"({"layers": {"Sky": 40}})", "/layers/Sky", "Sky", "40",
         "0 ... 31"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_FALSE(f.Load(c.document));
        // An assertion that ends the test, because the next line reads the first fault and an
        // empty list has none.
        ASSERT_EQ(f.faults.Count(), 1u) << f.faults.Format();
        const platform::Fault& fault = f.faults[0];
        EXPECT_EQ(fault.source, "test.json");
        EXPECT_EQ(fault.path, c.path);
        EXPECT_EQ(fault.field, c.field);
        // find gives npos when the text is absent, so not being equal to npos means that the part
        // was found.
        EXPECT_NE(fault.value.find(c.value), std::string::npos) << fault.value;
        EXPECT_NE(fault.expected.find(c.expected), std::string::npos) << fault.expected;
        // Some of these documents hold a second object without any fault, and it must not be built
        // either: a file is taken whole or not at all.
        EXPECT_EQ(f.ObjectCount(), 0u);
    }
}

TEST(SceneValidation, ReportsEveryFaultOfAFileAndBuildsNothing) {
    Fixture f;
    // Object one has six faults: the layer, _height 2, _speed 9, _mode as a number, the missing
    // target and the unknown type. The second adds its repeated id and a _value that is text,
    // which makes eight. Checking therefore has to go on past a fault, into later components and
    // objects.
    const std::string document = R"({"objects": [
      {"id": "a", "layer": "Nowhere",
       "components": [{"type": "Settings", "_height": 2, "_speed": 9, "_mode": 1},
                      {"type": "Linker", "_target": "missing"},
                      {"type": "Unknown"}]},
      {"id": "a", "components": [{"type": "Target", "_value": "x"}]}
    ]})";
    EXPECT_FALSE(f.Load(document));
    EXPECT_EQ(f.faults.Count(), 8u) << f.faults.Format();
    EXPECT_EQ(f.ObjectCount(), 0u);
    // No hook ran, so the Linker in the file was never brought to life even for a moment.
    EXPECT_EQ(Linker::created, 0);
    // One line per fault, each naming the file.
    std::istringstream lines(f.faults.Format());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // rfind with position 0 can match just at the start of the line, so this tests for a
        // prefix.
        EXPECT_EQ(line.rfind("test.json: /objects/", 0), 0u) << line;
    }
    // As many lines as faults, so no message is split over two lines and none is dropped by
    // Format.
    EXPECT_EQ(count, 8);
}

TEST(SceneValidation, SyntaxErrorGivesLineAndColumn) {
    Fixture f;
    EXPECT_FALSE(f.Load("{\n  \"objects\": [\n    {\"id\": }\n  ]\n}"));
    ASSERT_EQ(f.faults.Count(), 1u);
    // Lines and columns count from 1. The third line has four spaces, then the brace in column 5,
    // the key in 6 to 9, the colon in 10 and a space, so the closing brace that stands in place of
    // a value is in column 12.
    EXPECT_EQ(f.faults[0].path, "line 3, column 12");
    EXPECT_NE(f.faults[0].Message().find("test.json: line 3, column 12: not valid JSON (syntax error"),
              std::string::npos)
        << f.faults[0].Message();
}

TEST(SceneValidation, AFileCutShortIsSaidToEndBeforeItsJson) {
    const std::string whole = R"({"objects": [{"id": "a", "components": [{"type": "Target"}]}]})";
    // Cuts after the first brace, in the middle and just before the last brace. Each must be
    // reported as text that ends too soon and not as a plain syntax error.
    for (std::size_t length : {std::size_t{1}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(length);
        Fixture f;
        EXPECT_FALSE(f.Load(whole.substr(0, length)));
        ASSERT_EQ(f.faults.Count(), 1u);
        EXPECT_NE(f.faults[0].expected.find("not valid JSON: the text ends before its JSON does"),
                  std::string::npos)
            << f.faults[0].Message();
    }
}

// References a component cannot work without: left out or null, or a null entry of a needed
// list, refuse the file with the field named; a needed list left out is an empty list.
TEST(SceneValidation, NeededReferencesLeftOutOrNullAreFaultsNamingTheField) {
    const std::string at = "/objects/0/components/0/";
    // Each document leaves the other needed references valid or, for the list, absent, so that a
    // single fault remains. The list case shows that one null entry is enough to refuse the file,
    // with the entry's index in the path.
    const std::vector<FaultCase> cases = {
        {"reference left out", OneObject(R"({"type": "Linker", "_anchor": "t"})"), at + "_target",
         "_target", "", "the id of an object with a Target component: Linker cannot work without it (the field is left out)"},
        {"reference null", OneObject(R"({"type": "Linker", "_target": null, "_anchor": "t"})"),
         at + "_target", "_target", "null", "Linker cannot work without it"},
        {"transform reference null", OneObject(R"({"type": "Linker", "_target": "t", "_anchor": null})"),
         at + "_anchor", "_anchor", "null", "the id of an object: Linker cannot work without it"},
        {"null entry of a list",
         OneObject(R"({"type": "Linker", "_target": "t", "_anchor": "t", "_targets": ["t", null]})"),
         at + "_targets/1", "_targets", "null", "a Target component: Linker cannot work without it"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Set on this case's own registry before the load. Without it the same fields may be left
        // out, as the cases of other tests do.
        f.registry.NeedReferences("Linker", {"_target", "_anchor", "_targets"});
        EXPECT_FALSE(f.Load(c.document));
        ASSERT_EQ(f.faults.Count(), 1u) << f.faults.Format();
        EXPECT_EQ(f.faults[0].path, c.path);
        EXPECT_EQ(f.faults[0].field, c.field);
        // Compared in full here, unlike in the other tables: a field that is left out gives an
        // empty value, one that is written as null gives the text null, and the two must not be
        // mixed up.
        EXPECT_EQ(f.faults[0].value, c.value);
        EXPECT_NE(f.faults[0].expected.find(c.expected), std::string::npos) << f.faults[0].expected;
    }
    // The accepted side of the rule: _targets is needed but left out, which counts as an empty
    // list. The _anchor is left out too, and may be, since this registry does not name it.
    Fixture f;
    f.registry.NeedReferences("Linker", {"_target", "_targets"});
    EXPECT_TRUE(f.Load(R"({"objects": [{"id": "t", "components": [{"type": "Target"}]},
        {"components": [{"type": "Linker", "_target": "t"}]}]})"))
        << f.faults.Format();
}

TEST(SceneValidation, UnreadableFileIsAFault) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    // Two ways to fail: a path that does not exist, and a folder, which exists but holds no text
    // to read. Both must end in a fault whose source is the path as given.
    for (const std::string& path : {std::string("/nonexistent/level.json"), folder}) {
        SCOPED_TRACE(path);
        Fixture f;
        EXPECT_FALSE(SceneLoader(f.registry).LoadFile(path, f.scene, {}, f.faults));
        ASSERT_EQ(f.faults.Count(), 1u);
        EXPECT_EQ(f.faults[0].source, path);
        EXPECT_NE(f.faults[0].expected.find("cannot be read"), std::string::npos)
            << f.faults[0].Message();
    }
}

// Hostile inputs a fuzzer found: each must come back as one fault line, never as a crash.

std::string Repeat(const std::string& text, std::size_t times) {
    // Reserves the full length first, since some callers ask for tens of thousands of repeats and
    // the string would otherwise be moved several times as it grows.
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}
// A Settings component whose _label holds `depth` nested arrays: the document is then
// 5 + depth levels deep (top object, objects, object, components, component).
std::string LabelNestedIn(std::size_t depth) {
    return R"({"objects": [{"components": [{"type": "Settings", "_label": )" + Repeat("[", depth) +
           Repeat("]", depth) + "}]}]}";
}

TEST(SceneValidation, NumbersBeyondDoubleRangeAreAFaultOfTheReaderWithTheirPosition) {
    // A 9 and 399 zeros, so about 9e399, while the largest double is about 1.8e308. It shows that
    // a long row of plain digits overflows just as 1e400 does.
    const std::string digits400 = "9" + Repeat("0", 399);
    for (const std::string& number : {std::string("1e400"), std::string("-1e400"), digits400,
                                      "-" + digits400 + ".5"}) {
        // Just the start of the number, or a failure would print 400 digits.
        SCOPED_TRACE(number.substr(0, 12));
        Fixture f;
        EXPECT_FALSE(f.Load("{\"objects\": [\n  {\"position\": [0, " + number + ", 0]}]}"));
        ASSERT_EQ(f.faults.Count(), 1u) << f.faults.Format();
        // On the second line two spaces, the brace, the quoted key, the colon, a space, the
        // bracket, the 0, the comma and a space fill columns 1 to 19.
        EXPECT_EQ(f.faults[0].path, "line 2, column 20");  // where the number starts
        EXPECT_NE(f.faults[0].expected.find("not valid JSON (number overflow"), std::string::npos)
            << f.faults[0].Message();
        EXPECT_EQ(f.ObjectCount(), 0u);
    }
}

TEST(SceneValidation, NestingBeyondTheDepthLimitIsRefusedBeforeItIsWalked) {
    const std::size_t limit = platform::kMaxJsonDepth;
    struct Case {
        const char* name;
        std::string document;
    };
    // Each step of the first case opens an object and an array, so 20000 steps make over 40000
    // levels. The last case has 5 + (limit - 4) = limit + 1 levels, the smallest depth that must
    // be refused.
    const std::vector<Case> cases = {
        {"children 20000 deep",
         R"({"objects": [)" + Repeat(R"({"children": [)", 20000) + Repeat("]}", 20000) + "]}"},
        {"an array 60000 deep in a value", LabelNestedIn(60000)},
        {"one level beyond the limit", LabelNestedIn(limit - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_FALSE(f.Load(c.document));
        ASSERT_EQ(f.faults.Count(), 1u);
        // Tests just the start: the documents have a single line, and the column differs from case
        // to case.
        EXPECT_EQ(f.faults[0].path.rfind("line 1, column ", 0), 0u) << f.faults[0].path;
        EXPECT_NE(f.faults[0].expected.find("nested at most 100 levels deep"), std::string::npos)
            << f.faults[0].Message();
    }
    // At the limit the file is read and its values checked; brackets inside strings never count.
    Fixture atLimit;
    // This has 5 + (limit - 5) = limit levels. The load still fails, but for another reason: the
    // reader let the nesting through, and the field check then found an array where _label wants a
    // string.
    EXPECT_FALSE(atLimit.Load(LabelNestedIn(limit - 5)));
    ASSERT_EQ(atLimit.faults.Count(), 1u);
    EXPECT_EQ(atLimit.faults[0].expected, "a string");
    Fixture inString;
    // Gives 600 opening brackets, far beyond the limit if they counted. The text after them holds
    // an escaped quote and a closing bracket, so a depth count that took the escaped quote for the
    // end of the string would go wrong there.
    const std::string brackets = Repeat("[{", 300);
    ASSERT_TRUE(inString.Load(R"({"objects": [{"id": "s", "components": [{"type": "Settings", "_label": ")" +
                              brackets + R"(\"]"}]}]})"))
        << inString.faults.Format();
    EXPECT_EQ(inString.scene.FindById("s")->GetComponent<Settings>()->label, brackets + "\"]");
}

TEST(SceneValidation, ScenesBeyondTheSizeLimitAreRefusedBySize) {
    Fixture f;
    // Valid JSON but for its size: two bytes of braces and as many spaces as the limit allows make
    // it two bytes too long.
    EXPECT_FALSE(f.Load("{}" + std::string(platform::kMaxSceneBytes, ' ')));
    ASSERT_EQ(f.faults.Count(), 1u);
    EXPECT_NE(f.faults[0].expected.find("at most 16 MiB"), std::string::npos) << f.faults[0].Message();
    // An endless file is read no further than the limit.
    Fixture endless;
    // This device never reports an end, so reading until the end of the file would not return. The
    // load has to stop by its own count of bytes.
    EXPECT_FALSE(SceneLoader(endless.registry).LoadFile("/dev/zero", endless.scene, {}, endless.faults));
    ASSERT_EQ(endless.faults.Count(), 1u);
    // Text and file give the same wording, and a fault about the whole input has no path or field:
    // just the source stands before it.
    EXPECT_EQ(endless.faults[0].Message(), "/dev/zero: " + f.faults[0].expected);
}

TEST(SceneValidation, VectorsMustFitSinglePrecisionAndTheirBounds) {
    const std::string at = "/objects/0/components/0/";
    // Limits depend on the field: positions go to 10000 either way, rotations to what a float
    // holds, and scales must be 0 or between 0.001 and 1000 in size. The compound case has scales
    // that are each allowed, 100, 1 and 20, but their product along x is 2000, so the innermost
    // object is named. Lists of numbers and points are reported at the list itself, without an
    // entry index.
    const std::vector<FaultCase> cases = {
        {"position beyond the world", R"({"objects": [{"position": [0, 1e308, 0]}]})",
         "/objects/0/position", "position", "1e+308", "3 numbers in -10000 ... 10000"},
        {"position at float's limit", R"({"objects": [{"position": [-3.4e38, 0, 0]}]})",
         "/objects/0/position", "position", "-3.4e+38", "in -10000 ... 10000"},
        {"rotation beyond float", R"({"objects": [{"rotation": [0, 1e39, 0]}]})",
         "/objects/0/rotation", "rotation", "1e+39", "3 numbers within -3.4e38 ... 3.4e38"},
        {"scale too small", R"({"objects": [{"scale": [1, 1e-40, 1]}]})", "/objects/0/scale",
         "scale", "1e-40", "each 0 or 0.001 ... 1000 in size"},
        {"scale too large", R"({"objects": [{"scale": [1, 1, -1001]}]})", "/objects/0/scale",
         "scale", "-1001", "each 0 or 0.001 ... 1000 in size"},
        {"scale compounded by the parents",
         R"({"objects": [{"scale": [100, 1, 1], "children": [{"scale": [1, 1, 1],
              "children": [{"scale": [20, 1, 1]}]}]}]})",
         "/objects/0/children/0/children/0/scale", "scale", "[20", "(it is 2000 along x)"},
        {"vector field beyond float", OneObject(R"({"type": "Settings", "_offset": [1, 1e39, 1]})"),
         at + "_offset", "_offset", "1e+39", "an array of 3 numbers within -3.4e38 ... 3.4e38"},
        {"vector field beyond its range",
         OneObject(R"({"type": "Settings", "_anchorPoint": [0, 0, 20000]})"), at + "_anchorPoint",
         "_anchorPoint", "20000", "an array of 3 numbers in -10000 ... 10000"},
        {"colour beyond float", OneObject(R"({"type": "Settings", "_colour": [1, 1, 1, 1e300]})"),
         at + "_colour", "_colour", "1e+300", "3 or 4 numbers in 0 ... 1"},
        {"list entry beyond float", OneObject(R"({"type": "Settings", "_weights": [1, -1e39]})"),
         at + "_weights", "_weights", "-1e+39", "an array of numbers within"},
        {"point beyond float", OneObject(R"({"type": "Settings", "_points": [[0, 0, 1e39]]})"),
         at + "_points", "_points", "1e+39", "arrays of numbers within"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_FALSE(f.Load(c.document));
        ASSERT_EQ(f.faults.Count(), 1u) << f.faults.Format();
        const platform::Fault& fault = f.faults[0];
        EXPECT_EQ(fault.path, c.path);
        EXPECT_EQ(fault.field, c.field);
        EXPECT_NE(fault.value.find(c.value), std::string::npos) << fault.value;
        EXPECT_NE(fault.expected.find(c.expected), std::string::npos) << fault.expected;
    }
    // The bounds themselves are allowed, and a parent's scale may undo a child's.
    Fixture f;
    // Both ends of the limits in one file. Scales multiply axis by axis: 0.001 * 1000 = 1, -1000 *
    // -1 = 1000 and 0 * 5 = 0, so the child stays within bounds although the parent is at their
    // edges.
    ASSERT_TRUE(f.Load(R"({"objects": [{"id": "p", "position": [10000, -10000, 0],
        "scale": [0.001, -1000, 0], "rotation": [3.4e38, 0, -720],
        "children": [{"id": "c", "scale": [1000, -1, 5]}]}]})"))
        << f.faults.Format();
    EXPECT_EQ(f.scene.FindById("c")->GetTransform().LossyScale(), Vec3(1, 1000, 0));
}

// The heights 5 and 6 differ from each other and from the default 10, so a test can tell a file's
// value, an override and an untouched default apart.
const char* kTwoSettings = R"({"objects": [
  {"id": "one", "components": [{"type": "Settings", "_height": 5}]},
  {"id": "two", "components": [{"type": "Settings", "_height": 6}]}]})";

// Follows both pointers without a check, so the id must exist and its object must have a Settings.
// Call it after a load that was asserted to succeed.
int HeightOf(const Scene& scene, const char* id) {
    return scene.FindById(id)->GetComponent<Settings>()->height;
}

TEST(SceneOverrides, ApplyToEveryComponentOfTheTypeOrToOneObject) {
    {
        Fixture f;
        // The parts of an override are the object id, component, field and value text. An empty id
        // means each component of that type, so both objects change.
        ASSERT_TRUE(f.Load(kTwoSettings, {{{"", "Settings", "_height", "20"}}})) << f.faults.Format();
        EXPECT_EQ(HeightOf(f.scene, "one"), 20);
        EXPECT_EQ(HeightOf(f.scene, "two"), 20);
    }
    {
        Fixture f;
        LoadOptions options{{{"two", "Settings", "_height", "21"}, {"", "Settings", "_label", "plain"}}};
        ASSERT_TRUE(f.Load(kTwoSettings, options)) << f.faults.Format();
        EXPECT_EQ(HeightOf(f.scene, "one"), 5);
        EXPECT_EQ(HeightOf(f.scene, "two"), 21);
        // Not valid JSON, so taken as a string.
        EXPECT_EQ(f.scene.FindById("one")->GetComponent<Settings>()->label, "plain");
    }
}

// The loader keeps the document of the text it read last: a load of the same text without the
// overrides of the one before, after a refused one too, sees the file's own values.
TEST(SceneOverrides, AnotherLoadOfTheSameTextSeesNoneOfTheLastLoadsOverrides) {
    const LoadOptions added{{{"one", "Settings", "_label", "\"added\""}, {"", "Settings", "_height", "7"}}};
    // The first override is fine and the second is out of range. So the load is refused although
    // one of its values was good, and the 8 must not be seen by the next load.
    const LoadOptions refused{{{"", "Settings", "_height", "8"}, {"", "Settings", "_height", "99"}}};
    for (const LoadOptions* before : {&added, &refused}) {
        Fixture first;
        // The comparison is true just for the first set of options, so that load must pass and the
        // other must be refused.
        EXPECT_EQ(first.Load(kTwoSettings, *before), before == &added);
        Fixture again;
        ASSERT_TRUE(again.Load(kTwoSettings, {})) << again.faults.Format();
        EXPECT_EQ(HeightOf(again.scene, "one"), 5);
        EXPECT_EQ(HeightOf(again.scene, "two"), 6);
        // Neither object sets a label in the file, so after a clean load the member's own default
        // shows again.
        EXPECT_EQ(again.scene.FindById("one")->GetComponent<Settings>()->label, "none");
    }
}

// An override wins over a level band that sets the same field, for its own load only: the
// next load of the same text gets the band's value from the file.
TEST(SceneOverrides, AnOverrideWinsOverALevelBandForItsLoadOnly) {
    const std::string text = R"({"objects": [{"id": "one", "components": [{"type": "Settings", "_height": 5}]}],
        "levelBands": [{"firstLevel": 1, "set": {"Settings": {"_height": 9, "_flag": true}}}]})";
    // Writes the first band's values as field=text, so that one comparison covers the fields,
    // their values and their order. It reads the bands from the scene's service, where the load
    // put them.
    auto bandValues = [](Scene& scene) {
        std::vector<std::string> texts;
        for (const FieldOverride& v : scene.Service<platform::LevelBands>().Bands().at(0).values)
            texts.push_back(v.field + "=" + v.valueText);
        return texts;
    };
    Fixture first;
    ASSERT_TRUE(first.Load(text, {{{"", "Settings", "_height", "20"}}})) << first.faults.Format();
    // The override's 20 replaces the band's 9, while _flag, which no override names, keeps the
    // band's value. The order is not the one in the file, where _height is written first.
    EXPECT_EQ(bandValues(first.scene), (std::vector<std::string>{"_flag=true", "_height=20"}));
    Fixture again;
    ASSERT_TRUE(again.Load(text)) << again.faults.Format();
    EXPECT_EQ(bandValues(again.scene), (std::vector<std::string>{"_flag=true", "_height=9"}));
}

TEST(SceneOverrides, RefusedOverridesAreFaultsNamingTheOverride) {
    struct Case {
        const char* name;
        FieldOverride value;
        std::string source;
        std::string expected;
    };
    // The source of such a fault is the override itself as it would be typed, with the object id
    // and a colon in front when one is given. A very long value is cut there: 77 of its 60000
    // opening brackets and three dots. The byte e9 at the end of a text is not valid UTF-8, where
    // it would have to be followed by two more bytes.
    const std::vector<Case> cases = {
        {"out of range", {"", "Settings", "_height", "99"}, "--set Settings._height=99",
         "a whole number in 4 ... 24"},
        {"unknown field", {"one", "Settings", "_depth", "3"}, "--set one:Settings._depth=3",
         "unknown field of Settings"},
        {"unknown component", {"", "Nope", "_x", "1"}, "--set Nope._x=1", "registered component"},
        {"no such object", {"three", "Settings", "_height", "5"}, "--set three:Settings._height=5",
         "the id of an object with a Settings component"},
        {"bad list element", {"", "Settings", "_mask", R"(["Nowhere"])"},
         R"(--set Settings._mask=["Nowhere"])", "a layer name defined"},
        {"text that is not UTF-8", {"", "Settings", "_label", "caf\xe9"}, "--set Settings._label=caf\xe9",
         "JSON, or else text in UTF-8"},
        {"value nested too deep", {"", "Settings", "_label", Repeat("[", 60000) + Repeat("]", 60000)},
         "--set Settings._label=" + Repeat("[", 77) + "...", "nested at most 100 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_FALSE(f.Load(kTwoSettings, {{c.value}}));
        // Asks for at least one fault and looks at the first, since an override without an object
        // id concerns both Settings of the file.
        ASSERT_GE(f.faults.Count(), 1u);
        EXPECT_EQ(f.faults[0].source, c.source);
        EXPECT_NE(f.faults[0].expected.find(c.expected), std::string::npos) << f.faults.Format();
        // The file itself is valid, so it is the override alone that keeps the scene empty.
        EXPECT_EQ(f.ObjectCount(), 0u);
    }
}

TEST(SceneOverrides, ParseOverrideReadsBothFormsAndRefusesMalformedText) {
    std::string error;
    auto all = SceneLoader::ParseOverride("MazeOptionsLoader._mazeHeight=12", error);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->objectId, "");
    EXPECT_EQ(all->component, "MazeOptionsLoader");
    EXPECT_EQ(all->field, "_mazeHeight");
    EXPECT_EQ(all->valueText, "12");
    // The value starts after the first equals sign and may hold more of them, so _name=a=b gives
    // the field _name and the value a=b.
    auto one = SceneLoader::ParseOverride("maze:MazeOptionsLoader._name=a=b", error);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->objectId, "maze");
    EXPECT_EQ(one->valueText, "a=b");
    // In turn: no equals sign, no dot between component and field, a colon with no id before it,
    // no component and no field. An empty id is allowed just by leaving out the colon as well.
    for (const char* bad : {"Settings._height", "Settings=3", ":Settings._height=3", "._height=3",
                            "Settings.=3"}) {
        SCOPED_TRACE(bad);
        // Emptied before each call, so a message from the previous text cannot pass for one about
        // this text.
        error.clear();
        EXPECT_FALSE(SceneLoader::ParseOverride(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SceneRequirements, AMissingRequiredComponentIsAFaultOnlyWhileStillNeeded) {
    for (bool needed : {true, false}) {
        SCOPED_TRACE(needed);
        Fixture f;
        // The condition is a function that the registry is given and not a fixed flag, so whether
        // the component is still needed can be answered at load time.
        f.registry.RequireComponent("Settings", [needed] { return needed; });
        // The one Settings stands in a template, which does not meet the requirement: the load
        // fails when the component is needed and passes when it is not.
        EXPECT_EQ(f.Load(R"({"objects": [], "templates": [{"components": [{"type": "Settings"}]}]})"),
                  !needed);
        if (needed) {
            ASSERT_EQ(f.faults.Count(), 1u);
            EXPECT_EQ(f.faults[0].Message(), "test.json: the scene has no Settings");
        }
    }
    Fixture f;
    f.registry.RequireComponent("Settings", [] { return true; });
    EXPECT_TRUE(f.Load(kTwoSettings)) << f.faults.Format();
}

// Value rules read a build of the file whose references are resolved. A load that asks again
// what an earlier load passed (the same text, overrides and rules) is not checked twice; any of
// the three changed is checked afresh, and a refusal is never taken as known.
TEST(SceneValueRules, FollowReferencesAndAreCheckedAgainWhenTheOverridesOrRulesChange) {
    Fixture f;
    // A rule gets the component with its values filled in and adds a problem as field, value and
    // expectation. The cast relies on the name: a rule added for Linker is handed Linkers. Target
    // is tested first because the reference may be null, and following it shows that references
    // are resolved by then.
    f.registry.AddValueCheck("Linker", [](const Component& values, auto& problems) {
        const auto& linker = static_cast<const Linker&>(values);
        if (linker.target && linker.target->value > 5)
            problems.push_back({"_target", std::to_string(linker.target->value), "a target of at most 5"});
    });
    const std::string text = R"({"objects": [
        {"id": "t", "components": [{"type": "Target", "_value": 3}]},
        {"components": [{"type": "Linker", "_target": "t"}]}]})";
    const std::string refusal =
        "test.json: /objects/1/components/0/_target: _target = 9: a target of at most 5\n";
    const LoadOptions nine{{{"", "Target", "_value", "9"}}};

    EXPECT_TRUE(f.Load(text)) << f.faults.Format();
    // Asked twice, as the second refusal must be worked out or reported just like the first. Each
    // round has its own fault list, so the text can be compared whole.
    for (int again = 0; again < 2; ++again) {
        Faults faults;
        EXPECT_FALSE(SceneLoader(f.registry).LoadText(text, "test.json", f.scene, nine, faults));
        EXPECT_EQ(faults.Format(), refusal);
    }
    // The file's own value is 3, so this passes again after the refusals with 9. The second call
    // repeats a load that has just passed.
    EXPECT_TRUE(f.Load(text)) << f.faults.Format();
    EXPECT_TRUE(f.Load(text)) << f.faults.Format();

    // The text and overrides are the same as in the load that passed, but the set of rules is not.
    // The value 3 is odd, so the file must now be refused.
    f.registry.AddValueCheck("Target", [](const Component& values, auto& problems) {
        if (static_cast<const Target&>(values).value % 2 == 1)
            problems.push_back({"_value", "odd", "an even number"});
    });
    // The scene already holds objects from the loads that passed, so a refused load is shown by an
    // unchanged count and not by zero.
    const std::size_t objects = f.ObjectCount();
    EXPECT_FALSE(f.Load(text));
    EXPECT_EQ(f.faults.Format(),
              "test.json: /objects/0/components/0/_value: _value = odd: an even number\n");
    EXPECT_EQ(f.ObjectCount(), objects);
}

// A mask may name a layer that the running scene defines and the file does not (a reload into
// a scene whose earlier load named it): the value rules' build, which knows only the file's
// layers, reads it as no layer, and the real build gives it its bit.
TEST(SceneValueRules, AMaskNamingALayerOnlyTheRunningSceneDefinesBuildsWithThatLayersBit) {
    Fixture f;
    bool checked = false;
    // Notes that the rule ran at all. Without this the test could pass with the value rules' build
    // left out, which is the step it is about.
    f.registry.AddValueCheck("Settings", [&checked](const Component&, auto&) { checked = true; });
    ASSERT_TRUE(f.scene.Layers().Define(12, "Extra"));
    ASSERT_TRUE(f.Load(R"({"objects": [
        {"id": "s", "components": [{"type": "Settings", "_mask": ["Extra"]}]}]})"))
        << f.faults.Format();
    EXPECT_TRUE(checked);
    // The file has no layers section, so the number 12 can come just from the running scene, and
    // the mask is 1 << 12 = 4096.
    EXPECT_EQ(f.scene.FindById("s")->GetComponent<Settings>()->mask.bits, 1u << 12);
}

TEST(SceneReload, ReloadThroughTheSameLoaderKeepsSurvivorsAndResolvesTheNewObjects) {
    Fixture f;
    const std::string document = R"({"objects": [
      {"id": "keeper", "surviveReload": true, "components": [{"type": "Target", "_value": 1}]},
      {"id": "user", "components": [{"type": "Linker", "_target": "keeper"}]}]})";
    // One loader serves the first load and the reload. The reload function holds it, the document
    // and the fixture by reference, so they must live as long as the scene may reload.
    SceneLoader loader(f.registry);
    f.scene.SetReloader([&](Scene& scene) {
        EXPECT_TRUE(loader.LoadText(document, "test.json", scene, {}, f.faults)) << f.faults.Format();
    });
    ASSERT_TRUE(loader.LoadText(document, "test.json", f.scene, {}, f.faults));
    Target* first = f.scene.FindById("keeper")->GetComponent<Target>();
    // Differs from the 1 in the file, so a survivor that was kept can be told from one that was
    // built again.
    first->value = 42;

    f.scene.ReloadNow();
    f.scene.Frame(0.02f);
    ASSERT_EQ(f.scene.RootObjects().size(), 3u);  // the survivor, then the new load's two
    EXPECT_EQ(f.scene.RootObjects()[0]->GetComponent<Target>(), first);
    EXPECT_EQ(first->value, 42);
    auto* user = f.scene.RootObjects()[2]->GetComponent<Linker>();
    ASSERT_NE(user, nullptr);
    // After the reload two root objects come from the keeper entry: the survivor and the one just
    // loaded. The reference must go to the one from its own load, not to the older object.
    EXPECT_EQ(user->target.Get(), f.scene.RootObjects()[1]->GetComponent<Target>());
    EXPECT_NE(user->target.Get(), first);
    // One Linker from the first load and one from the reload.
    EXPECT_EQ(Linker::created, 2);
}

// Gives each test a file of its own in the temporary folder. The test's name is part of the file
// name, so two tests of this fixture do not write to the same path, and the file is removed after
// the test.
class SceneFile : public ::testing::Test {
protected:
    void SetUp() override {
        _path = (std::filesystem::temp_directory_path() /
                 ("hs_data_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                    .string();
    }
    void TearDown() override { std::filesystem::remove(_path); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next call reads it.
    void Write(const std::string& text) { std::ofstream(_path) << text; }
    std::string Read() const {
        std::ifstream in(_path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string _path;
};

TEST_F(SceneFile, WriteFieldValuesRoundTripsAndKeepsEverythingElse) {
    Write(R"({"objects": [{"id": "one", "zeta": 1, "components": [{"type": "Settings", "_height": 5, "_label": "x"}]},
                          {"id": "two", "components": [{"type": "Settings"}]}]})");
    std::string error;
    // The first value replaces one that exists on a single object. The second has no id and goes
    // to both Settings, where _speed was not written before and has to be added.
    ASSERT_TRUE(platform::WriteFieldValues(
        _path, {{"one", "Settings", "_height", "18"}, {"", "Settings", "_speed", "1.5"}}, error))
        << error;
    const std::string text = Read();
    // A JSON object sorted by key would put components before zeta, so this order shows that the
    // file's own was kept.
    EXPECT_LT(text.find("\"zeta\""), text.find("\"components\""));  // key order kept
    EXPECT_NE(text.find("\n  \"objects\""), std::string::npos);      // 2-space indentation
    // The name holds this process's id. A temporary file of that name must not be left behind once
    // the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(_path + ".tmp-" + std::to_string(::getpid())));

    auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["objects"][0]["zeta"], 1);
    EXPECT_EQ(doc["objects"][0]["components"][0]["_label"], "x");
    EXPECT_EQ(doc["objects"][0]["components"][0]["_height"], 18);
    EXPECT_EQ(doc["objects"][1]["components"][0]["_speed"], 1.5);
    // The height was written for object one alone, so object two must not gain the key.
    EXPECT_FALSE(doc["objects"][1]["components"][0].contains("_height"));
}

TEST_F(SceneFile, WriteFieldValuesNamingNoComponentLeavesTheFileUntouched) {
    const std::string original = R"({"objects": [{"id": "one", "components": [{"type": "Settings"}]}]})";
    Write(original);
    std::string error;
    EXPECT_FALSE(platform::WriteFieldValues(_path, {{"two", "Settings", "_height", "8"}}, error));
    // The message names the override that matched nothing, in the same form as it is typed.
    EXPECT_NE(error.find("two:Settings._height"), std::string::npos) << error;
    EXPECT_EQ(Read(), original);
}

TEST_F(SceneFile, WriteFieldValuesRefusesDeepNestingOrNonUtf8TextAndLeavesTheFileUntouched) {
    const std::string deep = Repeat("[", 60000) + Repeat("]", 60000);
    const std::string original = R"({"objects": [{"id": "one", "components": [{"type": "Settings"}]}]})";
    // The nesting is either in the file, with a plain value to write, or in the value, with a
    // plain file. Both sides are parsed, so both need the depth limit.
    for (const bool deepFile : {true, false}) {
        SCOPED_TRACE(deepFile ? "deep file" : "deep value");
        const std::string text = deepFile ? R"({"deep": )" + deep + "}" : original;
        Write(text);
        std::string error;
        EXPECT_FALSE(platform::WriteFieldValues(
            _path, {{"", "Settings", "_label", deepFile ? "\"x\"" : deep}}, error));
        EXPECT_NE(error.find("deep"), std::string::npos) << error;
        // Compared as text and not as JSON, so even a change of spacing or key order would show.
        EXPECT_EQ(Read(), text);
    }
    Write(original);
    std::string error;
    // The value is neither JSON nor valid UTF-8, so it cannot be stored as a string in the file
    // and the write has to be refused.
    EXPECT_FALSE(platform::WriteFieldValues(_path, {{"", "Settings", "_label", "caf\xe9"}}, error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
    EXPECT_EQ(Read(), original);
}

}  // namespace
}  // namespace test_data
