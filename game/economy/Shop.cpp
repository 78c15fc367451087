#include "game/economy/Shop.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/ShopItem.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/ApplyUV.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIButton.h"

namespace up {

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void Shop::Reflect(Reflector<Shop>& r) {
    r.Field("unlockRandomStartCost", &Shop::unlockRandomStartCost);
    r.Field("unlockRandomCostDiff", &Shop::unlockRandomCostDiff);
    r.Field("rvReward", &Shop::rvReward);
    r.Field("smr", &Shop::smr);
    r.Field("shopItems", &Shop::shopItems);
    r.Field("img_RandomOverlay", &Shop::img_RandomOverlay);
    r.Field("img_RVOverlay", &Shop::img_RVOverlay);
    r.Field("but_Random", &Shop::but_Random);
    r.Field("but_Home", &Shop::but_Home);
    r.Field("txt_Cost", &Shop::txt_Cost);
    r.Field("txt_rvReward", &Shop::txt_rvReward);
    r.Field("renderTextures", &Shop::renderTextures);
    r.Field("shopScreen", &Shop::shopScreen);
    r.Field("previews", &Shop::previews);
    r.Method("ShopOpen", &Shop::ShopOpen);
    r.Method("ShopClose", &Shop::ShopClose);
    r.Method("But_UnlockRandom", &Shop::But_UnlockRandom);
    r.Method("But_GetCashForRV", &Shop::But_GetCashForRV);
}

void Shop::Awake() {
    instance = Ref<Shop>(this);
    selectedColorIndex = Platform::store ? Platform::store->GetInt(SaveKeys::kSelectedColor, 0) : 0;
    for (size_t i = 0; i < shopItems.size(); ++i)
        if (shopItems[i]) shopItems[i]->index = int(i);
}

void Shop::Update() {
    SyncViews();
    for (const Ref<ShopItem>& item : shopItems)
        if (item) item->UpdateMaterialScrolling();
    // The riding character draws its own copy of the skin (for its glow):
    // it follows the selected skin's scrolling.
    ShopItem* selected = Item(selectedColorIndex);
    Movement* movement = Movement::instance.Get();
    // A vehicle unlocked in the run builds its rider on enabling: the skin's
    // projection is put on that body once.
    if (movement && movement->currentVehicle && movement->currentVehicle != dressedVehicle_) {
        movement->currentVehicle->UpdateCharacterUVs();
        dressedVehicle_ = movement->currentVehicle;
    }
    if (selected && selected->material && movement && movement->currentVehicle && movement->currentVehicle->smr)
        if (auto worn = movement->currentVehicle->smr->material())
            worn->SetMainTextureOffset(selected->material->mainTextureOffset());
}

void Shop::SyncViews() {
    const bool open = UIManager::instance && UIManager::instance->ShopActive();
    if (shopScreen && shopScreen->activeSelf() != open) shopScreen->SetActive(open);
    if (previews && previews->activeSelf() != open) {
        previews->SetActive(open);
        if (open)
            for (const Ref<ShopItem>& item : shopItems)
                if (item) item->PreparePreview();
        previewFrame_ = 0;
    }
    HideWorldBehindScreen(open);
    if (open) StaggerPreviews();
}

void Shop::StaggerPreviews() {
    // Every preview draws on the first open frame; then a third of them a
    // frame, in turn: each picture still updates 20 times a second at 60
    // frames, for a third of the cost (a camera pass is the expensive part).
    for (size_t i = 0; i < shopItems.size(); ++i)
        if (ShopItem* item = shopItems[i].Get(); item && item->cam)
            item->cam->SetEnabled(previewFrame_ == 0 || int(i) % kPreviewGroups == previewFrame_ % kPreviewGroups);
    ++previewFrame_;
}

void Shop::HideWorldBehindScreen(bool hide) {
    // The open screen covers the whole window: the main camera draws nothing
    // behind it (its clear only), and gets its layers back on closing.
    if (hide && !hiddenCamera_) {
        if (Camera* main = Camera::main()) {
            hiddenCamera_ = Ref<Camera>(main);
            hiddenCameraMask_ = main->cullingMask;
            main->cullingMask = 0;
        }
    } else if (!hide && hiddenCamera_) {
        hiddenCamera_->cullingMask = hiddenCameraMask_;
        hiddenCamera_ = {};
    }
}

void Shop::StartMethod() {
    // 1.
    if (txt_rvReward) txt_rvReward->text = "+" + std::to_string(rvReward) + " <sprite=0>";
    // 2.
    if (smr) ApplyUV::GenerateUV(smr.Get());
    // A saved selection outside the list, or a list longer than its textures,
    // would index past the end: both fall back safely.
    const int count = int(shopItems.size());
    if (selectedColorIndex < 0 || selectedColorIndex >= std::max(count, 1)) {
        Log::Warn("Shop: saved SelectedColor " + std::to_string(selectedColorIndex) + " is not one of the " +
                  std::to_string(count) + " skins; skin 0 is selected");
        selectedColorIndex = 0;
    }
    if (renderTextures.size() < shopItems.size()) {
        // Sharing a texture would draw two previews into one picture: the
        // missing ones are made at the size of the first.
        Log::Warn("Shop: " + std::to_string(renderTextures.size()) + " render textures for " + std::to_string(count) +
                  " skins; the missing ones are made at run time");
        const int w = !renderTextures.empty() && renderTextures[0] ? renderTextures[0]->width() : kFallbackPreviewSize;
        const int h = !renderTextures.empty() && renderTextures[0] ? renderTextures[0]->height() : kFallbackPreviewSize;
        while (renderTextures.size() < shopItems.size()) renderTextures.push_back(RenderTexture::Create(w, h));
    }
    // 3.
    for (int i = 0; i < count; ++i)
        if (ShopItem* item = shopItems[size_t(i)].Get()) item->Setup(i == selectedColorIndex, renderTextures[size_t(i)], i);
    // A selection the save claims but does not own (a damaged save) is not worn.
    ShopItem* selected = Item(selectedColorIndex);
    if (selectedColorIndex != 0 && (!selected || !selected->isUnlocked)) {
        Log::Warn("Shop: saved SelectedColor " + std::to_string(selectedColorIndex) + " is not owned; skin 0 is selected");
        selectedColorIndex = 0;
        if (ShopItem* first = Item(0)) first->Select();
    }
    // The menu's skin button opens the shop.
    if (UIManager::instance && UIManager::instance->menuShopButton)
        if (UIButton* b = UIManager::instance->menuShopButton->GetComponent<UIButton>()) {
            Ref<Shop> self(this);
            b->AddListener([self] {
                if (self) self->ShopOpen();
            });
        }
    SyncViews();
}

void Shop::ShopOpen() {
    if (UIManager* ui = UIManager::instance.Get()) {
        SetActive(ui->menuShopView, true);
        SetActive(ui->menuWorldView, false);
        ui->ShowSettings(false);
    }
    SetActive(but_Home, true);
    UpdateCashForRVButtonAvailability(Ads::instance && Ads::instance->rvAvailable);
    UpdateShopBuyRandomAvailability();
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::MediumImpact);
    DeselectAll();
    if (ShopItem* item = Item(selectedColorIndex)) item->Select();
    SyncViews();
}

