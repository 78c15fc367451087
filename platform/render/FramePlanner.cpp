#include "platform/render/FramePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/BentHorizon.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/WorldBend.h"

namespace up {

// Clearing keeps the vectors' capacity, so a plan reused from frame to frame soon stops
// allocating. The light fields are left alone because Build sets them on both of its paths.
void FramePlan::Clear() {
    cameras.clear();
    instances.clear();
    dynamicVertices.clear();
    dynamicIndices.clear();
    stats = {};
}

// Built on first use and kept until the program ends, so batches can point at it without owning
// it.
const Material& FramePlanner::DefaultMaterial() {
    static Material m = [] {
        Material x(Shader::Find("Lit"));
        x.name = "Default";
        return x;
    }();
    return m;
}

// Blends and leaves depth unwritten, so a see-through line does not hide what is drawn behind it
// later.
const Material& FramePlanner::DefaultLineMaterial() {
    static Material m = [] {
        Material x(Shader::Find("Line"));
        x.name = "DefaultLine";
        x.blend = BlendMode::Alpha;
        x.zWrite = false;
        return x;
    }();
    return m;
}

// Additive blending sums colours, so overlapping particles, which are not sorted within their
// system, look the same in any order.
const Material& FramePlanner::DefaultParticleMaterial() {
    static Material m = [] {
        Material x(Shader::Find("Particles"));
        x.name = "DefaultParticles";
        x.blend = BlendMode::Additive;
        x.zWrite = false;
        return x;
    }();
    return m;
}

namespace {

// Six planes taken from the view-projection matrix, with normals pointing inwards. They are not
// normalized, which is enough here since just the sign of a distance is used.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // glm stores columns first, so a row takes one element from each column. Row 3 plus or
        // minus another row expresses the clip rule -w <= x <= w, and likewise for y and z.
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            // Distance of the box corner farthest along the normal; if even that is negative, the
            // whole box is outside. A box near a frustum corner can pass while out of view, which
            // costs a draw but loses nothing visible.
            float d = glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents);
            if (d < 0) return false;
        }
        return true;
    }
};

enum class EntryKind { Mesh, Line, Particles };

struct Entry {
    EntryKind kind = EntryKind::Mesh;
    int queue = 2000;
    bool transparent = false;
    float distance = 0;      // to the object's pivot: back-to-front order of transparent things
    // To the centre of its box: front-to-back order of opaque batches. Not
    // the box's nearest point: the road's segment under the camera and a
    // building beside it come close to the camera, but the road covers the
    // buildings' feet, not they the road.
    float centreDistance = 0;
    const Shader* shader = nullptr;
    uint64_t materialKey = 0;
    const Material* material = nullptr;
    Mesh* mesh = nullptr;
    int submesh = 0;
    const Component* source = nullptr;  // line or particle system
    InstanceData instance;
};

// Layers outside 0..31 pass for any mask, and testing them first also avoids an undefined shift.
// Mask 5 lets layers 0 and 2 through.
bool InMask(int mask, int layer) { return layer < 0 || layer > 31 || ((uint32_t(mask) >> uint32_t(layer)) & 1u); }

// The render lists are not kept per scene, so the scene has to be compared here. Lights and
// cameras are checked with mask -1, which lets any layer pass.
bool Visible(const Component& c, Scene& scene, int mask) {
    return &c.gameObject().scene() == &scene && !c.IsMarkedForDestroy() && c.isActiveAndEnabled() &&
           InMask(mask, c.gameObject().layer);
}

void PackColor(const Color& c, uint8_t out[4]) {
    // Adding 0.5 rounds to nearest, so 0.5 becomes 128; the clamp comes first because values
    // outside 0..1 would not fit a byte.
    auto b = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    out[0] = b(c.r);
    out[1] = b(c.g);
    out[2] = b(c.b);
    out[3] = b(c.a);
}

