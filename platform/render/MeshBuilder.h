// Procedural low-poly primitives, centred on the origin, faces wound so that
// cross(b - a, c - a) points outward (the renderer culls the other side).
// Every face has its own vertices, so each one is lit flat.
//   Box        size 1 along each axis
//   Cylinder   diameter 1, height 1 along y
//   Cone       base diameter 1 at y = -0.5, tip at y = +0.5
//   Sphere     diameter 1
//   Capsule    diameter 1, total height 2 along y
//   Plane      1 x 1 in the xz plane, facing +y
//   Quad       1 x 1 in the xy plane, facing -z (toward a camera looking +z)
//   Torus      ring of centre-line diameter 1 in the xz plane; `thickness` is the tube diameter
#pragma once

#include "platform/render/Mesh.h"

namespace up {

class MeshBuilder {
public:
    // Faces of a Box, as bits of `hiddenFaces` (of a Cylinder: its caps, kTop
    // and kBottom): faces that can never be seen (a band's rims tight around a
    // tower, a base under water) need not be built, since every triangle costs
    // vertex and setup work when drawn.
    enum BoxFace : unsigned { kFront = 1, kBack = 2, kRight = 4, kLeft = 8, kTop = 16, kBottom = 32 };
    static Mesh Box(unsigned hiddenFaces = 0);
    static Mesh Cylinder(int segments = 12, unsigned hiddenFaces = 0);
    static Mesh Cone(int segments = 12);
    static Mesh Sphere(int segments = 10, int rings = 6);
    static Mesh Capsule(int segments = 10, int rings = 6);
    static Mesh Plane(int divisionsX = 1, int divisionsZ = 1);
    static Mesh Quad();
    static Mesh Torus(int segments = 16, int sides = 6, float thickness = 0.2f);
};

}  // namespace up
