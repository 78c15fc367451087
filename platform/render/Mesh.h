// Triangle geometry with per-vertex normals, texture coordinates and colours,
// split into sub-meshes (one per material slot of a renderer). "mesh:Name" in
// content loads the model content/models/<Name>.json (see Model).
// The flat-shaded look comes from split vertices: builders give every face
// its own vertices, so RecalculateNormals yields one normal per face.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/GpuHandle.h"

namespace up {

// Axis-aligned box, centre and half extents.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The box around this box transformed by `m`.
    Bounds Transformed(const Matrix4& m) const;
    void Encapsulate(const Vector3& p);
};

class Mesh {
public:
    static constexpr const char* kAssetKind = "mesh";
    static std::shared_ptr<Mesh> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);

    Mesh() = default;
    ~Mesh();
    // Copies geometry only (the copy uploads on its own).
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);

    std::string name;

    // Geometry made when first needed: `build` fills this mesh the first time
    // anything reads or changes it (a model is checked when content loads and
    // built when first drawn, so the models never shown hold no geometry).
    // Main thread, like every mesh read after content has loaded.
    void SetDeferred(std::function<void(Mesh&)> build);
    bool isDeferred() const { return bool(deferred_); }

    // Removes all geometry.
    void Clear();
    // Setting vertices resizes normals, uvs and colours to match (new entries:
    // up, (0,0), white) unless they already have the same count.
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    // Indices into the vertex list, three per triangle, for one sub-mesh; the
    // sub-mesh count grows to fit. Out-of-range indices are a programmer error.
    void SetTriangles(std::vector<uint32_t> tris, int submesh = 0);
    void SetSubMeshCount(int count);

    const std::vector<Vector3>& vertices() const { return Realize(), vertices_; }
    const std::vector<Vector3>& normals() const { return Realize(), normals_; }
    const std::vector<Vector2>& uv() const { return Realize(), uv_; }
    const std::vector<Color>& colors() const { return Realize(), colors_; }
    const std::vector<uint32_t>& triangles(int submesh = 0) const;
    int subMeshCount() const { return Realize(), int(submeshes_.size()); }
    int vertexCount() const { return Realize(), int(vertices_.size()); }
    int triangleCount() const;  // over all sub-meshes

    // Area-weighted face normals averaged over the triangles that share a
    // vertex; with split vertices every face stays flat.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return Realize(), bounds_; }

    // Room for this many vertices, and indices per sub-mesh, so that building
    // a mesh of known size by Append leaves no spare capacity behind.
    void Reserve(size_t vertexCount, const std::vector<size_t>& indicesPerSubMesh);
    // Appends another mesh's geometry under `m` (normals by its rotation),
    // with every vertex colour multiplied by `tint`, into sub-mesh `submesh`.
    void Append(const Mesh& other, const Matrix4& m, const Color& tint, int submesh);

    // Bumped by every change; the renderer re-uploads when it moves.
    uint64_t version() const { return Realize(), version_; }

    // Location of each sub-mesh inside the uploaded index buffer (renderer use).
    struct SubMeshRange {
        uint32_t first = 0, count = 0;
    };
    std::vector<SubMeshRange> SubMeshRanges() const;

    GpuHandle gpu;  // renderer-owned GL objects

private:
    // Runs the deferred build, if one is waiting.
    void Realize() const {
        if (deferred_) RunDeferred();
    }
    void RunDeferred() const;

    mutable std::function<void(Mesh&)> deferred_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> submeshes_{1};
    Bounds bounds_;
    uint64_t version_ = 1;
};

}  // namespace up
