// What one frame will draw, built on the CPU without GL (FramePlanner) and
// then executed by the GL device. Internal to the renderer; exposed so tests
// and benchmarks can count batches without a context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SkyBand.h"

namespace up {

class Material;
class Mesh;
class RenderTexture;
class Shader;

// Per-instance stream of a mesh batch: 96 bytes, attribute locations 4..9.
struct InstanceData {
    Matrix4 model{1.0f};
    Vector4 color{1.0f};
    Vector4 emission{0.0f};
};

// Vertex of meshes and of lines / particles: 36 bytes, locations 0..3.
struct PackedVertex {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0};
    uint8_t color[4] = {255, 255, 255, 255};
};
static_assert(sizeof(PackedVertex) == 36);

struct DrawBatch {
    enum class Kind { Sky, Mesh, Dynamic } kind = Kind::Mesh;
    const Material* material = nullptr;
    const Shader* shader = nullptr;   // material's shader or the camera's replacement
    Mesh* mesh = nullptr;             // Kind::Mesh
    int submesh = 0;
    uint32_t first = 0;               // Mesh: first instance; Dynamic: first index
    uint32_t count = 0;               // Mesh: instances; Dynamic: indices
    int triangles = 0;                // drawn by this batch in total
    bool forceNoCull = false;         // ribbons and billboards show both sides
    int queue = 2000;                 // material's render queue: opaque batches draw by queue, then near to far
    float sortDistance = 0;           // opaque: distance of the nearest instance's box centre to the camera
    SkyBand band;                     // Sky: the target rows it may change
};

struct CameraPlan {
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;  // null = the window
    int width = 0, height = 0;
    Matrix4 view{1.0f}, projection{1.0f};
    Vector3 position{0};
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color clearColor;
    Color skyTop, skyBottom, fogColor;
    std::vector<DrawBatch> batches;
};

struct FramePlan {
    std::vector<CameraPlan> cameras;
    std::vector<InstanceData> instances;
    std::vector<PackedVertex> dynamicVertices;
    std::vector<uint32_t> dynamicIndices;
    RenderStats stats;
    Vector3 lightDirection{0, -1, 0};  // direction the light travels
    Color lightColor;

    void Clear();
};

}  // namespace up
