#include "app/Dump.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "ai/AIMover.h"
#include "ai/EnemyAI.h"
#include "ai/UnitFieldOfView.h"
#include "books/BookDeactivating.h"
#include "books/PickedBookOrbit.h"
#include "books/UIBooksHandler.h"
#include "effects/CameraFollowScript.h"
#include "maze/MazeGenerator.h"
#include "maze/Pillar.h"
#include "maze/PillarsTemplateManager.h"
#include "platform/render/Renderer.h"
#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavSurface.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"
#include "screens/LevelNumber.h"
#include "screens/ProgressNotice.h"
#include "screens/TutorialUI.h"
#include "screens/UIMoveHandler.h"
#include "settings/DisplaySettings.h"
#include "settings/PlayerSettings.h"
#include "settings/SavePrefs.h"
#include "units/Book.h"
#include "screens/JoystickHandler.h"
#include "units/PlayerController.h"
#include "units/UnitInfo.h"
#include "world/Coin.h"
#include "world/CoinsHandler.h"
#include "world/CoinsUI.h"
#include "world/Spawner.h"

namespace game {

namespace {

using nlohmann::json;

json Vec(const platform::Vec3& v) { return json::array({v.x, v.y, v.z}); }

json StoredInt(const std::string& key) {
    if (!platform::Prefs::HasKey(key)) return nullptr;
    return platform::Prefs::GetInt(key, 0);
}

json Flags(bool left, bool right, bool top, bool down) {
    return {{"left", left}, {"right", right}, {"top", top}, {"down", down}};
}

bool Stands(const platform::Ref<MazeWall>& wall) { return wall && wall->Object().ActiveSelf(); }
bool OnEdge(const platform::Ref<MazeWall>& wall) { return wall && wall->OnTheEdge; }

const char* VerticalName(VerticalLocations v) {
    switch (v) {
        case VerticalLocations::top: return "top";
        case VerticalLocations::bottom: return "bottom";
        default: return "undefined";
    }
}

const char* HorizontalName(HorizontalLocations h) {
    switch (h) {
        case HorizontalLocations::left: return "left";
        case HorizontalLocations::right: return "right";
        default: return "undefined";
    }
}

void AddMaze(json& out, const MazeGenerator& generator) {
    const Grid2D<MazeCellInfo>& carved = generator.CarvedLayout();
    json cells = json::array();
    for (int z = 0; z < carved.Rows(); ++z) {
        json row = json::array();
        for (int x = 0; x < carved.Cols(); ++x) {
            const MazeCellInfo& c = carved.at(z, x);
            row.push_back(Flags(c.HasLeftWall, c.HasRightWall, c.HasTopWall, c.HasDownWall));
        }
        cells.push_back(std::move(row));
    }
    out["maze"] = {{"rows", carved.Rows()}, {"cols", carved.Cols()}, {"cells", std::move(cells)}};

    const Grid2D<MazeCell*>& maze = generator.Maze();
    json walls = json::array();
    for (int z = 0; z < maze.Rows(); ++z) {
        json row = json::array();
        for (int x = 0; x < maze.Cols(); ++x) {
            const MazeCell* c = maze.at(z, x);
            if (!c) {
                row.push_back(nullptr);
                continue;
            }
            json w = Flags(Stands(c->LeftWall), Stands(c->RightWall), Stands(c->TopWall),
                           Stands(c->DownWall));
            w["edge"] = Flags(OnEdge(c->LeftWall), OnEdge(c->RightWall), OnEdge(c->TopWall),
                              OnEdge(c->DownWall));
            row.push_back(std::move(w));
        }
        walls.push_back(std::move(row));
    }
    out["walls"] = std::move(walls);

    json chunks = json::array();
    for (const Chunk& chunk : generator.Chunks()) {
        json spawn = json::array();
        for (int i = 0; i < chunk.SpawnPositions.Rows(); ++i) {
            json row = json::array();
            for (int j = 0; j < chunk.SpawnPositions.Cols(); ++j) {
                const platform::Vec3& p = chunk.SpawnPositions.at(i, j);
                row.push_back(json::array({p.x, p.z}));
            }
            spawn.push_back(std::move(row));
        }
        chunks.push_back({{"firstRow", chunk.FirstRow},
                          {"firstCol", chunk.FirstCol},
                          {"rows", chunk.MazeCells.Rows()},
                          {"cols", chunk.MazeCells.Cols()},
                          {"vertical", VerticalName(chunk.VerticalLocation)},
                          {"horizontal", HorizontalName(chunk.HorizontalLocation)},
                          {"bookSpawn", chunk.BookSpawn},
                          {"spawnPositions", std::move(spawn)}});
    }
    out["chunks"] = std::move(chunks);
}

void AddPillars(json& out, const PillarsTemplateManager& manager) {
    const int active = manager.ActiveIndex();
    json heights = json::array();
    if (active >= 0) {
        const platform::SceneObject* arrangement =
            manager.Templates()[static_cast<std::size_t>(active)].Get();
        // Every pillar of the arrangement, depth first, in child order.
        std::vector<const platform::Transform*> open{&arrangement->GetTransform()};
        while (!open.empty()) {
            const platform::Transform* t = open.back();
            open.pop_back();
            if (t->Object().GetComponent<Pillar>()) heights.push_back(t->LocalScale().y);
            const auto& children = t->Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back(*it);
        }
    }
    out["pillars"] = {{"arrangement", active}, {"heights", std::move(heights)}};
}

// The scene-file id of what a reference points at, or null when it points at nothing.
template <class T>
json IdOf(const platform::Ref<T>& ref) {
    const platform::SceneObject* object = ref.TargetObject();
    if (!object) return nullptr;
    return object->Id();
}

json ChunkIndex(const MazeGenerator* generator, const Chunk* chunk) {
    if (!generator || !chunk) return nullptr;
    const std::vector<Chunk>& chunks = generator->Chunks();
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (&chunks[i] == chunk) return i;
    }
    return nullptr;
}

bool BookVanished(const Book& book) {
    const BookDeactivating* deactivating = book.Object().GetComponent<BookDeactivating>();
    return deactivating && deactivating->Vanished();
}

void AddBooks(json& out, const platform::Scene& scene, const MazeGenerator* generator) {
    json books = json::array();
    for (const Book* book : scene.FindComponents<Book>(/*includeInactive=*/true)) {
        const UnitInfo* owner = book->Owner.Get();
        books.push_back({{"id", book->Object().Id()},
                         {"position", Vec(book->GetTransform().Position())},
                         {"chunk", ChunkIndex(generator, book->OriginChunk)},
                         {"owner", IdOf(book->Owner)},
                         {"defaultOwner", IdOf(book->DefaultOwner)},
                         {"keeper", IdOf(book->Keeper)},
                         {"taken", owner != nullptr && owner->isPlayer},
                         {"vanished", BookVanished(*book)}});
    }
    if (!books.empty()) out["books"] = std::move(books);
}

void AddUnits(json& out, const platform::Scene& scene) {
    json units = json::array();
    for (const UnitInfo* unit : scene.FindComponents<UnitInfo>(/*includeInactive=*/true)) {
        json held = json::array();
        for (const platform::Ref<Book>& book : unit->Books) held.push_back(IdOf(book));
        const EnemyAI* ai = unit->Object().GetComponent<EnemyAI>();
        units.push_back({{"id", unit->Object().Id()},
                         {"isPlayer", unit->isPlayer},
                         {"position", Vec(unit->GetTransform().Position())},
                         {"active", unit->Object().ActiveInHierarchy()},
                         {"books", std::move(held)},
                         {"guards", ai ? IdOf(ai->BookToDefend) : json(nullptr)}});
    }
    if (!units.empty()) out["units"] = std::move(units);
}

// The ghosts' brains: stage, view colour, movement, what they see and where they go.
void AddGhosts(json& out, const platform::Scene& scene) {
    json ghosts = json::array();
    for (const EnemyAI* ai : scene.FindComponents<EnemyAI>(/*includeInactive=*/true)) {
        const UnitFieldOfView* fow = ai->Object().GetComponent<UnitFieldOfView>();
        const AIMover* mover = ai->Object().GetComponent<AIMover>();
        const UnitInfo* unit = ai->Object().GetComponent<UnitInfo>();
        ghosts.push_back(
            {{"id", ai->Object().Id()},
             {"state", platform::EnumNames<AIStates>::values[static_cast<int>(ai->CurrentState)]},
             {"fow", fow ? platform::EnumNames<FOWMaterial>::values[static_cast<int>(fow->FOWMode)]
                         : "calm"},
             {"movement",
              mover ? platform::EnumNames<MovementType>::values[static_cast<int>(mover->MovementType)]
                    : "Walk"},
             {"seesPlayer", fow && fow->SeesPlayer()},
             {"lastPlayerPosition", Vec(fow ? fow->LastPlayerPosition : platform::Vec3(0.0f))},
             {"hasPath", mover && mover->isMoving()},
             {"sensing", ai->IsSensing()},
             {"haveBook", unit && unit->haveBook()},
             {"fanVertices", fow ? fow->FanVertexCount() : 0}});
    }
    if (!ghosts.empty()) out["ghosts"] = std::move(ghosts);
}

// The book orbit: how many copies were placed and the stage of every ring place, in order.
void AddOrbit(json& out, const platform::Scene& scene) {
    const PickedBookOrbit* orbit = scene.FindComponent<PickedBookOrbit>(/*includeInactive=*/true);
    if (!orbit) return;
    json stages = json::array();
    for (const platform::Ref<BookAxis>& axis : orbit->BookAxes()) {
        stages.push_back(axis ? json(StageName(axis->CurrentStage)) : json(nullptr));
    }
    out["orbit"] = {{"copies", orbit->PickedBooks().size()}, {"stages", std::move(stages)}};
}

json Anchored(const platform::WidgetRect* rect) {
    if (!rect) return nullptr;
    return json::array({rect->anchoredPosition.x, rect->anchoredPosition.y});
}

// The screen as a player sees it: an end screen once its menu shows, else the conductor's.
void AddUi(json& out, const platform::Scene& scene) {
    const UIMoveHandler* flow = scene.FindComponent<UIMoveHandler>();
    if (!flow) return;
    std::string screen = flow->ScreenName();
    if (const VictoryMenu* victory = scene.FindComponent<VictoryMenu>(); victory && victory->Screen() &&
                                                                       victory->Screen()->ActiveInHierarchy()) {
        screen = "victory";
    } else if (const DefeatMenu* defeat = scene.FindComponent<DefeatMenu>(); defeat && defeat->Screen() &&
                                                                            defeat->Screen()->ActiveInHierarchy()) {
        screen = "defeat";
    }
    json ui = {{"screen", screen}, {"pauseButton", Anchored(flow->PauseButtonRect())},
               {"bookBar", Anchored(flow->BooksRect())}};
    const LevelNumber* level = scene.FindComponent<LevelNumber>();
    const platform::Text* levelText = level ? level->GetComponent<platform::Text>() : nullptr;
    ui["levelLabel"] = levelText ? json(levelText->text) : json(nullptr);
    const TutorialUI* hint = scene.FindComponent<TutorialUI>(/*includeInactive=*/true);
    ui["hintVisible"] = hint != nullptr && hint->Object().ActiveInHierarchy();
    // What the game tells the player about the saved progress: the text on screen, or null.
    const ProgressNotice* notice = scene.FindComponent<ProgressNotice>();
    ui["notice"] = notice && notice->ShownText() ? json(notice->ShownText()) : json(nullptr);
    const JoystickHandler* stick = scene.FindComponent<JoystickHandler>(/*includeInactive=*/true);
    ui["stickVisible"] = stick != nullptr && stick->StickShown();
    out["ui"] = std::move(ui);
}

// The coin packs, the coins taken and the wallet; the wallet label and the filled book slots
// join the ui section.
void AddCoins(json& out, const platform::Scene& scene) {
    if (const Spawner* spawner = scene.FindComponent<Spawner>()) {
        json packs = json::array();
        for (const auto& pack : spawner->CoinPacks()) {
            json cells = json::array();
            for (const Spawner::ElementIndexes& e : pack) cells.push_back(json::array({e.Z, e.X}));
            packs.push_back(std::move(cells));
        }
        int taken = 0;
        for (const Coin* coin : scene.FindComponents<Coin>(/*includeInactive=*/true))
            taken += coin->Object().ActiveSelf() ? 0 : 1;
        json coins = {{"packs", std::move(packs)}, {"taken", taken}};
        const CoinsHandler* wallet = scene.FindComponent<CoinsHandler>(/*includeInactive=*/true);
        coins["wallet"] = wallet ? json(wallet->CoinsAmount()) : json(nullptr);
        coins["levelCoins"] = wallet ? json(wallet->TempCoinsAmount()) : json(nullptr);
        out["coins"] = std::move(coins);
    }
    if (!out.contains("ui")) return;
    const CoinsUI* label = scene.FindComponent<CoinsUI>(/*includeInactive=*/true);
    const platform::Text* text = label ? label->Counter() : nullptr;
    out["ui"]["coinsLabel"] = text ? json(text->text) : json(nullptr);
    const UIBooksHandler* bar = scene.FindComponent<UIBooksHandler>(/*includeInactive=*/true);
    out["ui"]["bookSlots"] = bar ? bar->FilledSlots() : 0;
}

json EventValueJson(const platform::EventValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, platform::Vec3>) {
                return Vec(v);
            } else {
                return v;
            }
        },
        value);
}

