/*
 * Holds a mesh's geometry on the CPU and raises its version with each change, which tells the
 * renderer to upload again. Versions start at 1 and the renderer's entries at 0, so a mesh is
 * uploaded on first use.
 */
#include "platform/render/Mesh.h"

namespace platform {

void Mesh::SetVertices(std::span<const Vec3> vertices) {
    _vertices.assign(vertices.begin(), vertices.end());
    ++_version;
}

void Mesh::SetTriangles(std::span<const int> triangles) {
    _triangles.assign(triangles.begin(), triangles.end());
    ++_version;
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
    _normals.assign(normals.begin(), normals.end());
    ++_version;
}

void Mesh::RecalculateNormals() {
    // Sized to the vertices first, so the sums below start from zero and the count matches even
    // without triangles.
    _normals.assign(_vertices.size(), Vec3(0.0f));
    const int count = static_cast<int>(_vertices.size());
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        int a = _triangles[i];
        int b = _triangles[i + 1];
        int c = _triangles[i + 2];
        // IsValid has not necessarily been called, so a triangle with a bad index is left out
        // instead of reaching outside the arrays.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        // Unnormalised: larger triangles weigh more, which smooths shared vertices evenly.
        Vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        _normals[a] += face;
        _normals[b] += face;
        _normals[c] += face;
    }
    for (Vec3& n : _normals) n = NormalizedOrZero(n);
    ++_version;
}

void Mesh::Clear() {
    _vertices.clear();
    _triangles.clear();
    _normals.clear();
    ++_version;
}

// An empty mesh passes, as 0 % 3 is 0; the renderer tests for emptiness itself.
bool Mesh::IsValid() const {
    if (_triangles.size() % 3 != 0) return false;
    const int count = static_cast<int>(_vertices.size());
    for (int index : _triangles)
        if (index < 0 || index >= count) return false;
    return true;
}

}  // namespace platform
