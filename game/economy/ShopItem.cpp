/*
 * Runs one skin tile: its preview, its ownership and its selection. Setup puts the tile in the
 * locked state, then restores ownership from the store and selects the tile if asked. Unlock and
 * Setup share SetAsUnlocked for the visible change, but only Unlock saves it. Select passes the
 * one shared material to the rider, the vehicle and the shop's body, so the scrolling done by
 * UpdateMaterialScrolling shows on all of them.
 */
#include "game/economy/ShopItem.h"

#include <cmath>
#include <string>

#include "game/economy/Shop.h"
#include "game/flow/Haptics.h"
#include "game/flow/SaveKeys.h"
#include "game/player/ApplyUV.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RawImage.h"

namespace up {

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Ownership is stored by position in the shop, so reordering the skins would hand a saved
// ownership to a different skin.
std::string OwnedKey(int index) { return SaveKeys::kShopItemPrefix + std::to_string(index); }
}  // namespace

void ShopItem::Reflect(Reflector<ShopItem>& r) {
    r.Field("material", &ShopItem::material);
    r.Field("offsetSpeed", &ShopItem::offsetSpeed);
    r.Field("selectionRing", &ShopItem::selectionRing);
    r.Field("lockedOverlay", &ShopItem::lockedOverlay);
    r.Field("enablingParent", &ShopItem::enablingParent);
    r.Field("mr", &ShopItem::mr);
    r.Field("cam", &ShopItem::cam);
    r.Field("rawImage", &ShopItem::rawImage);
    r.Method("ButtonPress", &ShopItem::ButtonPress);
}

void ShopItem::Setup(bool selected, std::shared_ptr<RenderTexture> tex, int i) {
    index = i;
    // 1. The preview wears the skin itself, so its scrolling shows live.
    if (mr && material) mr->SetSharedMaterial(material);
    if (cam) cam->targetTexture = tex;
    if (rawImage) rawImage->texture = tex;
    // 2.
    SetActive(enablingParent, false);
    SetActive(lockedOverlay, true);
    // 3. Each row of three previews stands lower than the row before.
    if (enablingParent) {
        Transform& t = enablingParent->transform();
        Vector3 p = t.localPosition();
        // Tiles 0 to 2 stay at y 0. Tile 4 gives floor(1.33) = 1, so -200, and tile 7 gives -400.
        // x is reset to 0 and z is kept.
        t.SetLocalPosition({0, std::floor(float(index) / kTilesPerRow) * kPreviewRowStep, p.z});
    }
    // 4. (Again by PreparePreview once the model exists.)
    if (mr) ApplyUV::GenerateUV(mr.Get());
    // 5. The first skin is owned without a key.
    KeyValueStore* store = Platform::store;
    // Without a store only the first skin counts as owned.
    if (index == 0 || (store && store->GetInt(OwnedKey(index), 0) == 1)) SetAsUnlocked();
    // 6.
    if (selected) Select();
}

void ShopItem::ButtonPress() {
    if (!isUnlocked) return;
    Select();
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::MediumImpact);
}

void ShopItem::Unlock(bool select) {
    // A repeated unlock ends here, so it neither selects the skin nor saves and vibrates again.
    if (isUnlocked) return;
    SetAsUnlocked();
    if (select) Select();
    if (Platform::store) Platform::store->SetInt(OwnedKey(index), 1);
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
}

void ShopItem::SetAsUnlocked() {
    isUnlocked = true;
    SetActive(lockedOverlay, false);
    SetActive(enablingParent, true);
    // Must follow the activation above, as the model has no mesh to project onto before it.
    PreparePreview();
}

void ShopItem::PreparePreview() {
    // While the mesh is missing the flag stays false, so a later call can still do the projection.
    if (previewPrepared_ || !mr || !mr->sharedMesh) return;
    ApplyUV::GenerateUV(mr.Get());
    previewPrepared_ = true;
}

// Does not check ownership itself: ButtonPress tests it first, while Setup relies on its caller's
// choice.
void ShopItem::Select() {
    if (Platform::store) Platform::store->SetInt(SaveKeys::kSelectedColor, index);
    Shop* shop = Shop::instance.Get();
    if (shop) shop->selectedColorIndex = index;
    if (Movement* m = Movement::instance.Get()) {
        m->selectedMaterial = material;
        if (m->currentVehicle) m->currentVehicle->SetMaterial(material);
    }
    if (shop) {
        shop->UpdateHumanMaterial(material);
        shop->DeselectAll();
    }
    // Comes after DeselectAll, so that this tile's ring is the one left showing.
    SetActive(selectionRing, true);
}

void ShopItem::ShortSelect() {
    if (Shop::instance) Shop::instance->DeselectAll();
    SetActive(selectionRing, true);
}

void ShopItem::UpdateMaterialScrolling() {
    if (!(isUnlocked || isBeingPreviewedInChest) || !material) return;
    // A still skin keeps its offset, and its material is not written each frame.
    if (offsetSpeed.x == 0 && offsetSpeed.y == 0) return;
    // Kept within 0..1: the texture repeats, and a small offset keeps its precision.
    Vector2 o = material->mainTextureOffset() + offsetSpeed * float(Time::deltaTime);
    // Subtracting the floor wraps both ways: 1.03 becomes 0.03, and with a negative speed -0.02
    // becomes 0.98.
    material->SetMainTextureOffset({o.x - std::floor(o.x), o.y - std::floor(o.y)});
}

}  // namespace up
