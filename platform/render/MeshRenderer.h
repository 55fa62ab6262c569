#pragma once
// Draws a mesh on its object with a material. The mesh is a built-in shape named in `mesh`,
// centred at the object's origin:
//   "box"      1 x 1 x 1
//   "sphere"   diameter 1
//   "cylinder" diameter 1, height 2 along y
//   "capsule"  diameter 1, height 2 along y (hemispherical ends included)
//   "plane"    10 x 10 in the x-z plane, facing +y
// or a run-time Mesh set with SetRuntimeMesh, which takes precedence. Nothing is drawn without
// a material or with an unknown mesh name.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/effects/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

enum class BuiltinMesh { None, Box, Sphere, Cylinder, Capsule, Plane };
// The shape of a mesh name; None for an unknown name.
BuiltinMesh BuiltinMeshFromName(const std::string& name);

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    AssetRef<Material> material;

    void DeclareFields(FieldVisitor& v) override;

    // A mesh built by game code, shared with it; null returns to the built-in shape.
    void SetRuntimeMesh(std::shared_ptr<Mesh> runtimeMesh) { _runtimeMesh = std::move(runtimeMesh); }
    const std::shared_ptr<Mesh>& RuntimeMesh() const { return _runtimeMesh; }
    // Replaces the material at run time (shared, may be null).
    void SetMaterial(std::shared_ptr<Material> replacement, std::string name = "");
    Material* GetMaterial() const { return material.Get(); }

    // The built-in shape of `mesh`, cached while the name is unchanged.
    BuiltinMesh Shape() const;

    // A number no other renderer of this run has, so the renderer can tell a new renderer from
    // a gone one that had the same address.
    std::uint64_t Serial() const { return _serial; }

private:
    static std::uint64_t NextSerial();

    std::uint64_t _serial = NextSerial();
    std::shared_ptr<Mesh> _runtimeMesh;
    mutable std::string _shapeName;
    mutable BuiltinMesh _shape = BuiltinMesh::None;
    mutable bool _shapeKnown = false;
};

}  // namespace platform
