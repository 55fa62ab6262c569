/*
 * Writes four report sections by reading the maze generator and the pillar manager found in the
 * scene. Each writer returns false and writes nothing when its component is absent. The carved
 * section comes from the stored flags, while the walls section asks the wall objects, so comparing
 * the two shows what was opened after carving. AddMazeReport ties the writers to their section
 * names.
 */
#include "maze/MazeReport.h"

#include <vector>

#include "maze/MazeGenerator.h"
#include "maze/Pillar.h"
#include "maze/PillarsTemplateManager.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

namespace {

using platform::ReportNode;
using platform::Scene;

// Shared by the carved flags, the standing walls and the edge marks, so all three use the same
// four keys.
void Flags(ReportNode out, bool left, bool right, bool top, bool down) {
    out["left"] = left;
    out["right"] = right;
    out["top"] = top;
    out["down"] = down;
}

// Reads the wall object rather than CellInfo, so the answer does not depend on when the cell's
// flags were last refreshed. A missing wall reports false.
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

// The layout as carved: the walls every cell was given, before any was destroyed.
bool WriteCarved(const Scene& scene, ReportNode out) {
    const MazeGenerator* generator = scene.FindComponent<MazeGenerator>();
    if (!generator) return false;
    const Grid2D<MazeCellInfo>& carved = generator->CarvedLayout();
    out["rows"] = carved.Rows();
    out["cols"] = carved.Cols();
    ReportNode cells = out["cells"].MakeList();
    // Lists follow the grid order, so entry [z][x] is row z, column x, and row 0 is the bottom of
    // the maze.
    for (int z = 0; z < carved.Rows(); ++z) {
        ReportNode row = cells.Append().MakeList();
        for (int x = 0; x < carved.Cols(); ++x) {
            const MazeCellInfo& c = carved.at(z, x);
            Flags(row.Append(), c.HasLeftWall, c.HasRightWall, c.HasTopWall, c.HasDownWall);
        }
    }
    return true;
}

// The walls that stand now, and which of them are on the maze's edge.
bool WriteWalls(const Scene& scene, ReportNode out) {
    const MazeGenerator* generator = scene.FindComponent<MazeGenerator>();
    if (!generator) return false;
    const Grid2D<MazeCell*>& maze = generator->Maze();
    out.MakeList();
    for (int z = 0; z < maze.Rows(); ++z) {
        ReportNode row = out.Append().MakeList();
        for (int x = 0; x < maze.Cols(); ++x) {
            const MazeCell* c = maze.at(z, x);
            // The entry is appended before the null check, so a missing cell still takes its place
            // and the columns after it keep their index.
            ReportNode w = row.Append();
            if (!c) continue;  // stays null
            // A wall between two cells shows up once, as left or down of the cell with the higher
            // index. To see whether a cell is open to the right, read left of the next cell in the
            // row.
            Flags(w, Stands(c->LeftWall), Stands(c->RightWall), Stands(c->TopWall), Stands(c->DownWall));
            Flags(w["edge"], OnEdge(c->LeftWall), OnEdge(c->RightWall), OnEdge(c->TopWall),
                  OnEdge(c->DownWall));
        }
    }
    return true;
}

bool WriteChunks(const Scene& scene, ReportNode out) {
    const MazeGenerator* generator = scene.FindComponent<MazeGenerator>();
    if (!generator) return false;
    out.MakeList();
    for (const Chunk& chunk : generator->Chunks()) {
        ReportNode c = out.Append();
        c["firstRow"] = chunk.FirstRow;
        c["firstCol"] = chunk.FirstCol;
        // The size in cells, which for an odd maze leaves the middle line outside every chunk.
        c["rows"] = chunk.MazeCells.Rows();
        c["cols"] = chunk.MazeCells.Cols();
        c["vertical"] = VerticalName(chunk.VerticalLocation);
        c["horizontal"] = HorizontalName(chunk.HorizontalLocation);
        c["bookSpawn"] = chunk.BookSpawn;
        ReportNode spawn = c["spawnPositions"].MakeList();
        for (int i = 0; i < chunk.SpawnPositions.Rows(); ++i) {
            ReportNode row = spawn.Append().MakeList();
            for (int j = 0; j < chunk.SpawnPositions.Cols(); ++j) {
                const platform::Vec3& p = chunk.SpawnPositions.at(i, j);
                // Stored as (x, z); the height is dropped because spawn positions are at y = 0.
                row.Append() = platform::Vec2(p.x, p.z);
            }
        }
    }
    return true;
}

bool WritePillars(const Scene& scene, ReportNode out) {
    const PillarsTemplateManager* manager = scene.FindComponent<PillarsTemplateManager>();
    if (!manager) return false;
    const int active = manager->ActiveIndex();
    out["arrangement"] = active;
    ReportNode heights = out["heights"].MakeList();
    // A negative index means no arrangement is active: the section then holds that index and an
    // empty list. This has to come before the index is used on Templates().
    if (active < 0) return true;
    const platform::SceneObject* arrangement =
        manager->Templates()[static_cast<std::size_t>(active)].Get();
    // Every pillar of the arrangement, depth first, in child order.
    std::vector<const platform::Transform*> open{&arrangement->GetTransform()};
    while (!open.empty()) {
        const platform::Transform* t = open.back();
        open.pop_back();
        // The arrangement's root is tested like its descendants. The height reported is the
        // pillar's own local y scale, without the scale of its parents.
        if (t->Object().GetComponent<Pillar>()) heights.Append() = t->LocalScale().y;
        const auto& children = t->Children();
        // Children are pushed last to first because the stack hands back the newest entry. With
        // children A and B, B is pushed before A, so A and everything below it are reported before
        // B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back(*it);
    }
    return true;
}

}  // namespace

void AddMazeReport(platform::ComponentRegistry& registry) {
    registry.AddReportSection("maze", &WriteCarved);
    registry.AddReportSection("walls", &WriteWalls);
    registry.AddReportSection("chunks", &WriteChunks);
    registry.AddReportSection("pillars", &WritePillars);
}

}  // namespace game