// Corners must run around the quad, since the triangles are 0-1-2 and 0-2-3. Indices count from
// the start of the frame's shared vertex array, hence the base.
void PushQuad(FramePlan& plan, const Vector3 p[4], const Vector2 uv[4], const Color& c, const Vector3& normal) {
    uint32_t base = uint32_t(plan.dynamicVertices.size());
    for (int i = 0; i < 4; ++i) {
        PackedVertex v;
        v.position = p[i];
        v.normal = normal;
        v.uv = uv[i];
        PackColor(c, v.color);
        plan.dynamicVertices.push_back(v);
    }
    plan.dynamicIndices.insert(plan.dynamicIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Builds a ribbon with two vertices per point and returns the number of indices added, 0 for fewer
// than two points: 3 points give 6 vertices and 12 indices. It depends on the camera position, so
// it is rebuilt for each camera.
uint32_t BuildLine(const LineRenderer& lr, const Vector3& camPos, FramePlan& plan) {
    const auto& src = lr.positions();
    size_t n = src.size();
    if (n < 2) return 0;
    std::vector<Vector3> pts(n);
    const Matrix4& m = lr.transform().localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) pts[i] = lr.useWorldSpace ? src[i] : Vector3(m * Vector4(src[i], 1));
    std::vector<float> along(n, 0);
    // Running length up to each point, so width, colour and u follow real distance even when
    // points are unevenly spaced.
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    float total = along.back();
    uint32_t firstIndex = uint32_t(plan.dynamicIndices.size());
    uint32_t base = uint32_t(plan.dynamicVertices.size());
    for (size_t i = 0; i < n; ++i) {
        // The direction spans both neighbours, which smooths corners; an end point stands in for
        // its missing neighbour.
        Vector3 t = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        if (glm::length(t) < 1e-6f) t = Vector3(0, 0, 1);
        t = glm::normalize(t);
        Vector3 side;
        if (lr.alignment == LineAlignment::Flat) {
            side = glm::cross(Vector3(0, 1, 0), t);
        } else {
            // Perpendicular to both the line and the direction to the camera, so the ribbon turns
            // its face to the viewer.
            side = glm::cross(t, camPos - pts[i]);
        }
        // The cross product vanishes for a vertical flat line or one pointing straight at the
        // camera; a fixed side avoids normalizing zero.
        if (glm::length(side) < 1e-6f) side = Vector3(1, 0, 0);
        side = glm::normalize(side);
        // When all points coincide the length is 0, so the fraction falls back to the point's
        // index.
        float f = total > 0 ? along[i] / total : float(i) / float(n - 1);
        float w = lr.startWidth + (lr.endWidth - lr.startWidth) * f;
        Color c = lr.startColor + (lr.endColor + lr.startColor * -1.0f) * f;
        for (int s = 0; s < 2; ++s) {
            PackedVertex v;
            v.position = pts[i] + side * (w * 0.5f * (s ? 1.0f : -1.0f));
            v.normal = Vector3(0, 1, 0);
            v.uv = Vector2(f, float(s));
            PackColor(c, v.color);
            plan.dynamicVertices.push_back(v);
        }
    }
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        // Each point owns two vertices, so segment 1 starts at base + 2 and joins vertices 2 and 3
        // to 4 and 5.
        uint32_t a = base + i * 2;
        plan.dynamicIndices.insert(plan.dynamicIndices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    return uint32_t(plan.dynamicIndices.size()) - firstIndex;
}

// Appends one quad per particle of visible size and returns the number of indices added. The
// particle count in the stats rises per camera, so a system drawn by two cameras counts twice.
uint32_t BuildParticles(const ParticleSystem& ps, const Camera& cam, FramePlan& plan) {
    uint32_t firstIndex = uint32_t(plan.dynamicIndices.size());
    const Matrix4& m = ps.transform().localToWorldMatrix();
    bool local = ps.simulationSpace == ParticleSpace::Local;
    Vector3 camPos = cam.transform().position();
    Vector3 camRight = cam.transform().right(), camUp = cam.transform().up();
    // Columns 0 and 2 are the system's x and z axes; normalizing them keeps its scale from
    // changing the size of flat particles.
    Vector3 flatX = glm::normalize(Vector3(m[0])), flatZ = glm::normalize(Vector3(m[2]));
    bool sizeCurve = ps.sizeOverLifetime.KeyCount() > 0;
    static const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const Particle& p : ps.particles()) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float size = p.size * (sizeCurve ? ps.sizeOverLifetime.Evaluate(t) : 1.0f);
        if (size <= 0) continue;
        Color c = p.color * ps.colorOverLifetime.Evaluate(t);
        // Fades over the last 30 percent of life: at t 0.85 the alpha is halved.
        if (ps.fadeOut && t > 0.7f) c.a *= (1 - t) / 0.3f;
        Vector3 pos = local ? Vector3(m * Vector4(p.position, 1)) : p.position;
        Vector3 corners[4];
        float h = size * 0.5f;
        if (ps.renderMode == ParticleRenderMode::Stretched) {
            // With w 0 the matrix turns and scales the velocity but does not add the system's
            // position.
            Vector3 vel = local ? Vector3(m * Vector4(p.velocity, 0)) : p.velocity;
            Vector3 toCam = camPos - pos;
            // Removes the part of the velocity that points to the camera, leaving the direction
            // the streak shows on screen. The floor covers a particle right at the camera.
            Vector3 axis = vel - toCam * (glm::dot(vel, toCam) / std::max(glm::dot(toCam, toCam), 1e-6f));
            float speed = glm::length(vel);
            if (glm::length(axis) < 1e-5f) axis = camUp;
            axis = glm::normalize(axis);
            Vector3 side = glm::cross(axis, toCam);
            side = glm::length(side) > 1e-6f ? glm::normalize(side) * h : camRight * h;
            // The streak trails behind the particle's position: size 0.2, speed 10 and scale 0.05
            // make it 0.7 long.
            float len = size + speed * ps.velocityScale;
            Vector3 head = pos, tail = pos - axis * len;
            corners[0] = tail - side;
            corners[1] = head - side;
            corners[2] = head + side;
            corners[3] = tail + side;
        } else {
            Vector3 rx = ps.renderMode == ParticleRenderMode::Flat ? flatX : camRight;
            Vector3 ry = ps.renderMode == ParticleRenderMode::Flat ? flatZ : camUp;
            float a = glm::radians(p.rotation), cs = std::cos(a), sn = std::sin(a);
            // Both axes turn together in the quad's plane, so it stays square: at 90 degrees r
            // points along ry and u along -rx.
            Vector3 r = (rx * cs + ry * sn) * h, u = (ry * cs - rx * sn) * h;
            corners[0] = pos - r - u;
            corners[1] = pos - r + u;
            corners[2] = pos + r + u;
            corners[3] = pos + r - u;
        }
        PushQuad(plan, corners, uvs, c, Vector3(0, 1, 0));
        plan.stats.particles++;
    }
    return uint32_t(plan.dynamicIndices.size()) - firstIndex;
}

