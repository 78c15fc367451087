// The effects of a taken gate: switched on with their icons in a column, kept
// with no timer until the finish line, where every icon goes and every flag
// clears; and the chest's boost that makes the next level's gate free.
#include "tests/game/powerups/PowerupFixture.h"

#include "game/economy/Money.h"
#include "game/player/ManualBoost.h"
#include "game/player/Speed.h"
#include "game/powerups/PowerupIndicator.h"
#include "game/ui/UIManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace up::test {
namespace {

class PowerupEffects : public PowerupFixture {
protected:
    // Takes the level's free Rainbow gate by riding into it.
    void TakeFreeRainbow() {
        store.SetInt(SaveKeys::kSpawnFreeBoost, 1);
        StartLevel(0);
        StartRun();
        Pickup* gate = FirstGate();
        ASSERT_TRUE(gate && gate->isFree && gate->isRainbow);
        StandBeside(*gate, 0);
        Rider().OnTriggerEnter(Trigger(*gate));
        Frame();
    }
    void CrossFinishLine() {
        GameObject* goal = Spawn("GoalPrefab");
        goal->transform().SetPosition({0, 0, -1});
        Frame();
        ASSERT_TRUE(Manager::instance->levelCompleted);
    }
    static bool AnyFlag() {
        return Rider().hasSpeedPowerup || Rider().hasMagnetPowerup || Rider().hasCoinFrenzyPowerup;
    }
};

TEST_F(PowerupEffects, AFreeRainbowGateSwitchesAllThreeOnAtOnceWithThreeIcons) {
    TakeFreeRainbow();
    EXPECT_TRUE(Rider().hasSpeedPowerup && Rider().hasMagnetPowerup && Rider().hasCoinFrenzyPowerup);
    EXPECT_TRUE(World::instance->isMoving) << "a free gate never stops the ride";
    EXPECT_FALSE(Powerups().PopupOpen());
    EXPECT_EQ(store.GetInt(SaveKeys::kSpawnFreeBoost, 1), 0) << "the free spawn is used up";
    // The boost ends on the powerup factor: its second and third switch-on see the flag set.
    const ManualBoost& mb = *ManualBoost::instance;
    EXPECT_FLOAT_EQ(Speed::instance->addedBoostSpeed, (mb.speedPowerupMultiplier - 1) * Speed::instance->currentSpeed);
    // Speed, Magnet, Coin icons in a column down from topPos, ringed in their colours, under the in-game interface.
    ASSERT_EQ(Powerups().indicators.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        PowerupIndicator& ind = *Powerups().indicators[i];
        EXPECT_EQ(ind.transform().parent(), &UIManager::instance->ingameUI->transform());
        Vector2 p = ind.rect->anchoredPosition();
        EXPECT_FLOAT_EQ(p.x, 0);
        EXPECT_FLOAT_EQ(p.y, Powerups().topPos - Powerups().dist * float(i));
        EXPECT_EQ(ind.imgRing->color, Powerups().colors[i]);
        EXPECT_EQ(ind.imgIcon->sprite, Powerups().icons[i]);
        EXPECT_EQ(ind.imgIcon->color, Color::Black());
    }
}

TEST_F(PowerupEffects, EffectsLastUntilTheFinishLineThenAllEnd) {
    TakeFreeRainbow();
    Run(20);  // no timer: still on long after
    ASSERT_TRUE(Rider().hasSpeedPowerup && Rider().hasMagnetPowerup && Rider().hasCoinFrenzyPowerup);
    ASSERT_GT(Speed::instance->addedBoostSpeed, 0);
    std::vector<Ref<PowerupIndicator>> icons = Powerups().indicators;
    CrossFinishLine();
    EXPECT_FALSE(AnyFlag());
    EXPECT_EQ(Speed::instance->addedBoostSpeed, 0) << "the lasting boost stops with the powerup";
    EXPECT_TRUE(Powerups().indicators.empty());
    for (const auto& icon : icons) EXPECT_FALSE(icon) << "every icon is destroyed";
    EXPECT_EQ(Powerups().activated(), std::vector<std::string>{"Rainbow"}) << "the level's report keeps what was taken";
}

TEST_F(PowerupEffects, TwoGatesShowTwoIconsInTheOrderTaken) {
    StartLevel(1);
    StartRun();
    Powerups().ApplyActivation(PowerupType::Magnet, 0);
    Powerups().ApplyActivation(PowerupType::Speed, 0);
    Frame();
    ASSERT_EQ(Powerups().indicators.size(), 2u);
    EXPECT_EQ(Powerups().indicators[0]->imgRing->color, Powerups().colors[1]);
    EXPECT_EQ(Powerups().indicators[1]->imgRing->color, Powerups().colors[0]);
    EXPECT_FLOAT_EQ(Powerups().indicators[1]->rect->anchoredPosition().y, Powerups().topPos - Powerups().dist);
    // A Speed gate alone boosts by the short-boost factor: the flag is set after the boost starts.
    const ManualBoost& mb = *ManualBoost::instance;
    EXPECT_FLOAT_EQ(Speed::instance->addedBoostSpeed, (mb.speedBoostMultiplier - 1) * Speed::instance->currentSpeed);
    EXPECT_TRUE(Rider().hasMagnetPowerup && Rider().hasSpeedPowerup);
    EXPECT_FALSE(Rider().hasCoinFrenzyPowerup);
    ManualBoost::instance->ShortBoost();  // a knock-off during the powerup changes nothing
    Run(3);
    EXPECT_FLOAT_EQ(Speed::instance->addedBoostSpeed, (mb.speedBoostMultiplier - 1) * Speed::instance->currentSpeed);
}

TEST_F(PowerupEffects, UnderTheMagnetCoinsFlyInToARiderWhoNeverSteers) {
    // The same road twice with the rider parked at the left edge: the magnet brings coins from across the road.
    float earned[2];
    for (int magnet = 0; magnet < 2; ++magnet) {
        Random::InitState(11);
        ReloadLevel(1);
        for (Pickup* g : Gates()) Destroy(&g->gameObject());
        StartRun();
        Transform& v = Rider().currentVehicle->transform();
        v.SetLocalPosition({-2, v.localPosition().y, v.localPosition().z});
        if (magnet) Powerups().ApplyActivation(PowerupType::Magnet, 0);
        float before = Money::instance->money;
        Run(15);
        earned[magnet] = Money::instance->money - before;
    }
    EXPECT_GT(earned[1], 2 * earned[0] + 5) << "without " << earned[0] << ", with the magnet " << earned[1];
}

TEST_F(PowerupEffects, AChestBoostMakesTheNextLevelsGateAFreeRainbowGate) {
    StartLevel(1);
    Powerups().SpawnFreeNextLevel();
    EXPECT_EQ(store.GetInt(SaveKeys::kSpawnFreeBoost, 0), 1);
    ReloadLevel(2);
    std::vector<Pickup*> gates = Gates();
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_TRUE(gates[0]->isFree && gates[0]->isRainbow);
    EXPECT_FALSE(gates[0]->rvDisable->activeSelf()) << "a free gate shows no video badge";
}

}  // namespace
}  // namespace up::test