void AddEvents(json& out, const platform::EventLog& log) {
    json events = json::array();
    for (const platform::LoggedEvent& e : log.Events()) events.push_back(EventJson(e));
    out["events"] = std::move(events);
}

// How an attempt stands, judged from what happened in it: "lost" once the player died, "won"
// once every ghost of the level (every unit that is not the player) died, else "playing".
// Deaths are read from the event log; without one nothing is known to have happened.
const char* Outcome(const platform::Scene& scene, int attempt) {
    const platform::EventLog* log = scene.FindService<platform::EventLog>();
    if (!log) return "playing";
    std::vector<std::string> ghosts;
    std::string player;
    for (const UnitInfo* unit : scene.FindComponents<UnitInfo>(/*includeInactive=*/true)) {
        if (unit->isPlayer) {
            player = unit->Object().Id();
        } else {
            ghosts.push_back(unit->Object().Id());
        }
    }
    std::size_t ghostsDead = 0;
    for (const platform::LoggedEvent& e : log->Events()) {
        if (e.kind != "died" || e.attempt != attempt) continue;
        for (const platform::EventField& field : e.fields) {
            if (field.name != "unit") continue;
            const std::string* id = std::get_if<std::string>(&field.value);
            if (!id) continue;
            if (!player.empty() && *id == player) return "lost";
            for (std::string& ghost : ghosts) {
                if (!ghost.empty() && ghost == *id) {
                    ghost.clear();  // a ghost dies once; counted once all the same
                    ++ghostsDead;
                }
            }
        }
    }
    return !ghosts.empty() && ghostsDead == ghosts.size() ? "won" : "playing";
}

