// Low-poly models made of primitives, read from content/models/<Name>.json:
//   {"parts": [{"shape": "Box", "position": [0, 0.5, 0], "rotation": [0, 0, 0],
//               "scale": [1, 1, 1], "color": "#FFC94A", "slot": 0}, ...]}
// Optional per part: "segments", "rings" (round shapes; for a Torus: steps around
// the ring and around the tube), "thickness" (Torus),
// "divisions": [x, z] (Plane; more rows let the world bend show on long planes),
// "hide": faces never seen, left out: of a Box "front" (toward -z), "back",
// "right" (toward +x), "left", "top", "bottom"; of a Cylinder "top", "bottom".
// All parts merge into one mesh; the part colour becomes the vertex colour
// and "slot" the sub-mesh, i.e. the material slot of the renderer that draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Enum.h"
#include "platform/core/Types.h"
#include "platform/render/Mesh.h"

namespace up {

UPSHIFT_ENUM(PrimitiveShape, Box, Cylinder, Cone, Sphere, Capsule, Plane, Quad, Torus)

struct ModelPart {
    PrimitiveShape shape = PrimitiveShape::Box;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // euler degrees
    Vector3 scale{1, 1, 1};
    Color color = Color::White();
    int slot = 0;              // 0..15, material slot (sub-mesh)
    int segments = 12;         // 12, sides of round shapes, steps around a Torus (3..64)
    int rings = 6;             // 6, latitude bands of spheres and capsules, tube sides of a Torus (2..32)
    float thickness = 0.2f;    // 0.2, tube diameter of a Torus (0..1)
    int divisionsX = 1;        // 1, Plane quads across (1..256)
    int divisionsZ = 1;        // 1, Plane quads along z (1..256)
    unsigned hiddenFaces = 0;  // 0, Box faces or Cylinder caps left out (MeshBuilder::BoxFace bits)
};

class Model {
public:
    // Reads the part list; false with a one-line `error` naming `file`, the
    // part index and the field on the first problem.
    static bool Parse(const nlohmann::json& j, const std::string& file, std::vector<ModelPart>& parts,
                      std::string& error);
    // Merges the parts into one mesh with one sub-mesh per slot up to the highest used.
    static std::shared_ptr<Mesh> Build(const std::vector<ModelPart>& parts, const std::string& name);
    // The same, into an existing mesh (its geometry replaced, its name kept).
    static void BuildInto(const std::vector<ModelPart>& parts, Mesh& into);
    // Mesh of one primitive, as a part of that shape with default settings.
    static Mesh Primitive(const ModelPart& part);
    // The "mesh:Name" loader: built-in primitives by shape name ("Box", "Sphere", ...)
    // unless content/models/<name>.json exists. A model file is read and
    // checked here; its mesh is built when first used (Mesh::SetDeferred).
    static std::shared_ptr<Mesh> LoadMesh(const std::string& contentDir, const std::string& name, std::string& error);
};

}  // namespace up