// Looks in the material first, then at its shader's default, and ends at white when neither has
// the property.
Color MaterialColor(const Material& m, const char* name) {
    int id = Shader::PropertyToID(name);
    if (m.Find(id)) return m.GetColor(id);
    if (m.shader())
        if (const Shader::Default* d = m.shader()->FindDefault(id)) return {d->value.x, d->value.y, d->value.z, d->value.w};
    return Color::White();
}

float MaterialFloat(const Material& m, const char* name) {
    int id = Shader::PropertyToID(name);
    if (m.Find(id)) return m.GetFloat(id);
    if (m.shader())
        if (const Shader::Default* d = m.shader()->FindDefault(id)) return d->value.x;
    return 0;
}

// A camera drawn into its depth texture instead of its own target: opaque
// meshes only, every one with the depth shader, cleared to the far plane.
struct DepthPass {
    RenderTexture* target = nullptr;
    const Shader* shader = nullptr;
};

// 1. The camera's matrices, target and clear; the sky's colours when it
// clears to the skybox, which also colour the fog.
CameraPlan SetUpCamera(Camera& cam, const Material*& sky, const DepthPass* depthPass) {
    CameraPlan cp;
    cp.camera = &cam;
    cp.target = depthPass ? depthPass->target : cam.targetTexture.get();
    cp.width = depthPass ? depthPass->target->width() : cam.pixelWidth();
    cp.height = depthPass ? depthPass->target->height() : cam.pixelHeight();
    cp.view = cam.worldToCameraMatrix();
    cp.projection = cam.projectionMatrix();
    cp.position = cam.transform().position();
    cp.clear = cam.clearFlags;
    cp.clearColor = cam.backgroundColor;
    sky = cam.clearFlags == CameraClearFlags::Skybox ? RenderSettings::skybox.get() : nullptr;
    if (sky && !sky->shader()) sky = nullptr;
    if (sky) {
        cp.skyTop = MaterialColor(*sky, "_TopColor");
        cp.skyBottom = MaterialColor(*sky, "_BottomColor");
        cp.clearColor = cp.skyBottom;
    } else {
        cp.skyTop = cp.skyBottom = cam.backgroundColor;
        if (cp.clear == CameraClearFlags::Skybox) cp.clear = CameraClearFlags::SolidColor;
    }
    cp.fogColor = RenderSettings::fogColorFromSky ? cp.skyBottom : RenderSettings::fogColor;
    if (depthPass) {
        sky = nullptr;
        cp.clear = CameraClearFlags::SolidColor;
        cp.clearColor = Color::White();  // encodes the far plane
    }
    return cp;
}

