#include "game/world/Water.h"

#include <algorithm>

#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace up {

void Water::Reflect(Reflector<Water>& r) {
    r.Field("waterMats", &Water::waterMats);
    r.Field("belowMat", &Water::belowMat);
    r.Field("baseYPos", &Water::baseYPos);
    r.Field("belowYPosOffset", &Water::belowYPosOffset);
    r.Field("zStartPos", &Water::zStartPos);
    r.Field("waterWidth", &Water::waterWidth);
    r.Field("waterParent", &Water::waterParent);
    r.Field("mfWater", &Water::mfWater);
    r.Field("mrWater", &Water::mrWater);
    r.Field("mfBelow", &Water::mfBelow);
    r.Field("mrBelow", &Water::mrBelow);
}

void Water::Awake() { instance = Ref<Water>(this); }

void Water::GenerateWater(float segmentLength, int segmentCount, int waterIndex) {
    segmentLength_ = segmentLength;
    segmentCount_ = segmentCount;
    if (waterIndex < 0 || size_t(waterIndex) >= waterMats.size()) {
        Log::ErrorOnce("water-index", "Water: no surface material for environment " + std::to_string(waterIndex));
        waterMat_ = waterMats.empty() ? nullptr : waterMats.front();
    } else {
        waterMat_ = waterMats[size_t(waterIndex)];
    }
    GenerateMesh(baseYPos, mrWater.Get(), mfWater.Get(), waterMat_);
    GenerateMesh(baseYPos - belowYPosOffset, mrBelow.Get(), mfBelow.Get(), belowMat);
    // The surface is the ground that hides what the bend lowers beyond its
    // horizon (the frame planner skips coins and buildings there). Its rows
    // run straight between the bent heights at their ends, so between them it
    // lies below the curve the shaders bend by; the declared height is under
    // that sag, and a unit more for the flight, when the strips follow the
    // rider and the bend is taken from it.
    if (MeshRenderer* r = mrWater.Get()) {
        r->ground = true;
        r->groundHeight = baseYPos * 2 - RowSag() - 1.0f;
    }
}

float Water::RowSag() const {
    if (!Manager::instance) return 0;
    float sag = 0;
    for (int i = 0; i < segmentCount_; ++i) {
        float z0 = zStartPos + segmentLength_ * float(i), z1 = z0 + segmentLength_;
        const Manager& m = *Manager::instance;
        sag = std::max(sag, (m.Bend(z0) + m.Bend(z1)) * 0.5f - m.Bend((z0 + z1) * 0.5f));
    }
    return sag;
}

void Water::GenerateMesh(float yOffset, MeshRenderer* renderer, MeshFilter* holder,
                         const std::shared_ptr<Material>& material) {
    if (!holder || segmentCount_ < 1) return;
    const int zSize = segmentCount_, xSize = 1;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    // One more row of vertices than segments, so neighbouring quads share a row: 3 segments give 4
    // rows of 2 vertices.
    for (int i = 0; i <= zSize; ++i) {
        for (int j = 0; j <= xSize; ++j) {
            float z = zStartPos + segmentLength_ * float(i);
            float x = -waterWidth / 2 + waterWidth * float(j);
            float bend = Manager::instance ? Manager::instance->Bend(z) : 0.0f;
            vertices.push_back({x, baseYPos - bend + yOffset, z});
            uvs.push_back({float(j), float(i)});  // one texture length per segment along the road
        }
    }
    std::vector<uint32_t> triangles;
    for (int r = 0; r < zSize; ++r) {
        for (int c = 0; c < xSize; ++c) {
            uint32_t b = uint32_t(r * (xSize + 1) + c);
            uint32_t row = uint32_t(xSize + 1);
            // For r = 1, b is 2 and the triangles are 2, 4, 3 and 3, 4, 5. Both wind the same way,
            // which keeps the recalculated normals on one side.
            triangles.insert(triangles.end(), {b, b + row, b + 1, b + 1, b + row, b + row + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Water strip";
    mesh->Clear();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetUVs(std::move(uvs));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    holder->mesh = mesh;
    if (renderer && material) renderer->SetSharedMaterial(material);
}

void Water::Update() {
    if (!waterMat_ || segmentLength_ <= 0) return;
    // 1.
    const Vector2 o = waterMat_->GetTextureOffset("_SurfaceNoise");
    Vector2 next = o;
    // 2. The noise streams at half the road's speed, in segment lengths.
    if (World::instance && World::instance->isMoving && Speed::instance)
        next.y = o.y + Time::deltaTime * Speed::instance->actualSpeed / segmentLength_ * 0.5f;
    // 3. In flight the water goes along with the rider, so the noise runs at
    // the rider's forward speed instead and the strips stay under it.
    Rigidbody* hip = FlyingHip();
    if (hip) next.y = o.y + Time::deltaTime * hip->velocity().z / segmentLength_ * 0.5f;
    if (next != o) waterMat_->SetTextureOffset("_SurfaceNoise", next);
    if (hip && waterParent) waterParent->transform().SetPosition({0, 0, hip->transform().position().z});
}

Rigidbody* Water::FlyingHip() const {
    Movement* m = Movement::instance.Get();
    if (!m || !m->isFlying) return nullptr;
    Vehicle* v = m->currentVehicle.Get();
    Ragdoll* r = v ? v->ragdoll.Get() : nullptr;
    return r ? r->GetHip() : nullptr;
}

}  // namespace up
