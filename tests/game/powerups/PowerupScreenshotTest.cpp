// The powerups drawn by the real renderer in a hidden window: two gates on
// the road, the offer popup, the three icons of a Rainbow with coins flying in
// under its magnet, and the view pulled back on a treadmill. Written as
// powerups_*.png in the working directory; a few regions are checked for the
// colours they must show. Skipped when no GL window can be made here.
#include "tests/game/powerups/PowerupFixture.h"
#include "tests/game/ScreenshotFixture.h"

#include "game/player/Boost.h"
#include "platform/render/Camera.h"

namespace up::test {
namespace {

class PowerupScreens : public ScreenshotFixture<PowerupFixture> {
protected:
    static Color Hex(uint32_t rgb) { return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1}; }
};

TEST_F(PowerupScreens, TwoGatesStandOnTheRoadInTheMenu) {
    StartLevel(1);
    for (int i = 0; i < 20 && Gates().size() != 2; ++i) ReloadLevel(1);
    ASSERT_EQ(Gates().size(), 2u);
    Run(0.3f);
    Shoot("powerups_two_gates.png");
}

TEST_F(PowerupScreens, TheOfferPopupCoversTheStoppedRoad) {
    StartLevel(4);
    ads.SetRewardedAvailable(true);
    StartRun();
    Pickup* gate = FirstGate();
    ASSERT_TRUE(gate);
    StandBeside(*gate, 0);
    Rider().OnTriggerEnter(Trigger(*gate));
    Run(0.5f);
    Shoot("powerups_offer.png");
    ExpectNear({540 + 250, 1020 - 200 - 20}, Hex(0x3FA9F5), "the video button's face, right of its caption");
    ExpectNear({540 - 330, 1020 + 250}, {1, 1, 1, 1}, "the card");
    Color corner = At({40, 40});
    EXPECT_LT(corner.r + corner.g + corner.b, 1.2f) << "the dimmed road";
}

TEST_F(PowerupScreens, ARainbowShowsThreeIconsAndCoinsFlyInUnderItsMagnet) {
    store.SetInt(SaveKeys::kSpawnFreeBoost, 1);
    StartLevel(1);
    StartRun();
    Pickup* gate = FirstGate();
    ASSERT_TRUE(gate);
    StandBeside(*gate, 0);
    Rider().OnTriggerEnter(Trigger(*gate));
    Run(1.2f);
    Shoot("powerups_rainbow_magnet.png");
    // The rings: Speed, Magnet, Coin down the left edge from topPos.
    for (int i = 0; i < 3; ++i) {
        Vector2 centre{96, 1920 + Powerups().topPos - Powerups().dist * float(i)};
        ExpectNear({centre.x + 53, centre.y}, Powerups().colors[size_t(i)], "an icon's ring");
    }
}

TEST_F(PowerupScreens, ATreadmillPullsTheViewBack) {
    StartLevel(1);
    GameObject* strip = Spawn("TreadmillForwardPrefab");
    Vector3 v = Rider().currentVehicle->transform().position();
    strip->transform().SetPosition({v.x, 0, v.z - 1});
    Run(1);
    ASSERT_GT(Boost::instance->cam->fieldOfView, Boost::instance->fovRange.x + 5);
    Shoot("powerups_treadmill_view.png");
}

}  // namespace
}  // namespace up::test