// An entry of a line or particle system: one draw of geometry built per frame.
Entry DynamicEntry(EntryKind kind, const Material* mat, float distance, const Component* source) {
    Entry e;
    e.kind = kind;
    e.queue = mat->queue();
    e.transparent = mat->transparent();
    e.distance = distance;
    e.shader = mat->shader().get();
    e.materialKey = mat->BatchKey();
    e.material = mat;
    e.source = source;
    return e;
}

// The horizon of the first ground (MeshRenderer::ground) this camera draws:
// visible to it, `drawn` (in view), opaque and depth-writing in every slot,
// and not turned or tilted, so that its box's x-z extent is the ground's
// rectangle. Inactive without one.
template <class Drawn>
BentHorizon GroundHorizon(Scene& scene, const Camera& cam, const Vector3& eye, const WorldBend& bend, Drawn&& drawn) {
    if (!(bend.curvature > 0)) return {};
    for (MeshRenderer* mr : RenderList<MeshRenderer>::All()) {
        if (!mr->ground || !Visible(*mr, scene, cam.cullingMask)) continue;
        Mesh* mesh = mr->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0 || mr->sharedMaterials.empty()) continue;
        bool opaque = true;
        for (const auto& m : mr->sharedMaterials) opaque = opaque && m && !m->transparent() && m->zWrite;
        const Matrix4& model = mr->transform().localToWorldMatrix();
        const bool upright = model[0][1] == 0 && model[0][2] == 0 && model[2][0] == 0 && model[2][1] == 0;
        const Bounds box = mesh->bounds().Transformed(model);
        if (!opaque || !upright || !drawn(bend.Bend(box))) continue;
        const Vector3 lo = box.min(), hi = box.max();
        return BentHorizon::Over(bend, eye, cam.nearClipPlane, mr->groundHeight, {lo.x, lo.z}, {hi.x, hi.z});
    }
    return {};
}

