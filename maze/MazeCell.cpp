/*
 * Keeps a cell's wall objects and its wall flags in step. CreateWalls carries the flags to the
 * objects once at building; from then on the objects lead, and UpdateWallStates reads them back
 * after a wall is hidden. A missing wall counts as not standing.
 */
#include "maze/MazeCell.h"

#include "platform/core/SceneObject.h"

namespace game {

namespace {
constexpr float kGlitchScaleOffset = 0.001f;  // local z scale taken off the down and top walls

void SetWallActive(const platform::Ref<MazeWall>& wall, bool active) {
    if (wall) wall->Object().SetActive(active);
}

bool WallStands(const platform::Ref<MazeWall>& wall) {
    return wall && wall->Object().ActiveSelf();
}

// Takes the offset off the current scale, so a second call on the same wall shrinks it again; call
// it once per built cell.
void Shrink(const platform::Ref<MazeWall>& wall) {
    if (!wall) return;
    platform::Transform& t = wall->GetTransform();
    t.SetLocalScale(t.LocalScale() - platform::Vec3(0.0f, 0.0f, kGlitchScaleOffset));
}
}  // namespace

void MazeCell::DeclareFields(platform::FieldVisitor& v) {
    v("LeftWall", LeftWall);
    v("RightWall", RightWall);
    v("TopWall", TopWall);
    v("DownWall", DownWall);
}

void MazeCell::CreateWalls() {
    SetWallActive(LeftWall, CellInfo.HasLeftWall);
    SetWallActive(RightWall, CellInfo.HasRightWall);
    SetWallActive(TopWall, CellInfo.HasTopWall);
    SetWallActive(DownWall, CellInfo.HasDownWall);
}

void MazeCell::ChangeScalesToAvoidGlitches() {
    Shrink(DownWall);
    Shrink(TopWall);
}

void MazeCell::UpdateWallStates() {
    CellInfo.HasLeftWall = WallStands(LeftWall);
    CellInfo.HasRightWall = WallStands(RightWall);
    CellInfo.HasTopWall = WallStands(TopWall);
    CellInfo.HasDownWall = WallStands(DownWall);
}

void MazeCell::DisableWall(MazeWall* wall) {
    if (!wall || !wall->Object().ActiveSelf() || wall->OnTheEdge) return;
    wall->Object().SetActive(false);
    UpdateWallStates();
}

void MazeCell::DisableAllWalls() {
    DisableWall(LeftWall.Get());
    DisableWall(RightWall.Get());
    DisableWall(TopWall.Get());
    DisableWall(DownWall.Get());
    // DisableWall refreshes the flags only when it hides something, so this call covers the case
    // where it hid nothing.
    UpdateWallStates();
}

}  // namespace game