// Every attempt of the run, in order: the level it played (its "level" event), how it ended
// and the coins picked up in it.
json Attempts(const platform::Scene& scene) {
    json attempts = json::array();
    const platform::EventLog* log = scene.FindService<platform::EventLog>();
    if (!log) return attempts;
    const int count = std::max(1, scene.LoadCount());
    std::vector<json> levels(static_cast<std::size_t>(count) + 1, json(nullptr));
    std::vector<int> coins(static_cast<std::size_t>(count) + 1, 0);
    for (const platform::LoggedEvent& e : log->Events()) {
        if (e.attempt < 1 || e.attempt > count) continue;
        if (e.kind == "coin") ++coins[static_cast<std::size_t>(e.attempt)];
        if (e.kind != "level") continue;
        for (const platform::EventField& field : e.fields)
            if (const auto* n = std::get_if<std::int64_t>(&field.value); n && field.name == "level")
                levels[static_cast<std::size_t>(e.attempt)] = *n;
    }
    for (int a = 1; a <= count; ++a) {
        attempts.push_back({{"level", levels[static_cast<std::size_t>(a)]},
                            {"outcome", Outcome(scene, a)},
                            {"coins", coins[static_cast<std::size_t>(a)]}});
    }
    return attempts;
}

}  // namespace

