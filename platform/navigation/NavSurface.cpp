/*
 * Gathers static boxes from the physics world, has the scene's NavigationWorld bake a floor mesh
 * around them, and reports the outcome to an optional NavBakeReport. The world holds one mesh for
 * the scene, so a surface remembers the version its own bake produced and compares it later to
 * tell whether that mesh is still in place.
 */
#include "platform/navigation/NavSurface.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void NavSurface::DeclareFields(FieldVisitor& v) {
    v("layers", layers);
    v("agentRadius", agentRadius, Range{0.0, 2.0});
    v("agentHeight", agentHeight, Range{0.1, 4.0});
    v("agentMaxClimb", agentMaxClimb, Range{0.0, 1.0});
    v("cellSize", cellSize, Range{0.01, 0.5});
    v("cellHeight", cellHeight, Range{0.01, 0.5});
    v("boundsMin", boundsMin, kCoordinateRange);
    v("boundsMax", boundsMax, kCoordinateRange);
}

// The floor height is not set here and keeps the default of NavBakeSettings. Equal bounds make the
// bake take the area from the blocking boxes.
NavBakeSettings NavSurface::Settings() const {
    NavBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.boundsMin = boundsMin;
    s.boundsMax = boundsMax;
    return s;
}

NavBakeResult NavSurface::Bake() {
    std::vector<NavObstacleBox> boxes;
    std::vector<WorldBox> found;
    GetScene().Service<PhysicsWorld>().CollectStaticBoxes(layers, found);
    boxes.reserve(found.size());
    for (const WorldBox& b : found) boxes.push_back({b.center, b.rotation, b.halfExtents});
    return BakeObstacles(boxes);
}

NavBakeResult NavSurface::BakeObstacles(const std::vector<NavObstacleBox>& obstacles) {
    NavigationWorld& world = GetScene().Service<NavigationWorld>();
    // The world drops its old mesh before it tries the new one, so after a failed bake this
    // surface must not count as baked.
    _bakedVersion = 0;
    NavBakeResult result = world.Bake(obstacles, Settings());
    if (!result) {
        if (NavBakeReport* report = GetScene().FindService<NavBakeReport>(); report && report->onFailed) {
            report->onFailed(*this, result.error);
        }
        return result;
    }
    // Read after the bake, which changes the version, and stored before onBaked runs, so that the
    // callback already sees IsBaked() as true.
    _bakedVersion = world.MeshVersion();
    if (NavBakeReport* report = GetScene().FindService<NavBakeReport>(); report && report->onBaked) {
        report->onBaked(*this);
    }
    return result;
}

bool NavSurface::IsBaked() const {
    const NavigationWorld* world = GetScene().FindService<NavigationWorld>();
    // If this surface's bake gave version 1, another surface's bake clears that mesh (2) and
    // installs its own (3), so this one is no longer baked.
    return world && world->HasMesh() && world->MeshVersion() == _bakedVersion;
}

int NavSurface::PolygonCount() const {
    return IsBaked() ? GetScene().FindService<NavigationWorld>()->PolygonCount() : 0;
}

}  // namespace platform
