/*
 * Registers the rendering components and the reader that turns a JSON object into a Material. The
 * reader reports problems through the fault list and yields a material only when it found none.
 */
#include "platform/render/RegisterRenderAssets.h"

#include <nlohmann/json.hpp>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/effects/Material.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
namespace {

// Goes on after a bad key, so one load reports the faults of all keys. Keys left out keep
// Material's defaults.
std::shared_ptr<Material> ParseMaterial(const nlohmann::json& value, const std::string& jsonPath,
                                        Faults& faults) {
    if (!value.is_object()) {
        AddFault(faults, jsonPath, "", value.dump(),
                 "a material object {\"colour\": [r, g, b, a], \"lit\": bool, \"transparent\": bool}");
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    bool ok = true;
    for (const auto& [key, item] : value.items()) {
        const std::string path = jsonPath + "/" + JsonPointerToken(key);
        if (key == "colour") {
            bool good = item.is_array() && (item.size() == 3 || item.size() == 4);
            for (std::size_t i = 0; good && i < item.size(); ++i) {
                // The type is tested first because get throws on a value that is not a number. In
                // [1, 0.5, 2] the 2 fails, which stops the loop and gives one fault for the whole
                // colour.
                good = item[i].is_number() && item[i].get<double>() >= 0.0 && item[i].get<double>() <= 1.0;
                if (good) material->colour[static_cast<int>(i)] = item[i].get<float>();
            }
            // Three numbers mean an opaque colour, whatever alpha Material starts with.
            if (item.is_array() && item.size() == 3) material->colour.a = 1.0f;
            if (!good) {
                AddFault(faults, path, key, item.dump(), "3 or 4 numbers, each in [0, 1]");
                ok = false;
            }
        } else if (key == "lit" || key == "transparent") {
            if (!item.is_boolean()) {
                AddFault(faults, path, key, item.dump(), "true or false");
                ok = false;
                continue;
            }
            (key == "lit" ? material->lit : material->transparent) = item.get<bool>();
        } else {
            AddFault(faults, path, key, item.dump(), "a material key: colour, lit or transparent");
            ok = false;
        }
    }
    // A material with a fault may be half filled, so it is dropped.
    return ok ? material : nullptr;
}

}  // namespace

// Scene data refers to the types by these strings, so changing one breaks scenes that use it.
void RegisterRenderAssets(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<DirectionalLight>("DirectionalLight");
    registry.Register<MeshRenderer>("MeshRenderer");
    RegisterParticles(registry);
    registry.RegisterAssetKind<Material>("materials", &ParseMaterial);
}

}  // namespace platform
