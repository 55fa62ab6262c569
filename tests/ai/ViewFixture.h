#pragma once
// A ghost with its view fan, a player and walls built in code: walls on layer 8, units on
// layer 9, the ghost facing +z from `ghostAt` (its feet above the floor, so the rays run
// through the walls' middle).
#include <map>
#include <memory>
#include <string>

#include "ai/FOWMaterial.h"
#include "ai/UnitFieldOfView.h"
#include "books/BookDeactivating.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "settings/AIOptions.h"
#include "support/FieldSetter.h"
#include "units/UnitInfo.h"

namespace testing_support {

constexpr int kWallsLayer = 8;
constexpr int kUnitsLayer = 9;

// Writes material references, which FieldSetter leaves alone.
class MaterialSetter : public FieldSetter {
public:
    MaterialSetter& Material(std::string name, std::shared_ptr<platform::Material> m) {
        _materials[std::move(name)] = std::move(m);
        return *this;
    }
    void Visit(const platform::FieldInfo& info, platform::AssetRefBase& value) override {
        if (auto it = _materials.find(info.name); it != _materials.end())
            value.Assign(it->first, it->second);
    }
    using FieldSetter::Visit;

private:
    std::map<std::string, std::shared_ptr<platform::Material>> _materials;
};

struct ViewValues {
    float angle = 90.0f;   // degrees
    float range = 6.0f;    // world units
    float around = 2.0f;
    float resolution = 1.0f;  // rays per degree
    int iterations = 6;
    float threshold = 0.5f;
};

struct ViewScene {
    platform::Scene scene;
    game::UnitFieldOfView* fow = nullptr;
    game::BookDeactivating* book = nullptr;
    platform::MeshRenderer* fan = nullptr;
    platform::SceneObject* ghost = nullptr;
    std::shared_ptr<platform::Material> calm = std::make_shared<platform::Material>();
    std::shared_ptr<platform::Material> attention = std::make_shared<platform::Material>();
    std::shared_ptr<platform::Material> alarm = std::make_shared<platform::Material>();

    explicit ViewScene(const ViewValues& v = {}, platform::Vec3 ghostAt = {0.0f, 0.4f, 0.0f},
                       float ghostYaw = 0.0f) {
        game::AIModeSettings& calmView = scene.Service<game::AIOptions>().Calm;
        calmView.AngleOfView = v.angle;
        calmView.RangeOfView = v.range;
        calmView.AroundAreaOfView = v.around;

        platform::SceneObject& b = scene.CreateObject("Book");
        book = &b.AddComponent<game::BookDeactivating>();

        ghost = &scene.CreateObject("Ghost");
        ghost->SetActive(false);
        ghost->SetLayer(kUnitsLayer);
        ghost->GetTransform().SetPosition(ghostAt);
        ghost->GetTransform().SetEulerAngles({0.0f, ghostYaw, 0.0f});
        ghost->AddComponent<game::UnitInfo>();
        platform::SceneObject& f = scene.CreateObject("FOW", &ghost->GetTransform());
        fan = &f.AddComponent<platform::MeshRenderer>();
        fow = &ghost->AddComponent<game::UnitFieldOfView>();
        MaterialSetter setter;
        setter.Material("_calmFOWMaterial", calm)
            .Material("_attentionFOWMaterial", attention)
            .Material("_alarmFOWMaterial", alarm);
        setter.Ref("FOWMeshFilter", &f)
            .Ref("_bookDeactivator", &b)
            .Float("_meshResolution", v.resolution)
            .Int("_edgeResolveIterations", v.iterations)
            .Float("_edgeDstThreshold", v.threshold)
            .Mask("_targetMask", {1u << kUnitsLayer})
            .Mask("_obstacleMask", {1u << kWallsLayer});
        setter.ApplyTo(*fow);
        ghost->SetActive(true);
    }

    // A player unit standing at `at` (same height as the ghost unless given).
    platform::SceneObject& AddPlayer(platform::Vec3 at, bool isPlayer = true) {
        platform::SceneObject& p = scene.CreateObject(isPlayer ? "Player" : "Other ghost");
        p.SetTag(isPlayer ? "Player" : "Ghost");
        p.SetLayer(kUnitsLayer);
        p.GetTransform().SetPosition(at);
        p.AddComponent<platform::SphereCollider>().radius = 0.3f;
        p.AddComponent<game::UnitInfo>().isPlayer = isPlayer;
        return p;
    }

    // A wall box of `size` centred at `center` (y is the box's middle).
    platform::SceneObject& AddWall(platform::Vec3 center, platform::Vec3 size) {
        platform::SceneObject& w = scene.CreateObject("Wall");
        w.SetLayer(kWallsLayer);
        w.GetTransform().SetPosition(center);
        w.AddComponent<platform::BoxCollider>().size = size;
        return w;
    }

    // One frame: the physics steps, then the view's after-frame pass.
    void Frame() { scene.Frame(platform::Clock::kPhysicsStep); }
};

}  // namespace testing_support
