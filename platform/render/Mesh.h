#pragma once
// A triangle mesh built at run time (view fans and the like): vertex positions in the owning
// object's local space, triangle indices (three per triangle, counter-clockwise seen from the
// front) and one normal per vertex. Every change bumps Version(), so the renderer uploads the
// mesh again only when it changed. Setters reuse the buffers' capacity: rebuilding a mesh of
// the same size every frame makes no allocation.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Mesh {
public:
    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<int>& Triangles() const { return _triangles; }
    const std::vector<Vec3>& Normals() const { return _normals; }

    void SetVertices(std::span<const Vec3> vertices);
    void SetTriangles(std::span<const int> triangles);
    // One normal per vertex; a mesh whose normal count differs from its vertex count is drawn
    // with normals recalculated from the triangles.
    void SetNormals(std::span<const Vec3> normals);
    // Normals from the triangles: each vertex gets the normalised sum of the face normals of
    // the triangles using it (zero for a vertex no triangle uses).
    void RecalculateNormals();
    void Clear();

    // A mesh can be drawn when its triangle list is a whole number of triangles and every
    // index names a vertex; the renderer skips other meshes.
    bool IsValid() const;
    std::uint64_t Version() const { return _version; }

private:
    std::vector<Vec3> _vertices;
    std::vector<int> _triangles;
    std::vector<Vec3> _normals;
    std::uint64_t _version = 1;
};

}  // namespace platform
