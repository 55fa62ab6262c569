/*
 * Names its fields for a visitor, numbers each renderer at construction, and turns the mesh name
 * into a built-in shape when asked.
 */
#include "platform/render/MeshRenderer.h"

#include <atomic>

namespace platform {

std::uint64_t MeshRenderer::NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the numbers need only differ, and no other data is published
    // through them.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The match is exact, case included: "Box" gives None.
BuiltinMesh BuiltinMeshFromName(const std::string& name) {
    if (name == "box") return BuiltinMesh::Box;
    if (name == "sphere") return BuiltinMesh::Sphere;
    if (name == "cylinder") return BuiltinMesh::Cylinder;
    if (name == "capsule") return BuiltinMesh::Capsule;
    if (name == "plane") return BuiltinMesh::Plane;
    return BuiltinMesh::None;
}

void MeshRenderer::DeclareFields(FieldVisitor& v) {
    v("mesh", mesh);
    v("material", material);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> replacement, std::string name) {
    material.Assign(std::move(name), std::move(replacement));
}

BuiltinMesh MeshRenderer::Shape() const {
    // The name is a public field that can change without a setter, so every call compares it.
    if (!_shapeKnown || _shapeName != mesh) {
        _shapeName = mesh;
        _shape = BuiltinMeshFromName(mesh);
        _shapeKnown = true;
    }
    return _shape;
}

}  // namespace platform
