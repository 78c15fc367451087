// The game scene with the skin shop (see ShellFixture), started in the menu.
// OwnSkins() marks skins as owned in the save before the scene is built.
#pragma once

#include <initializer_list>
#include <string>

#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopItem.h"
#include "tests/game/flow/ShellFixture.h"

namespace up::test {

class ShopFixture : public ShellFixture {
protected:
    void OwnSkins(std::initializer_list<int> indices) {
        for (int i : indices) store.SetInt("Shopitem " + std::to_string(i), 1);
    }
    // Builds the level's templates with the shop and runs the start order.
    void StartMenu() {
        store.SetString("OnboardingShown", "True");
        BuildGame();
        Spawn("SkinShopPrefab");
        Frame();
        shop = Shop::instance.Get();
        ASSERT_TRUE(shop) << "the scene holds the skin shop";
    }
    void SetGems(int64_t gems) { Money::instance->gems = gems; }
    ShopItem& Item(int i) { return *shop->shopItems.at(size_t(i)).Get(); }
    int OwnedCount() {
        int n = 0;
        for (auto& item : shop->shopItems) n += item->isUnlocked ? 1 : 0;
        return n;
    }

    Shop* shop = nullptr;
};

}  // namespace up::test
