// The skin shop in the real game scene: the price, the random unlock and its
// highlight, what is saved when, selection across a reload, the gem video,
// chest skins, scrolling, and damaged saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopItem.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIButton.h"
#include "tests/game/economy/ShopFixture.h"

namespace up::test {
namespace {

// Adds two separate views of the shop to ShopFixture: the rings lit on the tiles and the ownership
// keys in the store. They are kept apart because a random unlock writes the winner's key before
// its tile opens, so screen and save differ while the highlight runs.
class ShopTest : public ShopFixture {
protected:
    // Index of the one tile whose ring shows, or -1.
    int Highlighted() {
        // -1 also means "none so far", which is how the expectation in the loop notices a second
        // lit ring. After such a failure the later tile is the one returned.
        int found = -1;
        for (size_t i = 0; i < shop->shopItems.size(); ++i)
            if (shop->shopItems[i]->selectionRing->activeSelf()) {
                EXPECT_EQ(found, -1) << "one ring at a time";
                found = int(i);
            }
        return found;
    }
    // Reads ownership from the store, not from isUnlocked. Skin 0 is left out because it counts as
    // owned without a key: with nothing saved, OwnedCount() is already 1.
    std::set<int> SavedOwned() {
        std::set<int> owned;
        for (size_t i = 1; i < shop->shopItems.size(); ++i)
            if (store.GetInt("Shopitem " + std::to_string(i), 0) == 1) owned.insert(int(i));
        return owned;
    }
};

// The price grows with the number of extra skins, not with their indices: three of them cost 100 +
// 3 * 50 = 250.
TEST_F(ShopTest, PriceIsTheStartCostPlusTheDifferencePerExtraOwnedSkin) {
    struct Case {
        std::vector<int> owned;  // besides skin 0
        int price;
    } cases[] = {{{}, 100}, {{2}, 150}, {{1, 2, 3}, 250}};
    for (const Case& c : cases) {
        // The store outlives the engine reset below, so the keys of the case before are cleared
        // first. The cases can then stand in any order.
        for (int i = 1; i < 12; ++i) store.SetInt("Shopitem " + std::to_string(i), 0);
        for (int i : c.owned) store.SetInt("Shopitem " + std::to_string(i), 1);
        // The tiles take their ownership from the save when the scene starts, so the keys have to
        // be written before StartMenu().
        EngineContext::Reset(seed);
        Install();
        StartMenu();
        // Fixed numbers replace those of the content, so the expected prices hold when the shop is
        // rebalanced.
        shop->unlockRandomStartCost = 100;
        shop->unlockRandomCostDiff = 50;
        EXPECT_EQ(shop->UnlockRandomCost(), c.price) << c.owned.size() << " extra skins";
        // The two cost fields changed after the scene started, so the label is refreshed by hand
        // before it is read.
        shop->UpdateShopBuyRandomAvailability();
        EXPECT_EQ(shop->txt_Cost->text, std::to_string(c.price));
    }
}

TEST_F(ShopTest, TheContentHasTwelveDistinctSkinsEachWithItsOwnPreview) {
    StartMenu();
    ASSERT_GE(shop->shopItems.size(), 12u);
    // Sets of raw pointers: two tiles sharing a material or a texture collapse into one entry, and
    // the size checks after the loop then fall short of the tile count.
    std::set<const Material*> materials;
    std::set<const RenderTexture*> textures;
    for (auto& ref : shop->shopItems) {
        ShopItem& item = *ref;
        materials.insert(item.material.get());
        // Fatal on purpose, since the lines below dereference all three.
        ASSERT_TRUE(item.cam && item.rawImage && item.mr);
        EXPECT_TRUE(item.cam->targetTexture);
        EXPECT_EQ(item.rawImage->texture.get(), item.cam->targetTexture.get()) << "tile " << item.index;
        // Compares the material objects. Scrolling moves the texture offset of item.material, so a
        // preview wearing a copy would stand still.
        EXPECT_EQ(item.mr->sharedMaterial(), item.material) << "the preview wears the skin itself";
        textures.insert(item.cam->targetTexture.get());
        // Rows of three previews stand 200 units apart.
        EXPECT_FLOAT_EQ(item.enablingParent->transform().localPosition().y, float(item.index / 3) * -200);
    }
    EXPECT_EQ(materials.size(), shop->shopItems.size());
    EXPECT_EQ(textures.size(), shop->shopItems.size());
}

// The winner is drawn, paid and saved at the press; the highlight that follows only leads up to
// it. The test finds the winner in the save first and then follows the rings frame by frame to see
// that they end there.
TEST_F(ShopTest, TheHighlightVisitsEveryLockedSkinATenthApartAndEndsOnTheSavedWinner) {
    OwnSkins({1, 2, 3, 4, 5, 6});  // 7..11 locked
    store.SetInt("Gems", 1000);
    StartMenu();
    shop->ShopOpen();
    // Read before the purchase, because one more owned skin raises the price.
    const int price = shop->UnlockRandomCost();
    // Both baselines are taken after the shop has opened, so only what the unlock itself causes is
    // counted.
    const int commits = store.Commits();
    const int mediumBefore = HapticCount(HapticKind::MediumImpact);

    shop->But_UnlockRandom();
    // Before any highlight: the gems and the winner are saved, in one commit.
    EXPECT_EQ(store.Commits(), commits + 1);
    EXPECT_EQ(store.GetInt("Gems", -1), 1000 - price);
    // Seven keys are expected: the six skins owned beforehand plus the winner, which is the only
    // one among 7..11.
    std::set<int> saved = SavedOwned();
    ASSERT_EQ(saved.size(), 7u);
    int winner = -1;
    for (int i = 7; i < 12; ++i)
        if (saved.count(i)) winner = i;
    ASSERT_NE(winner, -1);
    EXPECT_FALSE(Item(winner).isUnlocked) << "the tile opens only when the highlight stops";
    EXPECT_FALSE(shop->canBuy);

    // A second press while it runs does nothing.
    shop->But_UnlockRandom();
    EXPECT_EQ(Money::instance->gems, 1000 - price);

    // The first ring is already lit when the press returns, so it is recorded as the visit of
    // frame 0.
    std::vector<int> visits{Highlighted()};
    std::vector<int> changeFrames{0};
    // With six frames per step the fifth ring lights at frame 4 * 6 = 24. The limit of 40 leaves
    // room for the end and stops the loop if canBuy never comes back.
    for (int f = 1; f <= 40 && !shop->canBuy; ++f) {
        Frame();
        int h = Highlighted();
        // Only changes are recorded, so a ring that stays for six frames counts as one visit.
        if (h != visits.back()) {
            visits.push_back(h);
            changeFrames.push_back(f);
        }
    }
    ASSERT_TRUE(shop->canBuy);
    ASSERT_EQ(visits.size(), 5u);
    // Together with the size of five this shows that each locked skin is visited exactly once; the
    // set alone would let a repeat through.
    EXPECT_EQ(std::set<int>(visits.begin(), visits.end()), (std::set<int>{7, 8, 9, 10, 11}));
    EXPECT_EQ(visits.back(), winner);
    for (size_t i = 1; i < changeFrames.size(); ++i)
        EXPECT_EQ(changeFrames[i] - changeFrames[i - 1], 6) << "0.1 s per step at 60 frames a second";
    EXPECT_TRUE(Item(winner).isUnlocked);
    EXPECT_EQ(shop->selectedColorIndex, winner);
    EXPECT_EQ(store.GetInt("SelectedColor", -1), winner);
    // One impact for each ring. The first comes with the press itself, which is why the baseline
    // was taken before it.
    EXPECT_EQ(HapticCount(HapticKind::MediumImpact) - mediumBefore, 5);
    EXPECT_EQ(HapticCount(HapticKind::Success), 1);
}

// Two draws are tested apart: UnlockSequence() for the order of the highlight, with a given
// winner, and the button itself for the choice of the winner. Seeds are fixed, so the counts come
// out the same on every run.
TEST_F(ShopTest, TheShuffledOrderIsFairAndTheWinnerIsDrawnEvenly) {
    OwnSkins({6, 7, 8, 9, 10, 11});  // 1..5 locked
    StartMenu();
    // The order: every other locked skin is equally likely at every place.
    std::vector<ShopItem*> locked;
    for (int i = 1; i <= 5; ++i) locked.push_back(&Item(i));
    // Taken from the middle of the list, so a sequence that just kept the input order would not
    // end on it.
    ShopItem* winner = locked[2];
    constexpr int kSeeds = 4000;
    std::map<std::pair<size_t, ShopItem*>, int> at;
    for (int s = 0; s < kSeeds; ++s) {
        Random::InitState(uint64_t(s));
        std::vector<ShopItem*> seq = Shop::UnlockSequence(locked, winner);
        ASSERT_EQ(seq.size(), 5u);
        ASSERT_EQ(seq.back(), winner);
        ASSERT_EQ(std::set<ShopItem*>(seq.begin(), seq.end()).size(), 5u);
        // Stops before the last place, which belongs to the winner and would distort the counts.
        for (size_t p = 0; p + 1 < seq.size(); ++p) ++at[{p, seq[p]}];
    }
    for (size_t p = 0; p < 4; ++p)
        for (ShopItem* item : locked) {
            if (item == winner) continue;
            // Four skins share each of the four places, so each is expected 4000 / 4 = 1000 times,
            // give or take 150. Chance alone strays by about 27, so a failure points to a biased
            // shuffle.
            EXPECT_NEAR(at[std::make_pair(p, item)], kSeeds / 4, kSeeds / 4 * 0.15) << "skin " << item->index << " at place " << p;
        }

    // The winner: each locked skin equally often over seeds.
    std::map<int, int> wins;
    constexpr int kTrials = 1000;
    for (int s = 0; s < kTrials; ++s) {
        for (int i = 1; i <= 5; ++i) {
            // Takes back the win of the trial before, both on the tile and in the save, so that
            // five skins are locked again.
            Item(i).isUnlocked = false;
            store.SetInt("Shopitem " + std::to_string(i), 0);
        }
        // No frame runs between trials, so the last highlight is still under way. It is stopped
        // and canBuy is set again, or the next press would be ignored.
        shop->StopAllCoroutines();
        shop->canBuy = true;
        SetGems(100000);
        // A different seed for each trial: 1, 7920, 15839 and so on.
        Random::InitState(uint64_t(s) * 7919 + 1);
        shop->But_UnlockRandom();
        // The winner is read from the save because its tile is still closed at this moment.
        std::set<int> won;
        for (int i = 1; i <= 5; ++i)
            if (store.GetInt("Shopitem " + std::to_string(i), 0) == 1) won.insert(i);
        ASSERT_EQ(won.size(), 1u);
        ++wins[*won.begin()];
    }
    // 1000 / 5 = 200 wins are expected for each skin, and 150 to 250 are accepted; the spread by
    // chance is about 13.
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(wins[i], kTrials / 5, kTrials / 5 * 0.25) << "skin " << i;
}

// With one skin left there is nothing to choose between, so no highlight runs. All the checks
// follow the press without a frame in between.
TEST_F(ShopTest, TheLastLockedSkinOpensAtOnceAndTheRandomButtonGoes) {
    OwnSkins({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    StartMenu();
    // Exactly the price: the purchase must be allowed at equality and leave 0 gems.
    SetGems(shop->UnlockRandomCost());
    shop->ShopOpen();
    EXPECT_TRUE(shop->but_Random->activeSelf());
    EXPECT_FALSE(shop->img_RandomOverlay->activeSelf()) << "the gems cover the price";
    shop->But_UnlockRandom();
    EXPECT_TRUE(Item(11).isUnlocked);
    EXPECT_TRUE(shop->canBuy);
    EXPECT_EQ(shop->selectedColorIndex, 11);
    EXPECT_EQ(Money::instance->gems, 0);
    EXPECT_FALSE(shop->but_Random->activeSelf());
    EXPECT_TRUE(shop->GetLockedItems().empty());
}

TEST_F(ShopTest, ARandomUnlockThatCannotBePaidDoesNothing) {
    StartMenu();
    shop->ShopOpen();
    // One gem short. SetGems() only writes the field, so the overlay needs the refresh that
    // follows.
    SetGems(shop->UnlockRandomCost() - 1);
    shop->UpdateShopBuyRandomAvailability();
    EXPECT_TRUE(shop->img_RandomOverlay->activeSelf());
    const int commits = store.Commits();
    shop->But_UnlockRandom();
    EXPECT_EQ(OwnedCount(), 1);
    EXPECT_EQ(Money::instance->gems, shop->UnlockRandomCost() - 1);
    // An unchanged commit count shows that the refused press did not touch the save at all.
    EXPECT_EQ(store.Commits(), commits);
    EXPECT_TRUE(shop->canBuy);
}

TEST_F(ShopTest, PressingATileSelectsOnlyOwnedSkinsAndDressesTheRider) {
    OwnSkins({4});
    StartMenu();
    shop->ShopOpen();
    Item(5).ButtonPress();  // locked
    EXPECT_EQ(shop->selectedColorIndex, 0);
    Item(4).ButtonPress();
    EXPECT_EQ(shop->selectedColorIndex, 4);
    EXPECT_EQ(store.GetInt("SelectedColor", -1), 4);
    EXPECT_EQ(Movement::instance->selectedMaterial, Item(4).material);
    Vehicle* v = Movement::instance->currentVehicle.Get();
    ASSERT_TRUE(v && v->smr);
    // Compares the textures and not the materials, so the check also holds if the rider wears a
    // copy of the skin's material.
    EXPECT_EQ(v->smr->sharedMaterial()->mainTexture(), Item(4).material->mainTexture()) << "worn at once";
    EXPECT_EQ(Highlighted(), 4);
}

TEST_F(ShopTest, TheSelectionSurvivesAReload) {
    OwnSkins({6});
    StartMenu();
    shop->ShopOpen();
    Item(6).ButtonPress();
    // The reload builds the same scene again over the same store, so the selection can only come
    // back through the save.
    scene.sceneLoader = [this](Scene&, int) {
        BuildGame();
        Spawn("SkinShopPrefab");
        return true;
    };
    Manager::instance->ToMenuAfterRV();
    // The requested scene change is carried out at the end of the frame; the Frame() after it runs
    // the new scene's start order.
    scene.EndFrame();
    Frame();
    // The old pointer belongs to the scene that was replaced, so the shop must be fetched again
    // before use.
    shop = Shop::instance.Get();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->selectedColorIndex, 6);
    EXPECT_TRUE(Item(6).isUnlocked);
    Vehicle* v = Movement::instance->currentVehicle.Get();
    ASSERT_TRUE(v && v->smr);
    EXPECT_EQ(v->smr->sharedMaterial()->mainTexture(), Item(6).material->mainTexture()) << "dressed at the start";
}

TEST_F(ShopTest, TheGemVideoPaysOnlyForACompletedVideo) {
    struct Case {
        const char* name;
        bool available, completed;
        int64_t gems;      // after
        size_t requests;   // videos asked for
    } cases[] = {
        {"completed", true, true, 100, 1},
        {"failed", true, false, 0, 1},
        {"no video", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        EngineContext::Reset(seed);
        Install();
        // Writes a real 0, so an unpaid case reads 0 from the save and not the default of -1.
        store.SetInt("Gems", 0);
        // The ad double keeps its list from case to case, and the count below is meant for this
        // case alone.
        ads.rewardedRequests.clear();
        StartMenu();
        ads.SetRewardedAvailable(!c.available);  // the double reports changes only
        ads.SetRewardedAvailable(c.available);
        shop->ShopOpen();
        EXPECT_EQ(shop->img_RVOverlay->activeSelf(), !c.available) << c.name;
        shop->But_GetCashForRV();
        ASSERT_EQ(ads.rewardedRequests.size(), c.requests) << c.name;
        // Without a video nothing was requested, so there is no result to deliver and the case's
        // completed value is not used.
        if (c.requests) {
            EXPECT_EQ(ads.rewardedRequests[0], "CashForRV");
            ads.CompleteRewarded(c.completed);
        }
        EXPECT_EQ(Money::instance->gems, c.gems) << c.name;
        EXPECT_EQ(store.GetInt("Gems", -1), int(c.gems)) << c.name;
    }
    EXPECT_EQ(shop->txt_rvReward->text, "+100 <sprite=0>");
}

TEST_F(ShopTest, AChestSkinIsOwnedWithoutBeingSelectedAndRaisesThePrice) {
    StartMenu();
    const int before = shop->UnlockRandomCost();
    shop->UnlockAtIndex(3);
    EXPECT_TRUE(Item(3).isUnlocked);
    EXPECT_EQ(store.GetInt("Shopitem 3", 0), 1);
    EXPECT_EQ(shop->selectedColorIndex, 0);
    // One more owned skin adds exactly one step to the price, whichever way it was obtained.
    EXPECT_EQ(shop->UnlockRandomCost(), before + shop->unlockRandomCostDiff);
    shop->UnlockAtIndex(99);  // no such skin: nothing happens
    // Skin 0 and skin 3.
    EXPECT_EQ(OwnedCount(), 2);
}

TEST_F(ShopTest, OnlyOwnedOrChestPreviewedSkinsWithASpeedScroll) {
    OwnSkins({1, 5});
    StartMenu();
    ASSERT_EQ(Item(1).offsetSpeed, Vector2(0, 0)) << "Sunset stands still";
    ASSERT_NE(Item(5).offsetSpeed, Vector2(0, 0)) << "Zebra scrolls";
    ASSERT_NE(Item(6).offsetSpeed, Vector2(0, 0)) << "Rainbow scrolls";
    auto offset = [&](int i) { return Item(i).material->mainTextureOffset(); };
    // Copies of the offsets before any frame runs. Skins 5 and 6 both have a speed, so the
    // difference between them comes from ownership.
    const Vector2 o1 = offset(1), o5 = offset(5), o6 = offset(6);
    Frames(10);
    EXPECT_EQ(offset(1), o1);
    EXPECT_NE(offset(5), o5);
    EXPECT_EQ(offset(6), o6) << "locked";
    // The chest shows a skin that is not owned yet, so this flag makes it scroll while it stays
    // locked. DeselectAll() clears it again.
    Item(6).isBeingPreviewedInChest = true;
    Frames(10);
    EXPECT_NE(offset(6), o6);
    shop->DeselectAll();
    EXPECT_FALSE(Item(6).isBeingPreviewedInChest);
}

TEST_F(ShopTest, PreviewsAndTheScreenShowOnlyWhileTheShopIsOpen) {
    StartMenu();
    EXPECT_FALSE(shop->previews->activeInHierarchy());
    EXPECT_FALSE(shop->shopScreen->activeInHierarchy());
    Camera* main = Camera::main();
    ASSERT_TRUE(main);
    // Kept so that closing the shop can be checked to restore this very mask, not just some mask
    // other than 0.
    const int mask = main->cullingMask;
    shop->ShopOpen();
    EXPECT_TRUE(UIManager::instance->ShopActive());
    EXPECT_TRUE(shop->previews->activeInHierarchy());
    EXPECT_TRUE(shop->but_Home->activeInHierarchy());
    EXPECT_FALSE(UIManager::instance->menuWorldView->activeSelf());
    // The screen covers the world, whose camera draws nothing meanwhile;
    // after the first frame the previews draw a third at a time.
    Frame();
    EXPECT_EQ(main->cullingMask, 0);
    // Three frames make one full round. With twelve tiles, four preview cameras are enabled in
    // each.
    for (int f = 0; f < 3; ++f) {
        Frame();
        int drawing = 0;
        for (auto& item : shop->shopItems) drawing += item->cam->enabled() ? 1 : 0;
        EXPECT_EQ(drawing, int(shop->shopItems.size()) / 3);
    }
    // Set by hand to show that ShopClose() clears it.
    Manager::instance->mouseOverUI = true;
    shop->ShopClose();
    EXPECT_FALSE(UIManager::instance->ShopActive());
    EXPECT_FALSE(shop->previews->activeInHierarchy());
    EXPECT_TRUE(UIManager::instance->menuWorldView->activeSelf());
    EXPECT_FALSE(Manager::instance->mouseOverUI);
    EXPECT_EQ(main->cullingMask, mask);
    // The menu's skin button opens it.
    UIManager::instance->menuShopButton->GetComponent<UIButton>()->Press();
    EXPECT_TRUE(UIManager::instance->ShopActive());
    // Leaving for the run closes the view, and the screen follows.
    UIManager::instance->EnableMenuUI(false, {});
    // The screen follows the view, so it is checked after a frame has passed.
    Frame();
    EXPECT_FALSE(shop->shopScreen->activeInHierarchy());
}

TEST_F(ShopTest, ADamagedSaveFallsBackToTheFirstSkin) {
    struct Case {
        const char* name;
        int selected;
        bool ownIt;
    } cases[] = {{"past the end", 99, false}, {"negative", -3, false}, {"not owned", 7, false}, {"owned", 7, true}};
    for (const Case& c : cases) {
        EngineContext::Reset(seed);
        Install();
        store.SetInt("SelectedColor", c.selected);
        store.SetInt("Shopitem 7", c.ownIt ? 1 : 0);
        StartMenu();
        // Index 7 appears both owned and not owned, which shows that the fallback there depends on
        // ownership and not on the index.
        const int want = c.ownIt ? c.selected : 0;
        EXPECT_EQ(shop->selectedColorIndex, want) << c.name;
        EXPECT_EQ(Movement::instance->selectedMaterial, Item(want).material) << c.name;
    }
}

TEST_F(ShopTest, MissingPreviewTexturesAreMadeSoNoTwoTilesShareOne) {
    store.SetString("OnboardingShown", "True");
    BuildGame();
    Spawn("SkinShopPrefab");
    shop = Shop::instance.Get();
    ASSERT_TRUE(shop);
    // Cut before the first frame, when the tiles are set up; StartMenu() would run that frame too
    // early. The tiles past the third then have no texture in the list.
    shop->renderTextures.resize(3);
    Frame();  // the start order sets the tiles up
    std::set<const RenderTexture*> textures;
    for (auto& item : shop->shopItems) {
        ASSERT_TRUE(item->cam->targetTexture) << "tile " << item->index;
        textures.insert(item->cam->targetTexture.get());
    }
    EXPECT_EQ(textures.size(), shop->shopItems.size());
}

}  // namespace
}  // namespace up::test
