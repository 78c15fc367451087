// The open skin shop drawn by the real renderer in a hidden window: owned
// tiles show their live previews, locked ones the grey cover. Written as
// shop_open.png in the working directory. Skipped without a GL window.
#include "tests/game/ScreenshotFixture.h"
#include "tests/game/economy/ShopFixture.h"

namespace up::test {
namespace {

class ShopScreenshotTest : public ScreenshotFixture<ShopFixture> {};

TEST_F(ShopScreenshotTest, TheOpenShopShowsLivePreviewsOfTheOwnedSkins) {
    OwnSkins({1, 3, 4, 5, 6, 9});
    store.SetInt("SelectedColor", 6);
    store.SetInt("Gems", 260);
    StartMenu();
    ads.SetRewardedAvailable(true);
    shop->ShopOpen();
    Run(0.3f);
    // Headless frames draw nothing: reopened, every preview draws in the shot.
    shop->ShopClose();
    shop->ShopOpen();
    Shoot("shop_open.png");
    // Tile centres: columns at 540 -/+ 320, rows from 1470 down by 320 (safe area = screen here).
    auto tile = [](int i) { return Vector2{540.0f + float(i % 3 - 1) * 320, 1470.0f - float(i / 3) * 320}; };
    const Color previewBackground{0.894f, 0.933f, 1, 1};  // the preview cameras' clear colour
    const Color locked{0.655f, 0.690f, 0.769f, 1};
    ExpectNear(tile(2) + Vector2{0, -110}, locked, "locked tile 2");
    ExpectNear(tile(11) + Vector2{0, -110}, locked, "locked tile 11");
    ExpectNear(tile(4) + Vector2{-100, 100}, previewBackground, "owned tile 4's preview, beside the rider");
    // The riders differ in colour: the middle of the previews of Polka (3) and Mint (2 is locked) ...
    Color rainbow = At(tile(6) + Vector2{0, -10});
    Color polka = At(tile(3) + Vector2{0, -10});
    float diff = std::abs(rainbow.r - polka.r) + std::abs(rainbow.g - polka.g) + std::abs(rainbow.b - polka.b);
    EXPECT_GT(diff, 0.1f) << "two skins look different";
    ExpectNear({540, 30}, {0.357f, 0.486f, 0.980f, 1}, "the shop's background");
}

}  // namespace
}  // namespace up::test
