#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"

namespace up {

namespace {

// Collects split-vertex faces; every face gets its flat normal.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> t;

    void Tri(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc) {
        Vector3 nn = glm::cross(b - a, c - a);
        float len = glm::length(nn);
        if (len < 1e-12f) return;  // degenerate (pole of a sphere)
        nn /= len;
        uint32_t i = uint32_t(v.size());
        v.insert(v.end(), {a, b, c});
        n.insert(n.end(), {nn, nn, nn});
        uv.insert(uv.end(), {ua, ub, uc});
        t.insert(t.end(), {i, i + 1, i + 2});
    }
    // a b c d in order around the face; split along a-c.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud) {
        Vector3 nn = glm::cross(b - a, c - a);
        // If a, b and c collapse to a line, the other half a, c, d supplies the normal. Both
        // halves share it, so the corners should lie in one plane.
        if (glm::length(nn) < 1e-12f) nn = glm::cross(c - a, d - a);
        float len = glm::length(nn);
        if (len < 1e-12f) return;
        nn /= len;
        uint32_t i = uint32_t(v.size());
        v.insert(v.end(), {a, b, c, d});
        n.insert(n.end(), {nn, nn, nn, nn});
        uv.insert(uv.end(), {ua, ub, uc, ud});
        t.insert(t.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    Mesh Finish(const char* name) {
        Mesh m;
        m.name = name;
        // Vertices go in first because the later setters check against their count; this call also
        // fills the colours with white. The arrays are moved out, so finish a Builder once.
        m.SetVertices(std::move(v));
        m.SetNormals(std::move(n));
        m.SetUVs(std::move(uv));
        m.SetTriangles(std::move(t));
        return m;
    }
};

}  // namespace

Mesh MeshBuilder::Box(unsigned hiddenFaces) {
    Builder b;
    const float h = 0.5f;
    // For each face: the outward axis and two in-plane axes (u right, w up as seen from outside).
    struct Face { Vector3 n, u, w; BoxFace bit; };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, kFront},    // toward -z
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, kBack},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, kRight},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, kLeft},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, kTop},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, kBottom},
    };
    for (const Face& f : faces) {
        if (hiddenFaces & f.bit) continue;
        Vector3 c = f.n * h;
        Vector3 p00 = c - f.u * h - f.w * h, p10 = c + f.u * h - f.w * h;
        Vector3 p11 = c + f.u * h + f.w * h, p01 = c - f.u * h + f.w * h;
        // Seen from outside with u right and w up, p00 p01 p11 p10 runs clockwise,
        // which is the outward winding here (cross(b - a, c - a) = n).
        b.Quad(p00, p01, p11, p10, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    }
    return b.Finish("Box");
}

namespace {
Vector3 Ring(float angle, float radius, float y) { return {std::sin(angle) * radius, y, std::cos(angle) * radius}; }

// Segment i of n around the y axis: its edge angles (radians) and texture u.
struct Sector {
    float a0, a1, u0, u1;
};
Sector SectorOf(int i, int n) {
    return {2 * Mathf::PI * float(i) / float(n), 2 * Mathf::PI * float(i + 1) / float(n), float(i) / float(n),
            float(i + 1) / float(n)};
}
}  // namespace

Mesh MeshBuilder::Cylinder(int segments, unsigned hiddenFaces) {
    segments = std::max(3, segments);
    Builder b;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        const auto [a0, a1, u0, u1] = SectorOf(i, segments);
        Vector3 b0 = Ring(a0, r, -h), b1 = Ring(a1, r, -h), t0 = Ring(a0, r, h), t1 = Ring(a1, r, h);
        b.Quad(b0, b1, t1, t0, {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1});
        Vector2 c0 = {0.5f + std::sin(a0) * 0.5f, 0.5f + std::cos(a0) * 0.5f};
        Vector2 c1 = {0.5f + std::sin(a1) * 0.5f, 0.5f + std::cos(a1) * 0.5f};
        if (!(hiddenFaces & kTop)) b.Tri({0, h, 0}, t0, t1, {0.5f, 0.5f}, c0, c1);
        if (!(hiddenFaces & kBottom)) b.Tri({0, -h, 0}, b1, b0, {0.5f, 0.5f}, c1, c0);
    }
    // Caps are triangle fans, sides quads; all flat.
    return b.Finish("Cylinder");
}

Mesh MeshBuilder::Cone(int segments) {
    segments = std::max(3, segments);
    Builder b;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        const auto [a0, a1, u0, u1] = SectorOf(i, segments);
        Vector3 b0 = Ring(a0, r, -h), b1 = Ring(a1, r, -h);
        b.Tri(b0, b1, {0, h, 0}, {u0, 0}, {u1, 0}, {(u0 + u1) * 0.5f, 1});
        b.Tri({0, -h, 0}, b1, b0, {0.5f, 0.5f}, {u1, 0}, {u0, 0});
    }
    return b.Finish("Cone");
}