void Shop::ShopClose() {
    if (UIManager* ui = UIManager::instance.Get()) {
        SetActive(ui->menuShopView, false);
        SetActive(ui->menuWorldView, true);
        ui->ShowSettings(true);
    }
    SetActive(but_Home, false);
    if (Manager::instance) Manager::instance->mouseOverUI = false;
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::MediumImpact);
    SyncViews();
}

int Shop::UnlockRandomCost() const {
    int owned = 0;
    for (const Ref<ShopItem>& item : shopItems)
        if (item && item->isUnlocked) ++owned;
    return unlockRandomStartCost + unlockRandomCostDiff * (owned - 1);
}

std::vector<ShopItem*> Shop::UnlockSequence(std::vector<ShopItem*> locked, ShopItem* winner) {
    // Fisher-Yates: position i swaps with a uniformly drawn position i..last.
    const int n = int(locked.size());
    for (int i = 0; i < n; ++i) std::swap(locked[size_t(i)], locked[size_t(Random::Range(i, n))]);
    std::vector<ShopItem*> sequence;
    sequence.reserve(locked.size());
    for (ShopItem* item : locked)
        if (item != winner) sequence.push_back(item);
    sequence.push_back(winner);
    return sequence;
}

void Shop::But_UnlockRandom() {
    // 1.
    Money* money = Money::instance.Get();
    if (!money) {
        Log::ErrorOnce("Shop.Money", "Shop: no Money in the scene; skins cannot be bought");
        return;
    }
    const int price = UnlockRandomCost();
    std::vector<ShopItem*> locked = GetLockedItems();
    if (money->gems < price || locked.empty() || !canBuy) return;
    // 4 (drawn first). The winner, uniformly among the locked skins.
    ShopItem* winner = locked.size() == 1 ? locked[0] : locked[size_t(Random::Range(0, int(locked.size())))];
    // 2. The gems and the winner's ownership reach the save together, before
    // any animation, so that no crash can take the gems without the skin.
    PayAndSaveWinner(price, *winner);
    UpdateShopBuyRandomAvailability();
    // 3.
    if (locked.size() == 1) {
        winner->Unlock(true);
    } else {
        std::vector<Ref<ShopItem>> sequence;
        for (ShopItem* item : UnlockSequence(locked, winner)) sequence.emplace_back(item);
        StartCoroutine(UnlockSequenceRoutine(std::move(sequence)));
    }
    // 5.
    UpdateShopBuyRandomAvailability();
}

