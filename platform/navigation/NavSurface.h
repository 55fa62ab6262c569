#pragma once
// The navigation surface of a level: bakes the walkable floor (y = 0) over the box colliders
// on `layers` into the scene's NavigationWorld. Bake() is called by the game once the maze is
// built; baking again (after walls changed) replaces the mesh and agents keep working.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/navigation/NavigationWorld.h"

namespace platform {

class NavSurface;

// A scene service that hears of every bake, so the app can refuse a level that cannot be
// walked (and say why: the bake's one-line reason), and knows when one can. Install it before
// the level starts.
struct NavBakeReport {
    std::function<void(NavSurface&, const std::string& why)> onFailed;
    std::function<void(NavSurface&)> onBaked;
};

class NavSurface : public Component {
public:
    LayerMask layers;            // the colliders baked as obstacles
    float agentRadius = 0.15f;   // world units
    float agentHeight = 1.0f;    // world units
    float agentMaxClimb = 0.1f;  // world units
    float cellSize = 0.1f;       // world units, 0.05 - 0.1 keeps corridors accurate and fast
    float cellHeight = 0.05f;    // world units
    Vec3 boundsMin{0.0f};        // floor area; when equal to boundsMax, taken from the obstacles
    Vec3 boundsMax{0.0f};

    void DeclareFields(FieldVisitor& v) override;

    // Bakes over the enabled, active, non-trigger box colliders on `layers`. Fails when
    // nothing walkable could be baked (the result and the scene's NavBakeReport say why).
    NavBakeResult Bake();
    // Bakes over the given boxes instead of the physics world's (tools and tests).
    NavBakeResult BakeObstacles(const std::vector<NavObstacleBox>& obstacles);

    int PolygonCount() const;  // of the mesh this surface baked last; 0 when not baked
    bool IsBaked() const;      // the scene's mesh is the one this surface baked last

    NavBakeSettings Settings() const;

private:
    std::uint64_t _bakedVersion = 0;
};

}  // namespace platform
