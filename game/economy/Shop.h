// The skin shop's screen: a grid of skins, three a row, each a live preview.
// The first skin is always owned; the others come from chests or from a
// random unlock bought with gems, whose highlight runs over every locked skin
// in a random order and stops on the winner. A rewarded video pays gems.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Camera;
class Material;
class RenderTexture;
class ShopItem;
class SkinnedMeshRenderer;
class Text;
class Vehicle;

class Shop : public Component {
public:
    static inline Ref<Shop> instance;

    // Designer data.
    int unlockRandomStartCost = 100;  // gems, price of the first random unlock
    int unlockRandomCostDiff = 50;    // gems added to the price per skin already owned
    int rvReward = 100;               // gems paid by the shop's rewarded video
    Ref<SkinnedMeshRenderer> smr;     // a character body that wears the selected skin
    std::vector<Ref<ShopItem>> shopItems;  // display order; an item's index is its position
    Ref<GameObject> img_RandomOverlay;     // grey cover of the random unlock while gems fall short
    Ref<GameObject> img_RVOverlay;         // grey cover of the video button while no video is available
    Ref<GameObject> but_Random;            // hidden once every skin is owned
    Ref<GameObject> but_Home;              // back to the menu; shown while the shop is open
    Ref<Text> txt_Cost;
    Ref<Text> txt_rvReward;
    std::vector<std::shared_ptr<RenderTexture>> renderTextures;  // one per item, same order
    // Drawn while the shop view is open: the screen and the preview stages
    // (so the previews' cameras cost nothing while it is closed).
    Ref<GameObject> shopScreen, previews;

    // State.
    int selectedColorIndex = 0;
    bool canBuy = true;  // false while the random-unlock sequence runs

    void Awake() override;
    // Keeps the screen and the previews shown exactly while the menu's shop view is.
    void Update() override;

    // Scene start: the video reward label, the body's texture coordinates, every tile.
    void StartMethod();
    void ShopOpen();
    void ShopClose();
    void But_UnlockRandom();
    void But_GetCashForRV();
    // The video button's grey cover shows while b is false.
    void UpdateCashForRVButtonAvailability(bool b);
    // Price label, the random unlock's grey cover, and its hiding when nothing is locked.
    void UpdateShopBuyRandomAvailability();
    // The locked skins in display order (a new list each call).
    std::vector<ShopItem*> GetLockedItems() const;
    // Owns that skin without selecting it (a chest's skin).
    void UnlockAtIndex(int index);
    // Dresses smr and has the current vehicle regenerate the rider's texture coordinates.
    void UpdateHumanMaterial(const std::shared_ptr<Material>& material);
    // Hides every ring and ends every chest preview.
    void DeselectAll();

    // Gems of the next random unlock: start + difference x (owned - 1).
    int UnlockRandomCost() const;
    // The order of the highlight: the locked skins shuffled (Fisher-Yates),
    // without the winner, then the winner. Draws from the game's Random.
    static std::vector<ShopItem*> UnlockSequence(std::vector<ShopItem*> locked, ShopItem* winner);
    // The item at `index`, or null when out of range (no log).
    ShopItem* Item(int index) const;

    static void Reflect(Reflector<Shop>& r);

private:
    static constexpr float kHighlightStep = 0.1f;  // seconds of game time per highlighted skin
    static constexpr int kFallbackPreviewSize = 160;  // pixels, a preview texture made when content lacks one
    Coroutine UnlockSequenceRoutine(std::vector<Ref<ShopItem>> sequence);
    // Pays the price and saves the gems and the winner's ownership together.
    void PayAndSaveWinner(int price, const ShopItem& winner);
    void SyncViews();
    void HideWorldBehindScreen(bool hide);
    void StaggerPreviews();
    static constexpr int kPreviewGroups = 3;  // previews drawn in turn: one group a frame
    int previewFrame_ = 0;                    // frames since the previews were shown
    Ref<Vehicle> dressedVehicle_;             // the vehicle whose rider last got the skin's projection
    Ref<Camera> hiddenCamera_;   // the main camera while the open screen covers it
    int hiddenCameraMask_ = -1;  // its layers before
};

}  // namespace up