void Shop::PayAndSaveWinner(int price, const ShopItem& winner) {
    Money* money = Money::instance.Get();
    KeyValueStore::Transaction tx(Platform::store);
    money->gems -= price;
    money->UpdateMoneyUI();
    money->SaveCurrencies();
    if (Platform::store) Platform::store->SetInt(SaveKeys::kShopItemPrefix + std::to_string(winner.index), 1);
}

Coroutine Shop::UnlockSequenceRoutine(std::vector<Ref<ShopItem>> sequence) {
    // 1.
    canBuy = false;
    // 2. One highlight per skin, the same interval each.
    for (const Ref<ShopItem>& item : sequence) {
        if (item) item->ShortSelect();
        if (Haptics::instance) Haptics::instance->Haptic(HapticKind::MediumImpact);
        co_await WaitSeconds(kHighlightStep);
    }
    // 3.
    canBuy = true;
    if (!sequence.empty() && sequence.back()) sequence.back()->Unlock(true);
    UpdateShopBuyRandomAvailability();
}

void Shop::UpdateShopBuyRandomAvailability() {
    const int price = UnlockRandomCost();
    if (txt_Cost) txt_Cost->text = std::to_string(price);
    const bool affordable = Money::instance && Money::instance->gems >= price;
    SetActive(img_RandomOverlay, !affordable);
    if (GetLockedItems().empty()) SetActive(but_Random, false);
}

void Shop::But_GetCashForRV() {
    Ads* ads = Ads::instance.Get();
    if (!ads) {
        Log::ErrorOnce("Shop.Ads", "Shop: no Ads in the scene; the gem video cannot be shown");
        return;
    }
    if (!ads->rvAvailable) return;
    Ref<Shop> self(this);
    ads->ShowRewarded("CashForRV", [self](bool success) {
        if (!success || !self) return;
        Shop& shop = *self.Get();
        // Credited within the balance's range, shown and saved at once.
        if (Money* money = Money::instance.Get()) money->AddGems(shop.rvReward, true);
        shop.UpdateShopBuyRandomAvailability();
        if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
    });
}

void Shop::UpdateCashForRVButtonAvailability(bool b) { SetActive(img_RVOverlay, !b); }

std::vector<ShopItem*> Shop::GetLockedItems() const {
    std::vector<ShopItem*> locked;
    for (const Ref<ShopItem>& item : shopItems)
        if (item && !item->isUnlocked) locked.push_back(item.Get());
    return locked;
}

void Shop::UnlockAtIndex(int index) {
    ShopItem* item = Item(index);
    if (!item) {
        Log::Warn("Shop.UnlockAtIndex: no skin " + std::to_string(index) + " among " +
                  std::to_string(shopItems.size()));
        return;
    }
    item->Unlock(false);
}

void Shop::UpdateHumanMaterial(const std::shared_ptr<Material>& material) {
    if (smr && material) smr->SetSharedMaterial(material);
    if (Movement::instance && Movement::instance->currentVehicle) Movement::instance->currentVehicle->UpdateCharacterUVs();
}

void Shop::DeselectAll() {
    for (const Ref<ShopItem>& item : shopItems) {
        if (!item) continue;
        if (item->selectionRing) item->selectionRing->SetActive(false);
        item->isBeingPreviewedInChest = false;
    }
}

ShopItem* Shop::Item(int index) const {
    if (index < 0 || size_t(index) >= shopItems.size()) return nullptr;
    return shopItems[size_t(index)].Get();
}

}  // namespace up