// 2. Everything the camera sees: one entry per submesh of each visible mesh
// renderer (boxes bent as the vertex shader bends them, then culled by the
// frustum, by complete fog and by a ground's horizon), each line and each
// particle system.
std::vector<Entry> GatherEntries(Scene& scene, const Camera& cam, const CameraPlan& cp, const WorldBend& bend,
                                 FramePlan& plan, const DepthPass* depthPass) {
    const Frustum frustum(cp.projection * cp.view);
    const bool fogCull = RenderSettings::cullFullyFogged && RenderSettings::fog && RenderSettings::fogStrength >= 1.0f &&
                         RenderSettings::fogEnd > RenderSettings::fogStart;
    // Nearest point of a box to the camera; beyond the fog's end it draws as fog only.
    auto fullyFogged = [&](const Bounds& b) {
        if (!fogCull) return false;
        Vector3 d = glm::max(glm::abs(cp.position - b.center) - b.extents, Vector3(0));
        return glm::dot(d, d) > RenderSettings::fogEnd * RenderSettings::fogEnd;
    };
    const Shader* replacement = depthPass ? depthPass->shader : cam.replacementShader.get();
    std::vector<Entry> entries;
    entries.reserve(RenderList<MeshRenderer>::All().size());  // most renderers draw one submesh
    const BentHorizon horizon = GroundHorizon(scene, cam, cp.position, bend, [&](const Bounds& b) {
        return frustum.Intersects(b) && !fullyFogged(b);
    });

    for (MeshRenderer* mr : RenderList<MeshRenderer>::All()) {
        if (!Visible(*mr, scene, cam.cullingMask)) continue;
        Mesh* mesh = mr->drawnMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const Matrix4& model = mr->transform().localToWorldMatrix();
        Bounds world = bend.Bend(mesh->bounds().Transformed(model));
        if (!frustum.Intersects(world) || fullyFogged(world) || (!mr->ground && horizon.Hides(world))) {
            plan.stats.culled++;
            continue;
        }
        plan.stats.renderers++;
        float dist = glm::length(Vector3(model[3]) - cp.position);
        float centreDist = glm::length(world.center - cp.position);
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            if (mesh->triangles(s).empty()) continue;
            const Material* mat = nullptr;
            if (!mr->sharedMaterials.empty())
                mat = mr->sharedMaterials[size_t(std::min<int>(s, int(mr->sharedMaterials.size()) - 1))].get();
            if (!mat) mat = &FramePlanner::DefaultMaterial();
            if (depthPass && mat->transparent()) continue;
            Entry e;
            e.queue = mat->queue();
            e.transparent = mat->transparent();
            e.distance = dist;
            e.centreDistance = centreDist;
            e.shader = replacement ? replacement : mat->shader().get();
            e.materialKey = mat->BatchKey();
            e.material = mat;
            e.mesh = mesh;
            e.submesh = s;
            e.instance.model = model;
            e.instance.color = mat->InstanceColor();
            e.instance.emission = mat->InstanceEmission();
            entries.push_back(e);
        }
    }
    if (depthPass) return entries;  // lines and particles stay out of the depth texture
    for (LineRenderer* lr : RenderList<LineRenderer>::All()) {
        if (!Visible(*lr, scene, cam.cullingMask) || lr->positionCount() < 2) continue;
        const Material* mat = lr->material ? lr->material.get() : &FramePlanner::DefaultLineMaterial();
        Vector3 p0 = lr->positions()[0];
        if (!lr->useWorldSpace) p0 = lr->transform().TransformPoint(p0);
        entries.push_back(DynamicEntry(EntryKind::Line, mat, glm::length(p0 - cp.position), lr));
    }
    for (ParticleSystem* ps : RenderList<ParticleSystem>::All()) {
        if (!Visible(*ps, scene, cam.cullingMask) || ps->particleCount() == 0) continue;
        const Material* mat = ps->material ? ps->material.get() : &FramePlanner::DefaultParticleMaterial();
        entries.push_back(DynamicEntry(EntryKind::Particles, mat, glm::length(ps->transform().position() - cp.position), ps));
    }
    return entries;
}

// 3. Opaque by state (fewest switches, most merging); transparent back to
// front. The entries stay put (each holds its instance's 96 bytes); their
// addresses are sorted.
std::vector<const Entry*> SortEntries(const std::vector<Entry>& entries) {
    std::vector<const Entry*> order(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) order[i] = &entries[i];
    std::stable_sort(order.begin(), order.end(), [](const Entry* pa, const Entry* pb) {
        const Entry &a = *pa, &b = *pb;
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.transparent) return a.distance > b.distance;
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.materialKey != b.materialKey) return a.materialKey < b.materialKey;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        return a.distance < b.distance;  // near first inside a batch: hidden pixels fail the depth test early
    });
    return order;
}