json EventJson(const platform::LoggedEvent& e) {
    json entry = {{"t", e.t}, {"step", e.step}, {"attempt", e.attempt}, {"kind", e.kind}};
    for (const platform::EventField& field : e.fields) entry[field.name] = EventValueJson(field.value);
    return entry;
}

json BuildLevelDump(platform::Scene& scene) {
    json out;
    // The level played in this attempt; a victory has already advanced SeedNumber to the next.
    out["level"] = SavePrefs::LevelPlayed() > 0 ? SavePrefs::LevelPlayed() : SavePrefs::SeedNumber;
    out["nextLevel"] = SavePrefs::NextAttemptLevel();
    out["testLaunch"] = SavePrefs::IsTestLaunch();
    out["store"] = {{"CurrentLevel", StoredInt(SavePrefs::LevelPrefsName())},
                    {"PlayerCoins", StoredInt(SavePrefs::CoinsPrefsName())}};

    const MazeGenerator* generator = scene.FindComponent<MazeGenerator>();
    if (generator) AddMaze(out, *generator);
    if (const PillarsTemplateManager* manager = scene.FindComponent<PillarsTemplateManager>()) {
        AddPillars(out, *manager);
    }
    if (const platform::NavSurface* surface = scene.FindComponent<platform::NavSurface>()) {
        out["navmesh"] = {{"polygons", surface->PolygonCount()}};
    }
    // The player's record stays after his death (his object is inactive then).
    const UnitInfo* playerUnit = nullptr;
    for (const UnitInfo* unit : scene.FindComponents<UnitInfo>(/*includeInactive=*/true))
        if (unit->isPlayer && !playerUnit) playerUnit = unit;
    if (playerUnit) {
        const platform::SceneObject* player = &playerUnit->Object();
        const platform::Transform& t = player->GetTransform();
        const platform::Animator* animator = player->GetComponent<platform::Animator>();
        out["player"] = {{"position", Vec(t.Position())},
                         {"yaw", t.EulerAngles().y},
                         {"moving", animator ? animator->GetBool("Move") : false},
                         {"alive", player->ActiveInHierarchy()}};
        if (const PlayerController* controller = player->GetComponent<PlayerController>()) {
            out["player"]["moveSpeed"] = controller->PlayerMovementSpeed();
            out["player"]["rotationSpeed"] = controller->RotationSpeed();
        }
    }
    AddBooks(out, scene, generator);
    AddUnits(out, scene);
    AddGhosts(out, scene);
    AddOrbit(out, scene);
    if (const CameraFollowScript* follow = scene.FindComponent<CameraFollowScript>()) {
        const platform::Transform& rig = follow->GetTransform();
        json camera = {{"rig", Vec(rig.Position())}};
        for (const platform::Transform* child : rig.Children()) {
            if (child->Object().Name() == "MainCamera") camera["local"] = Vec(child->LocalPosition());
        }
        out["camera"] = std::move(camera);
    }
    out["outcome"] = Outcome(scene, std::max(1, scene.LoadCount()));
    out["attempts"] = Attempts(scene);
    AddUi(out, scene);
    AddCoins(out, scene);
    out["paused"] = scene.IsPaused();
    out["settings"] = {{"sfxVolume", PlayerSettings::SfxVolume()},
                       {"musicVolume", PlayerSettings::MusicVolume()},
                       {"vibration", PlayerSettings::Vibration() ? 1 : 0},
                       {"shadows", DisplaySettings::Shadows() ? 1 : 0}};
    if (const platform::EventLog* log = scene.FindService<platform::EventLog>()) AddEvents(out, *log);
    // What the last drawn frame held, in a windowed run.
    if (const platform::Renderer* renderer = scene.FindService<platform::Renderer>();
        renderer && renderer->LastFrameStats().objects > 0) {
        const platform::Renderer::Stats& drawn = renderer->LastFrameStats();
        out["drawn"] = {{"objects", drawn.objects}, {"seeThrough", drawn.seeThrough}, {"shadowPasses", drawn.shadowPasses}};
    }
    return out;
}

}  // namespace game
