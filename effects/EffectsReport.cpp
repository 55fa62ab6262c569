/*
 * Registers a callback that looks up the camera rig in the scene and writes two positions into the
 * report node.
 */
#include "effects/EffectsReport.h"

#include "effects/CameraFollowScript.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

namespace {

// Where the rig stands, and where the camera sits on it.
bool WriteCamera(const platform::Scene& scene, platform::ReportNode out) {
    const CameraFollowScript* follow = scene.FindComponent<CameraFollowScript>();
    // Without a rig nothing is written and the result is false.
    if (!follow) return false;
    const platform::Transform& rig = follow->GetTransform();
    out["rig"] = rig.Position();
    // Direct children alone are searched; "local" stays unwritten when none is called MainCamera.
    for (const platform::Transform* child : rig.Children()) {
        if (child->Object().Name() == "MainCamera") out["local"] = child->LocalPosition();
    }
    return true;
}

}  // namespace

void AddEffectsReport(platform::ComponentRegistry& registry) {
    registry.AddReportSection("camera", &WriteCamera);
}

}  // namespace game