// 4. Runs of entries that share a shader, material, mesh and submesh become
// one instanced batch; lines and particles of one material whose geometry is
// contiguous become one dynamic draw. Returns the index of the first
// transparent batch.
size_t BuildBatches(const std::vector<const Entry*>& order, const Camera& cam, CameraPlan& cp, FramePlan& plan) {
    size_t opaqueEnd = SIZE_MAX;  // batches before this index are opaque
    for (const Entry* entry : order) {
        const Entry& e = *entry;
        if (e.transparent && opaqueEnd == SIZE_MAX) opaqueEnd = cp.batches.size();
        DrawBatch* last = cp.batches.empty() ? nullptr : &cp.batches.back();
        if (e.kind == EntryKind::Mesh) {
            int tris = int(e.mesh->triangles(e.submesh).size() / 3);
            bool merge = last && last->kind == DrawBatch::Kind::Mesh && last->shader == e.shader &&
                         last->material->BatchKey() == e.materialKey && last->mesh == e.mesh &&
                         last->submesh == e.submesh;
            if (!merge) {
                DrawBatch b;
                b.kind = DrawBatch::Kind::Mesh;
                b.material = e.material;
                b.shader = e.shader;
                b.mesh = e.mesh;
                b.submesh = e.submesh;
                b.first = uint32_t(plan.instances.size());
                b.queue = e.queue;
                b.sortDistance = e.centreDistance;
                cp.batches.push_back(b);
                last = &cp.batches.back();
            }
            last->sortDistance = std::min(last->sortDistance, e.centreDistance);
            plan.instances.push_back(e.instance);
            last->count++;
            last->triangles += tris;
        } else {
            uint32_t first = uint32_t(plan.dynamicIndices.size());
            uint32_t count = e.kind == EntryKind::Line ? BuildLine(*static_cast<const LineRenderer*>(e.source), cp.position, plan)
                                                       : BuildParticles(*static_cast<const ParticleSystem*>(e.source), cam, plan);
            if (count == 0) continue;
            bool merge = last && last->kind == DrawBatch::Kind::Dynamic && last->shader == e.shader &&
                         last->material->BatchKey() == e.materialKey && last->first + last->count == first;
            if (!merge) {
                DrawBatch b;
                b.kind = DrawBatch::Kind::Dynamic;
                b.material = e.material;
                b.shader = e.shader;
                b.first = first;
                b.forceNoCull = true;
                b.queue = e.queue;
                b.sortDistance = e.distance;
                cp.batches.push_back(b);
                last = &cp.batches.back();
            }
            last->count += count;
            last->triangles += int(count / 3);
        }
    }
    return opaqueEnd == SIZE_MAX ? cp.batches.size() : opaqueEnd;
}

// 5. Opaque batches by queue, and inside a queue near to far, so hidden
// pixels fail the depth test before shading (a later queue holds what lies
// under everything, such as water, that would otherwise sort as near); then
// the sky, at the far plane, fills only what nothing covered; then the
// transparent batches in their back-to-front order. The sub-meshes of one
// set of renderers lie at the same distance; there the later slots go first:
// a model's later slots are the details on its body (window bands around a
// tower), so the body's pixels under them fail the depth test.
void OrderBatches(CameraPlan& cp, size_t opaqueEnd, const Material* sky) {
    std::stable_sort(cp.batches.begin(), cp.batches.begin() + long(opaqueEnd), [](const DrawBatch& a, const DrawBatch& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortDistance != b.sortDistance) return a.sortDistance < b.sortDistance;
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        return a.submesh > b.submesh;
    });
    if (sky) {
        DrawBatch b;
        b.kind = DrawBatch::Kind::Sky;
        b.material = sky;
        b.shader = sky->shader().get();
        b.triangles = 1;
        // The built-in sky is its bottom colour, the camera's clear colour,
        // below "_HorizonOffset": it draws only the rows it changes.
        b.band = b.shader->name == "Sky" ? SkyBand::Of(glm::inverse(cp.projection * cp.view), cp.position,
                                                       MaterialFloat(*sky, "_HorizonOffset"), cp.height)
                                         : SkyBand::Whole(cp.height);
        cp.batches.insert(cp.batches.begin() + long(opaqueEnd), b);
    }
}