namespace {
// Point on a sphere of radius r: latitude index j of `rings` (0 = bottom pole), longitude i.
Vector3 SpherePoint(int i, int j, int segments, int rings, float r, float yOffset) {
    // With 6 rings, j = 0 gives -90 degrees, j = 3 the equator and j = 6 the top pole.
    float lat = -Mathf::PI / 2 + Mathf::PI * float(j) / float(rings);
    float lon = 2 * Mathf::PI * float(i) / float(segments);
    return {std::cos(lat) * std::sin(lon) * r, std::sin(lat) * r + yOffset, std::cos(lat) * std::cos(lon) * r};
}

// Bands of a sphere from ring j0 to j1, the upper half lifted by `lift` and
// the lower half lowered by it (capsule ends).
void SphereBands(Builder& b, int segments, int rings, int j0, int j1, float lift) {
    const float r = 0.5f;
    for (int j = j0; j < j1; ++j) {
        // An even ring count places the equator twice, at -lift for the band below and at +lift
        // for the band above. With 6 rings, band 2 has both edges at -lift and band 3 both at
        // +lift.
        float y0 = (2 * j < rings) ? -lift : lift;
        float y1 = (2 * (j + 1) <= rings) ? -lift : lift;
        // With 5 rings, band 2 straddles the equator, so neither half claims it.
        if (2 * j < rings && 2 * (j + 1) > rings) y0 = y1 = 0;  // odd ring count: no equator split
        for (int i = 0; i < segments; ++i) {
            Vector3 a = SpherePoint(i, j, segments, rings, r, y0);
            Vector3 bb = SpherePoint(i + 1, j, segments, rings, r, y0);
            Vector3 c = SpherePoint(i + 1, j + 1, segments, rings, r, y1);
            Vector3 d = SpherePoint(i, j + 1, segments, rings, r, y1);
            float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
            float v0 = float(j) / float(rings), v1 = float(j + 1) / float(rings);
            if (j == 0)
                b.Tri(a, c, d, {u0, v0}, {u1, v1}, {u0, v1});  // bottom pole: a == bb
            else if (j == rings - 1)
                b.Tri(a, bb, d, {u0, v0}, {u1, v0}, {u0, v1});  // top pole: c == d
            else
                b.Quad(a, bb, c, d, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
        }
    }
}
}  // namespace

Mesh MeshBuilder::Sphere(int segments, int rings) {
    segments = std::max(3, segments);
    // With one ring, both edges of the band would be poles and no face would have area.
    rings = std::max(2, rings);
    Builder b;
    SphereBands(b, segments, rings, 0, rings, 0);
    return b.Finish("Sphere");
}

Mesh MeshBuilder::Capsule(int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings + (rings & 1));  // even: the equator splits the halves
    Builder b;
    const float lift = 0.5f, r = 0.5f;
    SphereBands(b, segments, rings, 0, rings, lift);
    for (int i = 0; i < segments; ++i) {
        const auto [a0, a1, u0, u1] = SectorOf(i, segments);
        b.Quad(Ring(a0, r, -lift), Ring(a1, r, -lift), Ring(a1, r, lift), Ring(a0, r, lift), {u0, 0.25f},
               {u1, 0.25f}, {u1, 0.75f}, {u0, 0.75f});
    }
    return b.Finish("Capsule");
}

Mesh MeshBuilder::Plane(int divisionsX, int divisionsZ) {
    divisionsX = std::max(1, divisionsX);
    divisionsZ = std::max(1, divisionsZ);
    Builder b;
    for (int z = 0; z < divisionsZ; ++z)
        for (int x = 0; x < divisionsX; ++x) {
            float u0 = float(x) / float(divisionsX), u1 = float(x + 1) / float(divisionsX);
            float v0 = float(z) / float(divisionsZ), v1 = float(z + 1) / float(divisionsZ);
            Vector3 a{u0 - 0.5f, 0, v0 - 0.5f}, bb{u1 - 0.5f, 0, v0 - 0.5f};
            Vector3 c{u1 - 0.5f, 0, v1 - 0.5f}, d{u0 - 0.5f, 0, v1 - 0.5f};
            // Going along z before x turns the normal to +y, since z cross x is y.
            b.Quad(a, d, c, bb, {u0, v0}, {u0, v1}, {u1, v1}, {u1, v0});
        }
    return b.Finish("Plane");
}

Mesh MeshBuilder::Quad() {
    Builder b;
    // Up first, then right: +y cross +x is -z, the side this quad faces.
    b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    return b.Finish("Quad");
}

Mesh MeshBuilder::Torus(int segments, int sides, float thickness) {
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    Builder b;
    // R reaches the centre of the tube, so the default thickness of 0.2 gives r = 0.1 and an outer
    // diameter near 1.2. The floor on r keeps a zero thickness from collapsing the tube to a line.
    const float R = 0.5f, r = std::max(0.001f, thickness * 0.5f);
    auto P = [&](int i, int j) {
        float a = 2 * Mathf::PI * float(i) / float(segments);
        float s = 2 * Mathf::PI * float(j) / float(sides);
        float rr = R + r * std::cos(s);
        return Vector3(std::sin(a) * rr, r * std::sin(s), std::cos(a) * rr);
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
            float v0 = float(j) / float(sides), v1 = float(j + 1) / float(sides);
            b.Quad(P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1), {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
        }
    return b.Finish("Torus");
}

}  // namespace up
