// Draws a mesh with one material per sub-mesh. Shadows are not drawn by this
// renderer. `material()` / `materials()` hand out this renderer's own copies
// (made on first call and kept in sharedMaterials from then on), so changing
// them affects this object only; `sharedMaterial()` is the asset itself.
// Instances that differ only in "_Color", "_EmissionColor" or "_Bloom" still
// draw batched with the shared material.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace up {

class MeshFilter;

class MeshRenderer : public Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;                             // null = the MeshFilter's mesh on this object
    std::vector<std::shared_ptr<Material>> sharedMaterials;  // slot i draws sub-mesh i; the last one repeats
    bool castShadows = false;                               // false; no shadows are drawn (kept for content)
    // An opaque ground that the world bend rolls over a horizon (water, a
    // plain): its mesh covers the x-z extent of its box and, as drawn, lies
    // nowhere lower than groundHeight lowered by the bend (world units; the
    // faces of a bent mesh are straight between their corners and sag under
    // the curve: declare a height under that sag). The frame planner then
    // skips renderers wholly hidden behind or under it (BentHorizon).
    bool ground = false;     // false
    float groundHeight = 0;  // 0, world units

    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of slot 0 / of every slot.
    std::shared_ptr<Material> material();
    const std::vector<std::shared_ptr<Material>>& materials();
    // Assigns own materials directly (they count as this renderer's instances).
    void SetMaterials(std::vector<std::shared_ptr<Material>> mats);

    // The mesh drawn this frame: `mesh`, else the MeshFilter's (a skinned
    // renderer gives its skinned mesh, skinned first).
    virtual Mesh* drawnMesh() const;
    // World-space box around the drawn mesh (empty box at the origin without one).
    Bounds bounds() const;

    static void Reflect(Reflector<MeshRenderer>& r);

    int renderListSlot_ = -1;  // RenderList bookkeeping

private:
    bool IsOwn(const std::shared_ptr<Material>& m) const;
    std::vector<std::weak_ptr<Material>> own_;  // instances this renderer made or was given
    mutable Ref<MeshFilter> filter_;
    mutable bool filterLooked_ = false;
};

}  // namespace up
