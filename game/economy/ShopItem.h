// One tile of the skin shop: a skin (material) with its live preview, drawn by
// the tile's own camera into a render texture that the tile shows. A tile is
// locked or owned; an owned tile's preview shows and a press selects it.
#pragma once

#include <memory>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Camera;
class Material;
class RawImage;
class RenderTexture;
class SkinnedMeshRenderer;

class ShopItem : public Component {
public:
    // Designer data.
    std::shared_ptr<Material> material;  // the skin; the very object the preview, rider and vehicle wear
    Vector2 offsetSpeed{0, 0};           // main-texture scroll, texture units per second; (0, 0) = still
    Ref<GameObject> selectionRing;       // shown on the selected or highlighted tile
    Ref<GameObject> lockedOverlay;       // shown while locked
    Ref<GameObject> enablingParent;      // the preview (model and camera); shown only when owned
    Ref<SkinnedMeshRenderer> mr;         // the preview model's body
    Ref<Camera> cam;                     // renders the preview into the tile's texture
    Ref<RawImage> rawImage;              // the tile's picture

    // State.
    bool isUnlocked = false;
    int index = 0;                         // position in Shop.shopItems
    bool isBeingPreviewedInChest = false;  // a chest shows this skin: it scrolls although locked

    // Wires the preview to `tex`, places it in its row and reads ownership.
    void Setup(bool selected, std::shared_ptr<RenderTexture> tex, int index);
    // Bound to the tile: an owned tile is selected; a locked one ignores it.
    void ButtonPress();
    // Owns the skin (saved at once) and selects it when asked; nothing if owned.
    void Unlock(bool select);
    void SetAsUnlocked();
    // Saves the selection and dresses the rider, the vehicle and the shop's body.
    void Select();
    // Moves the ring here without selecting (the random-unlock highlight).
    void ShortSelect();
    // Scrolls the skin by offsetSpeed x the frame time while owned or previewed.
    void UpdateMaterialScrolling();
    // The preview model builds its body at its first activation: its texture
    // coordinates are projected then (once).
    void PreparePreview();

    static void Reflect(Reflector<ShopItem>& r);

private:
    // Local y of row r of the previews: each row of three stands this much lower.
    static constexpr float kPreviewRowStep = -200;
    static constexpr int kTilesPerRow = 3;
    bool previewPrepared_ = false;
};

}  // namespace up
