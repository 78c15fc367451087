/*
 * Keeps triangle geometry as parallel per-vertex arrays plus one index list per sub-mesh. Methods
 * that read or edit the geometry first call Realize, so a build handed to SetDeferred runs before
 * its result is needed. SetVertices comes first when filling a mesh by hand, because it sizes the
 * other arrays and the remaining setters assert against its count. Geometry edits raise version_,
 * which tells the renderer that its uploaded copy is stale.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Model.h"

namespace up {

// m[j][i] is column j, row i in glm. A quarter turn about y therefore takes extents (1, 2, 3) to
// (3, 2, 1).
Bounds Bounds::Transformed(const Matrix4& m) const {
    // Arvo's method: the new extents are the absolute matrix times the old ones.
    Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e(0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * extents[j];
    return {c, e};
}

// A default Bounds is a point at the origin, not an empty box, so the origin stays inside: adding
// (2, 0, 0) gives centre (1, 0, 0) and extents (1, 0, 0).
void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& contentDir, const std::string& name, std::string& error) {
    return Model::LoadMesh(contentDir, name, error);
}

Mesh::~Mesh() { gpu.Release(); }

// The comma expression runs the source's waiting build before its first array is copied; the later
// members then copy finished geometry. The GPU handle and version_ start afresh.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices_((o.Realize(), o.vertices_)), normals_(o.normals_), uv_(o.uv_), colors_(o.colors_),
      submeshes_(o.submeshes_), bounds_(o.bounds_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    o.Realize();
    // A build still waiting here would otherwise run on the next read and change the copied
    // geometry.
    deferred_ = nullptr;
    name = o.name;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    submeshes_ = o.submeshes_;
    bounds_ = o.bounds_;
    // Counts on from this mesh's own version instead of taking the source's, so the renderer sees
    // a change.
    ++version_;
    return *this;
}

void Mesh::SetDeferred(std::function<void(Mesh&)> build) {
    Clear();
    deferred_ = std::move(build);
    ++version_;
}

void Mesh::RunDeferred() const {
    // The build calls setters that call Realize themselves, so deferred_ must be empty before it
    // runs or it would recurse without end. The explicit null is needed because a moved-from
    // std::function has an unspecified state.
    std::function<void(Mesh&)> build = std::move(deferred_);
    deferred_ = nullptr;
    // Every mesh is made non-const (make_shared or a member); only its
    // geometry is filled in here.
    build(const_cast<Mesh&>(*this));
}

void Mesh::Clear() {
    deferred_ = nullptr;
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // One empty sub-mesh remains, so index 0 stays valid.
    submeshes_.assign(1, {});
    bounds_ = {};
    ++version_;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    Realize();
    vertices_ = std::move(v);
    // Existing entries survive a resize: going from 4 to 6 vertices keeps four normals and adds
    // two pointing up. Normals aren't recomputed for moved vertices; that takes
    // RecalculateNormals.
    if (normals_.size() != vertices_.size()) normals_.resize(vertices_.size(), Vector3(0, 1, 0));
    if (uv_.size() != vertices_.size()) uv_.resize(vertices_.size(), Vector2(0));
    if (colors_.size() != vertices_.size()) colors_.resize(vertices_.size(), Color::White());
    RecalculateBounds();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    Realize();
    UPSHIFT_ASSERT(n.size() == vertices_.size(), "normal count must match the vertex count");
    normals_ = std::move(n);
    ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    Realize();
    UPSHIFT_ASSERT(uv.size() == vertices_.size(), "uv count must match the vertex count");
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(std::vector<Color> c) {
    Realize();
    UPSHIFT_ASSERT(c.size() == vertices_.size(), "colour count must match the vertex count");
    colors_ = std::move(c);
    ++version_;
}

void Mesh::SetTriangles(std::vector<uint32_t> tris, int submesh) {
    Realize();
    UPSHIFT_ASSERT(submesh >= 0, "negative sub-mesh index");
    UPSHIFT_ASSERT(tris.size() % 3 == 0, "triangle index count must be a multiple of 3");
    // Checked against the current vertex list, so vertices must be set before triangles.
    for (uint32_t i : tris) UPSHIFT_ASSERT(i < vertices_.size(), "triangle index beyond the vertex list");
    // Skipped sub-meshes become empty ones: setting index 2 on a new mesh leaves 0 and 1 without
    // triangles.
    if (submesh >= int(submeshes_.size())) submeshes_.resize(size_t(submesh) + 1);
    submeshes_[size_t(submesh)] = std::move(tris);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    Realize();
    // Shrinking drops the triangles of the removed sub-meshes; a count below 1 becomes 1.
    submeshes_.resize(size_t(std::max(1, count)));
    ++version_;
}

const std::vector<uint32_t>& Mesh::triangles(int submesh) const {
    Realize();
    // Static, so the reference returned for an out-of-range index outlives the call.
    static const std::vector<uint32_t> none;
    if (submesh < 0 || submesh >= int(submeshes_.size())) return none;
    return submeshes_[size_t(submesh)];
}

int Mesh::triangleCount() const {
    Realize();
    size_t n = 0;
    for (auto& s : submeshes_) n += s.size();
    return int(n / 3);
}

void Mesh::RecalculateNormals() {
    Realize();
    std::vector<Vector3> acc(vertices_.size(), Vector3(0));
    for (auto& tris : submeshes_)
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vector3& a = vertices_[tris[t]];
            const Vector3& b = vertices_[tris[t + 1]];
            const Vector3& c = vertices_[tris[t + 2]];
            Vector3 n = glm::cross(b - a, c - a);  // length = twice the area: area weighting
            acc[tris[t]] += n;
            acc[tris[t + 1]] += n;
            acc[tris[t + 2]] += n;
        }
    for (auto& n : acc) {
        float len = glm::length(n);
        // Vertices in no triangle, or whose face normals cancel out, have a sum near zero; they
        // get up instead of a division by zero.
        n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    }
    normals_ = std::move(acc);
    ++version_;
}

// Leaves version_ alone, since the vertex data itself doesn't change.
void Mesh::RecalculateBounds() {
    Realize();
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Reserve(size_t vertexCount, const std::vector<size_t>& indicesPerSubMesh) {
    Realize();
    vertices_.reserve(vertexCount);
    normals_.reserve(vertexCount);
    uv_.reserve(vertexCount);
    colors_.reserve(vertexCount);
    // Only grows the list, so sub-meshes already present are kept.
    if (indicesPerSubMesh.size() > submeshes_.size()) submeshes_.resize(indicesPerSubMesh.size());
    for (size_t s = 0; s < indicesPerSubMesh.size(); ++s) submeshes_[s].reserve(indicesPerSubMesh[s]);
}

void Mesh::Append(const Mesh& o, const Matrix4& m, const Color& tint, int submesh) {
    Realize();
    o.Realize();
    // Taken before any vertex is added: with 8 vertices present, the other mesh's index 2 becomes
    // 10.
    uint32_t base = uint32_t(vertices_.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
    // (1, 1, 0) into (0.5, 1, 0) before normalising.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (int i = 0; i < o.vertexCount(); ++i) {
        vertices_.push_back(Vector3(m * Vector4(o.vertices_[size_t(i)], 1.0f)));
        Vector3 n = nm * o.normals_[size_t(i)];
        float len = glm::length(n);
        normals_.push_back(len > 1e-12f ? n / len : Vector3(0, 1, 0));
        uv_.push_back(o.uv_[size_t(i)]);
        colors_.push_back(o.colors_[size_t(i)] * tint);
    }
    if (submesh >= int(submeshes_.size())) submeshes_.resize(size_t(submesh) + 1);
    auto& dst = submeshes_[size_t(submesh)];
    // A mirroring transform (negative determinant) flips the winding back.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (auto& tris : o.submeshes_)
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            dst.push_back(base + tris[t]);
            dst.push_back(base + tris[t + (mirrored ? 2 : 1)]);
            dst.push_back(base + tris[t + (mirrored ? 1 : 2)]);
        }
    RecalculateBounds();
    ++version_;
}

// Ranges assume the index lists are joined in sub-mesh order: sizes 6, 0 and 3 start at 0, 6 and
// 6.
std::vector<Mesh::SubMeshRange> Mesh::SubMeshRanges() const {
    Realize();
    std::vector<SubMeshRange> out;
    uint32_t first = 0;
    for (auto& s : submeshes_) {
        out.push_back({first, uint32_t(s.size())});
        first += uint32_t(s.size());
    }
    return out;
}

}  // namespace up