// 6. The frame's counters.
void CountStats(const CameraPlan& cp, RenderStats& stats) {
    for (const DrawBatch& b : cp.batches) {
        stats.drawCalls++;
        stats.triangles += b.triangles;
        if (b.kind == DrawBatch::Kind::Mesh) stats.sceneBatches++;
        if (b.kind == DrawBatch::Kind::Dynamic) stats.dynamicDraws++;
    }
    stats.cameras++;
}

void PlanCamera(Scene& scene, Camera& cam, const WorldBend& bend, FramePlan& plan,
                const DepthPass* depthPass = nullptr) {
    const Material* sky = nullptr;
    CameraPlan cp = SetUpCamera(cam, sky, depthPass);
    const std::vector<Entry> entries = GatherEntries(scene, cam, cp, bend, plan, depthPass);
    size_t opaqueEnd = BuildBatches(SortEntries(entries), cam, cp, plan);
    OrderBatches(cp, opaqueEnd, sky);
    CountStats(cp, plan.stats);
    plan.cameras.push_back(std::move(cp));
}

// A camera asking for a depth texture gets one only while something it draws
// samples "_CameraDepthTexture"; the pass goes in front of the camera's own,
// and the texture is freed as soon as nothing reads it.
void PlanDepthTexture(Scene& scene, Camera& cam, const WorldBend& bend, FramePlan& out) {
    static const std::string kDepthTexture = "_CameraDepthTexture";
    bool read = false;
    if (cam.depthTextureMode != DepthTextureMode::None)
        for (const DrawBatch& b : out.cameras.back().batches)
            if (b.shader && b.shader->Samples(kDepthTexture)) read = true;
    if (!read) {
        cam.depthTexture_.reset();
        return;
    }
    static const std::shared_ptr<Shader> depthShader = Shader::Find("Depth");
    int w = cam.pixelWidth(), h = cam.pixelHeight();
    if (!cam.depthTexture_) cam.depthTexture_ = RenderTexture::Create(w, h, 24, "CameraDepthTexture");
    else if (cam.depthTexture_->width() != w || cam.depthTexture_->height() != h) cam.depthTexture_->Resize(w, h);
    Shader::SetGlobalTexture(kDepthTexture, cam.depthTexture_);
    DepthPass pass{cam.depthTexture_.get(), depthShader.get()};
    PlanCamera(scene, cam, bend, out, &pass);
    std::rotate(out.cameras.end() - 2, out.cameras.end() - 1, out.cameras.end());  // depth pass first
}

}  // namespace

void FramePlanner::Build(Scene& scene, FramePlan& out) {
    out.Clear();
    Light* light = nullptr;
    for (Light* l : RenderList<Light>::All())
        if (Visible(*l, scene, -1) && (!light || l->id().index < light->id().index)) light = l;
    if (light) {
        out.lightDirection = glm::normalize(light->transform().forward());
        out.lightColor = light->color * light->intensity;
    } else {
        // From above, behind and a little left of a camera looking down +z.
        out.lightDirection = glm::normalize(Vector3(0.35f, -0.8f, 0.5f));
        out.lightColor = Color(1.0f, 0.97f, 0.92f) * 0.6f;
    }
    std::vector<Camera*> cams;
    for (Camera* c : RenderList<Camera>::All())
        if (Visible(*c, scene, -1)) cams.push_back(c);
    std::sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->creationOrder_ < b->creationOrder_;
    });
    const WorldBend bend = WorldBend::Current();
    for (Camera* c : cams) {
        PlanCamera(scene, *c, bend, out);
        PlanDepthTexture(scene, *c, bend, out);
    }
}

}  // namespace up
