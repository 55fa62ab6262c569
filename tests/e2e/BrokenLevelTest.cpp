// The shipped level with its references broken one at a time: each is either refused at load
// with the field named (exit 3 in the game), or the game plays on without it. The second kind
// are then all broken at once and played by the bot, which takes books and so runs the paths
// that once followed a null reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/RegisterGame.h"
#include "e2e/GameProcess.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "store/TempDir.h"

using nlohmann::json;
using testutil::TempDir;

namespace {

// One reference as written in the level: its JSON pointer, component type and field.
struct Site {
    std::string pointer;
    std::string type;
    std::string field;
};

// The names of the reference and reference-list fields a component declares.
class ReferenceNames final : public platform::PartialFieldVisitor {
public:
    std::set<std::string> names;
    void Visit(const platform::FieldInfo& info, platform::RefBase&) override { names.insert(info.name); }
    void Visit(const platform::FieldInfo& info, platform::RefListBase&) override { names.insert(info.name); }
    void VisitEnum(const platform::FieldInfo&, int&) override {}
};

void CollectSites(const platform::ComponentRegistry& registry, const json& object,
                  const std::string& path, std::vector<Site>& sites) {
    if (auto components = object.find("components"); components != object.end()) {
        for (std::size_t i = 0; i < components->size(); ++i) {
            const json& c = (*components)[i];
            const std::string type = c["type"];
            ReferenceNames refs;
            registry.Prototype(type)->DeclareFields(refs);
            for (const std::string& name : refs.names) {
                auto value = c.find(name);
                if (value == c.end()) continue;
                const std::string at = path + "/components/" + std::to_string(i) + "/" + name;
                if (value->is_string()) sites.push_back({at, type, name});
                if (value->is_array())
                    for (std::size_t k = 0; k < value->size(); ++k)
                        if ((*value)[k].is_string()) sites.push_back({at + "/" + std::to_string(k), type, name});
            }
        }
    }
    if (auto children = object.find("children"); children != object.end())
        for (std::size_t i = 0; i < children->size(); ++i)
            CollectSites(registry, (*children)[i], path + "/children/" + std::to_string(i), sites);
}

json ShippedLevel() {
    std::ifstream in(std::string(HS_SOURCE_DIR) + "/data/level.json");
    return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

// The references whose loss the loader must refuse: the game followed each unchecked (a crash
// once a book was taken, or at the start), or the level could not be played without it.
const std::set<std::pair<std::string, std::string>> kMustRefuse = {
    {"MazeGenerator", "_cellTemplate"},     {"MazeGenerator", "_surface"},
    {"MapGrid", "_mazeGenerator"},          {"Spawner", "_mazeGenerator"},
    {"Spawner", "_units"},                  {"Spawner", "_books"},
    {"PlayerAttack", "_attackHandler"},     {"BookCollisionHandler", "_book"},
    {"BookMarker", "_bookHandler"},         {"BookMarker", "_bookDeactivator"},
    {"BookDeactivating", "_animator"},      {"BookDeactivating", "_ambientEffect"},
    {"BookDeactivating", "_explosionEffect"}, {"BookDeactivating", "_book"},
    {"BookTaker", "_booksCollisionHandlers"}, {"MazeCell", "LeftWall"},
};

// Every reference written in the shipped level.
std::vector<Site> ShippedSites(const platform::ComponentRegistry& registry, const json& level) {
    std::vector<Site> sites;
    for (const char* list : {"objects", "templates"})
        for (std::size_t i = 0; i < level[list].size(); ++i)
            CollectSites(registry, level[list][i], std::string("/") + list + "/" + std::to_string(i), sites);
    return sites;
}

bool Needed(const platform::ComponentRegistry& registry, const Site& site) {
    const std::vector<std::string>* needed = registry.NeededReferences(site.type);
    return needed && std::find(needed->begin(), needed->end(), site.field) != needed->end();
}

// The game plays on without these: what the registry does not list as needed, except a
// book's Owner, which the placement rules need (every ghost owns its first book), and its
// BookModel, which the orbit needs to bring back a copy of a listed book.
bool Tolerated(const platform::ComponentRegistry& registry, const Site& site) {
    return !Needed(registry, site) &&
           !(site.type == "Book" && (site.field == "Owner" || site.field == "BookModel"));
}

// Plays `level` with the bot and returns its dump; the run must end normally.
json PlayBroken(const TempDir& dir, const json& level, const std::string& name) {
    std::ofstream(dir / (name + ".json")) << level.dump();
    e2e::RunResult run = e2e::RunGame(
        dir,
        {"--headless", "--scene", name + ".json", "--bot", "--levels", "1", "--dt", "0.1", "--frames",
         "3000", "--store", dir / (name + ".db"), "--dump", name + "-dump.json"},
        name + ".out", name + ".err");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return e2e::ReadJson(dir / (name + "-dump.json"));
}

int Count(const json& dump, const char* kind) {
    int n = 0;
    if (dump.is_object() && dump.contains("events"))
        for (const json& e : dump["events"]) n += e["kind"] == kind;
    return n;
}

// One site per field of a type stands for the others (the three books, the three ghosts): the
// check is the same, and a load of the whole level under the sanitizers takes a while.
TEST(BrokenLevel, EachReferenceNulledIsRefusedAtLoadNamingItUnlessTheGamePlaysOnWithout) {
    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    const json level = ShippedLevel();
    const std::vector<Site> sites = ShippedSites(registry, level);
    ASSERT_GT(sites.size(), 150u);

    std::set<std::pair<std::string, std::string>> tried, refused;
    for (const Site& site : sites) {
        if (!tried.insert({site.type, site.field}).second) continue;
        SCOPED_TRACE(site.pointer);
        json broken = level;
        broken[json::json_pointer(site.pointer)] = nullptr;
        // Loaded as the game checks a level: the load is never ended, so no hook runs.
        platform::Scene scene;
        scene.BeginLoad();
        platform::Faults faults;
        const bool loaded =
            platform::SceneLoader(registry).LoadText(broken.dump(), "level.json", scene, {}, faults);
        EXPECT_EQ(loaded, Tolerated(registry, site)) << faults.Format();
        if (loaded) continue;
        refused.insert({site.type, site.field});
        bool named = false;
        for (const platform::Fault& f : faults.List())
            named = named || f.path == site.pointer || f.Message().find(site.field) != std::string::npos;
        EXPECT_TRUE(named) << faults.Format();
    }
    for (const auto& [type, field] : kMustRefuse)
        EXPECT_EQ(refused.count({type, field}), 1u) << type << "." << field << " was accepted";
}

// What the game plays on without, broken all at once and played by the bot: the books' own
// chain in one run, everything else in another, so that there the chain still runs (books
// taken and vanishing) while every reader of it has lost its references.
const std::set<std::string> kBookChain = {"BookDeactivating", "BookCollisionHandler", "BookTaker",
                                          "Ghost", "BookMarker"};

json BrokenAtOnce(bool chain) {
    platform::ComponentRegistry registry;
    game::RegisterGame(registry);
    json level = ShippedLevel();
    const std::vector<Site> sites = ShippedSites(registry, level);
    for (const Site& site : sites)
        if (Tolerated(registry, site) && kBookChain.count(site.type) == (chain ? 1u : 0u))
            level[json::json_pointer(site.pointer)] = nullptr;
    return level;
}

TEST(BrokenLevel, EveryTolerableReferenceOutsideTheBooksChainBrokenTheBotStillTakesBooks) {
    TempDir dir;
    const json dump = PlayBroken(dir, BrokenAtOnce(false), "rest");
    EXPECT_GE(Count(dump, "bookTaken"), 1);
    EXPECT_GE(Count(dump, "bookVanished"), 1);
}

TEST(BrokenLevel, EveryTolerableReferenceOfTheBooksChainBrokenTheBotStillTakesBooks) {
    TempDir dir;
    EXPECT_GE(Count(PlayBroken(dir, BrokenAtOnce(true), "chain"), "bookTaken"), 1);
}

}  // namespace
