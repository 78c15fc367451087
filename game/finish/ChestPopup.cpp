#include "game/finish/ChestPopup.h"

#include <string>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopItem.h"
#include "game/finish/Chest.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/ApplyUV.h"
#include "game/powerups/PowerupManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kPopupDelay = 0.4f;        // seconds from the flight's end to the popup
constexpr float kFinalScreenDelay = 0.8f;  // seconds from the popup closing to the final screen
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void ChestPopup::Reflect(Reflector<ChestPopup>& r) {
    r.Field("anim", &ChestPopup::anim);
    r.Field("areaCoins", &ChestPopup::areaCoins);
    r.Field("areaGems", &ChestPopup::areaGems);
    r.Field("areaSkin", &ChestPopup::areaSkin);
    r.Field("areaBoosts", &ChestPopup::areaBoosts);
    r.Field("collectOverlay", &ChestPopup::collectOverlay);
    r.Field("mr", &ChestPopup::mr);
    r.Field("skinPreviewStage", &ChestPopup::skinPreviewStage);
    r.Field("txt_CoinCount", &ChestPopup::txt_CoinCount);
    r.Field("txt_GemCount", &ChestPopup::txt_GemCount);
    r.Method("But_Open", &ChestPopup::But_Open);
    r.Method("But_Deny", &ChestPopup::But_Deny);
}

void ChestPopup::Awake() {
    instance = Ref<ChestPopup>(this);
    // The skin panel shows what the stage's camera draws into its render texture.
    if (skinPreviewStage && areaSkin) {
        Camera* cam = skinPreviewStage->GetComponentInChildren<Camera>(true);
        RawImage* picture = areaSkin->GetComponentInChildren<RawImage>(true);
        if (cam && picture) picture->texture = cam->targetTexture;
    }
}

void ChestPopup::ShowPopup(Ref<Chest> chest) {
    if (offered_) return;  // one offer per level
    StartCoroutine(PopupSequence(chest));
}

Coroutine ChestPopup::PopupSequence(Ref<Chest> chest) {
    // 1.
    co_await WaitSeconds(kPopupDelay);
    // 2.
    currentChest_ = chest;
    offered_ = true;
    offeredContent_ = chest ? chest->content : ChestContent{};
    if (anim) {
        anim->gameObject().SetActive(true);
        anim->Play("Popup");
    }
    // Till now the rider lay in view beside the paying tile's label; under the
    // offer the runway's labels would stand next to the chest's amount.
    if (Goal::instance) Goal::instance->ShowTileLabels(false);
    if (Manager::instance) Manager::instance->CueSound(SoundCue::Chest);
    // 3.
    const bool videoAvailable = Ads::instance && Ads::instance->rvAvailable;
    SetActive(collectOverlay, !videoAvailable);
    // 4.
    ShowContent(offeredContent_);
}

void ChestPopup::ShowContent(const ChestContent& c) {
    SetActive(areaCoins, c.type == ChestType::Coins);
    SetActive(areaGems, c.type == ChestType::Gems);
    SetActive(areaSkin, c.type == ChestType::Skin);
    SetActive(areaBoosts, c.type == ChestType::Boost);
    SetActive(skinPreviewStage, c.type == ChestType::Skin);
    switch (c.type) {
        case ChestType::Coins:
            if (txt_CoinCount) txt_CoinCount->text = std::string("X").append(std::to_string(c.coinAmount));
            break;
        case ChestType::Gems:
            if (txt_GemCount) txt_GemCount->text = std::string("X").append(std::to_string(c.gemAmount));
            break;
        case ChestType::Skin:
            if (mr) ApplyUV::GenerateUV(mr.Get());
            // The preview wears the offered skin, which scrolls while it is shown.
            if (ShopItem* item = Shop::instance ? Shop::instance->Item(c.skinIndex) : nullptr) {
                if (mr && item->material) mr->SetSharedMaterial(item->material);
                item->isBeingPreviewedInChest = true;
            } else {
                Log::ErrorOnce("Shop.shopItems", "Shop.shopItems: no skin " + std::to_string(c.skinIndex) +
                                                     " in the scene's skin shop; the chest's preview keeps its own look");
            }
            break;
        case ChestType::Boost:
            break;
    }
}

void ChestPopup::But_Open() {
    if (!offered_ || closing_) return;
    // No availability test here: the overlay covers the button while no video is available.
    Ref<ChestPopup> self(this);
    if (!Ads::instance) {
        Log::ErrorOnce("ChestPopup.Ads", "ChestPopup: no Ads in the scene; the chest cannot be opened");
        return;
    }
    Ads::instance->ShowRewarded("ChestOpened", [self](bool success) {
        if (self) self->OnOpenResult(success);
    });
}

void ChestPopup::OnOpenResult(bool success) {
    // Only a watched video grants. The availability is not asked again: ad
    // services often report no video right after showing one, and the player
    // has watched it.
    if (!success || closing_) return;
    opened_ = true;
    // 1.
    ApplyReward();
    // 2.
    Close();
    // 3.
    if (Ads::instance) Ads::instance->playedRVAtLevelEnd = true;
    // 4.
    Invoke(&ChestPopup::OpenFinalScreen, kFinalScreenDelay);
}

void ChestPopup::But_Deny() {
    if (!offered_ || closing_) return;
    Close();
    if (currentChest_) currentChest_->CloseChest();
    Invoke(&ChestPopup::OpenFinalScreen, kFinalScreenDelay);
}

void ChestPopup::Close() {
    closing_ = true;
    if (anim) anim->Play("Popout");
}

void ChestPopup::ApplyReward() {
    const ChestContent& c = offeredContent_;
    switch (c.type) {
        case ChestType::Coins:  // the coin multiplier upgrade does not apply
            if (Money::instance) Money::instance->AddCoins(float(c.coinAmount), false, true);
            break;
        case ChestType::Gems:
            if (Money::instance) Money::instance->AddGems(c.gemAmount, true);
            break;
        case ChestType::Skin:
            if (Shop::instance)
                Shop::instance->UnlockAtIndex(c.skinIndex);
            else
                Log::ErrorOnce("Shop.UnlockAtIndex", "Shop.UnlockAtIndex: no skin shop in the scene; skin " +
                                                         std::to_string(c.skinIndex) + " stays locked");
            break;
        case ChestType::Boost:  // the next level starts with a free Rainbow gate
            if (PowerupManager::instance)
                PowerupManager::instance->SpawnFreeNextLevel();
            else
                Log::ErrorOnce("ChestPopup.PowerupManager", "ChestPopup: no PowerupManager in the scene; the boost is lost");
            break;
    }
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
}

void ChestPopup::OpenFinalScreen() {
    if (EndOfLevel::instance) EndOfLevel::instance->EnableFinalScreen();
}

}  // namespace up
