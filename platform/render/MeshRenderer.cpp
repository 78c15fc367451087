/*
 * Keeps each renderer in a shared list for its lifetime and works out what it draws: its own mesh,
 * else the one from a MeshFilter. Materials stay shared until material() or materials() swaps in
 * copies, which own_ remembers so that later calls return the same instances.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderList.h"

namespace up {

void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
    r.Field("mesh", &MeshRenderer::mesh);
    r.Field("materials", &MeshRenderer::sharedMaterials);
    r.Field("castShadows", &MeshRenderer::castShadows);
}

MeshRenderer::MeshRenderer() { RenderList<MeshRenderer>::Add(this, renderListSlot_); }
MeshRenderer::~MeshRenderer() { RenderList<MeshRenderer>::Remove(renderListSlot_); }

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return sharedMaterials.empty() ? none : sharedMaterials[0];
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

// An expired entry locks to null and would match a null `m`, so callers deal with null first.
bool MeshRenderer::IsOwn(const std::shared_ptr<Material>& m) const {
    for (auto& w : own_)
        if (w.lock() == m) return true;
    return false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    // A reference to the slot, so the copy made below replaces the shared material in the list.
    auto& m = sharedMaterials[0];
    if (!m) m = std::make_shared<Material>();
    if (!IsOwn(m)) {
        m = std::make_shared<Material>(*m);
        own_.push_back(m);
    }
    return m;
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (auto& m : sharedMaterials) {
        if (!m) m = std::make_shared<Material>();
        if (!IsOwn(m)) {
            m = std::make_shared<Material>(*m);
            own_.push_back(m);
        }
    }
    return sharedMaterials;
}

// Materials passed in count as this renderer's own, so materials() returns them uncopied. Null
// entries stay null until material() or materials() fills them.
void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> mats) {
    sharedMaterials = std::move(mats);
    for (auto& m : sharedMaterials)
        if (m && !IsOwn(m)) own_.push_back(m);
}

Mesh* MeshRenderer::drawnMesh() const {
    if (mesh) return mesh.get();
    if (!filterLooked_) {
        filter_ = GetComponent<MeshFilter>();
        filterLooked_ = true;
    }
    MeshFilter* f = filter_.Get();
    if (!f) {
        // Added after the first look (built in code): look again, cheaply.
        f = GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    Mesh* m = drawnMesh();
    // With nothing to draw, the result is a zero-size box at the object's position.
    if (!m) return {transform().position(), Vector3(0)};
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace up
