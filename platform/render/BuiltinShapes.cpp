/*
 * Builds the vertices, normals and triangle indices of the built-in meshes. BuildShape picks a
 * builder; each fills a fresh ShapeGeometry through AddQuad, which brings its own vertices, or
 * AddTriangle, which indexes vertices already pushed. Both compare a triangle's cross product with
 * the normals and flip the winding if needed, so builders may pass corners in either turning
 * direction.
 */
#include "platform/render/BuiltinShapes.h"

#include <cmath>
#include <numbers>

namespace platform {
namespace {

// Tessellation kept low: the game runs on software renderers too.
constexpr int kRoundSegments = 20;
// Must stay even: ring 12 / 2 = 6 then lies at 90 degrees, where RoundedShape splits the capsule.
constexpr int kSphereRings = 12;

// Corners must run around the rim, since both triangles share the diagonal a-c. Each quad gets
// four vertices of its own, which keeps box edges hard.
void AddQuad(ShapeGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    unsigned base = static_cast<unsigned>(g.positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        g.positions.push_back(p);
        g.normals.push_back(normal);
    }
    // Keep the outward rule whatever order the corners came in.
    if (glm::dot(glm::cross(b - a, c - a), normal) >= 0.0f) {
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

// The normals of a, b and c must already be stored: their sum stands for the outward side.
void AddTriangle(ShapeGeometry& g, unsigned a, unsigned b, unsigned c) {
    const Vec3& pa = g.positions[a];
    Vec3 face = glm::cross(g.positions[b] - pa, g.positions[c] - pa);
    Vec3 outward = g.normals[a] + g.normals[b] + g.normals[c];
    if (glm::dot(face, outward) >= 0.0f) {
        g.indices.insert(g.indices.end(), {a, b, c});
    } else {
        g.indices.insert(g.indices.end(), {a, c, b});
    }
}

ShapeGeometry Box() {
    ShapeGeometry g;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0.0f);
            n[axis] = sign;
            Vec3 u(0.0f);
            Vec3 v(0.0f);
            // The other two axes follow cyclically, so cross(u, v) points along +axis; for the
            // face at sign -1 AddQuad reverses the winding.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            AddQuad(g, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return g;
}

// A sphere of radius 0.5, optionally split at the equator with its halves moved apart by
// `stretch` (the capsule).
ShapeGeometry RoundedShape(float stretch) {
    ShapeGeometry g;
    const float r = 0.5f;
    // Rings from the top pole to the bottom; the equator is doubled when stretched so the two
    // halves each keep their own rim.
    std::vector<float> ringAngles;
    std::vector<float> ringOffsets;
    for (int i = 0; i <= kSphereRings; ++i) {
        float phi = std::numbers::pi_v<float> * static_cast<float>(i) / kSphereRings;
        bool equator = i == kSphereRings / 2;
        // With stretch 1 the two rings at 90 degrees sit at y = 0.5 and -0.5, and the band between
        // them becomes the capsule's straight wall. Unstretched, one ring avoids a band without
        // area.
        if (equator && stretch > 0.0f) {
            ringAngles.push_back(phi);
            ringOffsets.push_back(stretch * 0.5f);
            ringAngles.push_back(phi);
            ringOffsets.push_back(-stretch * 0.5f);
            continue;
        }
        ringAngles.push_back(phi);
        ringOffsets.push_back(i < kSphereRings / 2 ? stretch * 0.5f : -stretch * 0.5f);
    }
    // The first column is repeated at 360 degrees, so the last cell can use a + 1 without wrapping
    // round.
    const int columns = kRoundSegments + 1;
    for (std::size_t ring = 0; ring < ringAngles.size(); ++ring) {
        float phi = ringAngles[ring];
        for (int s = 0; s < columns; ++s) {
            float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kRoundSegments;
            Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            g.positions.push_back(n * r + Vec3(0.0f, ringOffsets[ring], 0.0f));
            g.normals.push_back(n);
        }
    }
    // Each cell splits into a, b, c and b, d, c. At the top pole a and b coincide, at the bottom c
    // and d, so the end rows keep one triangle per cell.
    for (std::size_t ring = 0; ring + 1 < ringAngles.size(); ++ring) {
        for (int s = 0; s < kRoundSegments; ++s) {
            unsigned a = static_cast<unsigned>(ring * columns + s);
            unsigned b = a + 1;
            unsigned c = a + columns;
            unsigned d = c + 1;
            // Skip degenerate triangles at the poles.
            if (ringAngles[ring] > 0.0f) AddTriangle(g, a, b, c);
            if (ringAngles[ring + 1] < std::numbers::pi_v<float>) AddTriangle(g, b, d, c);
        }
    }
    return g;
}

ShapeGeometry Cylinder() {
    ShapeGeometry g;
    const float r = 0.5f;
    const float h = 1.0f;
    for (int s = 0; s <= kRoundSegments; ++s) {
        float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kRoundSegments;
        Vec3 n(std::cos(theta), 0.0f, std::sin(theta));
        g.positions.push_back(n * r + Vec3(0.0f, h, 0.0f));
        g.normals.push_back(n);
        g.positions.push_back(n * r - Vec3(0.0f, h, 0.0f));
        g.normals.push_back(n);
    }
    for (int s = 0; s < kRoundSegments; ++s) {
        // Side vertices alternate top and bottom: for s = 3, 6 and 7 are this column's pair, 8 and
        // 9 the next one's.
        unsigned top = static_cast<unsigned>(2 * s);
        AddTriangle(g, top, top + 2, top + 1);
        AddTriangle(g, top + 2, top + 3, top + 1);
    }
    // The caps need their own rim vertices, because their normals point up or down while the
    // side's point outwards.
    for (float sign : {1.0f, -1.0f}) {
        Vec3 n(0.0f, sign, 0.0f);
        unsigned centre = static_cast<unsigned>(g.positions.size());
        g.positions.push_back(Vec3(0.0f, sign * h, 0.0f));
        g.normals.push_back(n);
        for (int s = 0; s <= kRoundSegments; ++s) {
            float theta = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kRoundSegments;
            g.positions.push_back(Vec3(std::cos(theta) * r, sign * h, std::sin(theta) * r));
            g.normals.push_back(n);
        }
        for (int s = 0; s < kRoundSegments; ++s)
            AddTriangle(g, centre, centre + 1 + s, centre + 2 + s);
    }
    return g;
}

ShapeGeometry Plane() {
    ShapeGeometry g;
    const float h = 5.0f;
    // These corners give a cross product of (0, -100, 0), against the normal, so AddQuad swaps the
    // winding to face up.
    AddQuad(g, Vec3(-h, 0, -h), Vec3(h, 0, -h), Vec3(h, 0, h), Vec3(-h, 0, h), Vec3(0, 1, 0));
    return g;
}

}  // namespace

ShapeGeometry BuildShape(BuiltinMesh shape) {
    switch (shape) {
        case BuiltinMesh::Box: return Box();
        case BuiltinMesh::Sphere: return RoundedShape(0.0f);
        case BuiltinMesh::Cylinder: return Cylinder();
        case BuiltinMesh::Capsule: return RoundedShape(1.0f);  // 1 of cylinder + two 0.5 caps = 2
        case BuiltinMesh::Plane: return Plane();
        case BuiltinMesh::None: break;
    }
    // None, or a value outside the enum, yields empty geometry.
    return {};
}

}  // namespace platform
