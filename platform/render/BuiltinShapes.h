#pragma once
// Geometry of the built-in meshes (sizes in MeshRenderer.h). Triangles are wound so that
// cross(b - a, c - a) points out of the shape, the same rule Mesh::RecalculateNormals uses.
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

struct ShapeGeometry {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<unsigned> indices;
};

ShapeGeometry BuildShape(BuiltinMesh shape);

}  // namespace platform
