#pragma once
// What the debug overlay (F2) shows of a level, for level designers: per ghost a label with
// its stage and movement type, its current path, its scent circle and its patrol points, and
// the player's view cone. It reads the components' internals; the view fans themselves are
// drawn by the scene always.
namespace platform {
class Scene;
struct DebugShapes;
}  // namespace platform

namespace app {

void CollectDebugShapes(platform::Scene& scene, platform::DebugShapes& shapes);

}  // namespace app
