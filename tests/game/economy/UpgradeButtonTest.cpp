// The upgrade buttons of the run's row: price and level formulas, green and
// grey from the rounded-down balance, what one purchase does and in which
// order, what reaches the save, and saved levels that are out of range.
#include "tests/game/flow/ShellFixture.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "game/economy/ColorButton.h"
#include "game/economy/Money.h"
#include "game/economy/MultiplierButton.h"
#include "game/economy/ShopButton.h"
#include "game/economy/ShopGenerator.h"
#include "game/economy/VehicleButton.h"
#include "game/economy/VehicleStage.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/SaveDatabase.h"
#include "platform/storage/SqliteKeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/platform/WasmLimits.h"

namespace up::test {
namespace {

// Checks the static formulas without a scene. Costs are whole coins, and the maximum depends on
// the vehicle and on the level a button has on its first frame.
TEST(UpgradeButtonFormulas, UpgradeCostsAndMaximumLevels) {
    struct Cost { int level, cost; } costs[] = {{1, 2}, {2, 7}, {3, 14}, {4, 26}, {5, 41}, {10, 152}, {100, 7851}};
    for (const Cost& c : costs) EXPECT_EQ(ShopButton::CostAtLevel(c.level), c.cost) << "level " << c.level;

    // Level 2 on the first frame leads to a maximum of 6 on both early vehicles: it raises the
    // Humanoid's 5 and lowers the Hoverboard's 8.
    struct Max { VehicleType type; int levelAtFirstFrame, max; } maxima[] = {
        {VehicleType::Humanoid, 1, 5},        {VehicleType::Humanoid, 2, 6},  // level 2 on the first frame: 6
        {VehicleType::Humanoid, 3, 5},        {VehicleType::Hoverboard, 5, 8},
        {VehicleType::Hoverboard, 2, 6},      {VehicleType::Bicycle, 7, 21},
        {VehicleType::Rocket, 40, 78},        // the 24th vehicle
        {VehicleType::FuturisticJet, 2, 100}, // the last vehicle ignores the level-2 rule
        {VehicleType::FuturisticJet, 80, 100},
    };
    for (const Max& m : maxima)
        EXPECT_EQ(ShopButton::MaxLevelFor(m.type, m.levelAtFirstFrame), m.max)
            << ToString(m.type) << " seen at level " << m.levelAtFirstFrame;
}

// The effect grows by 0.2 per level from x1, so level 6 gives 1 + 5 * 0.2 = 2.0. Level 0 would
// give 0.8 and is held at 1. Colour prices stop at 30000 from index 15 on.
TEST(UpgradeButtonFormulas, MultiplierAndColourPrices) {
    struct Mult { int level, cost; float effect; } mults[] = {
        {1, 20, 1.0f}, {2, 50, 1.2f}, {3, 140, 1.4f}, {4, 290, 1.6f}, {5, 500, 1.8f}, {6, 770, 2.0f}, {10, 2450, 2.8f},
        {0, 50, 1.0f},  // never below x1
    };
    for (const Mult& m : mults) {
        EXPECT_EQ(MultiplierButton::CostAtLevel(m.level), m.cost) << "level " << m.level;
        EXPECT_FLOAT_EQ(MultiplierButton::EffectAtLevel(m.level), m.effect) << "level " << m.level;
    }
    struct Colour { int index, cost; } colours[] = {
        {0, 6600}, {1, 7419}, {2, 8427}, {14, 28256}, {15, 30000}, {1000, 30000}};
    for (const Colour& c : colours) EXPECT_EQ(ColorButton::CostAtIndex(c.index), c.cost) << "index " << c.index;
}

// The real game scene on its second launch (menu, no tutorial), with the
// run started so that purchases are accepted.
class UpgradeButtonTest : public ShellFixture {
protected:
    // No level is loaded here. Saved levels are read while the scene is built, so each test first
    // writes its own save and then calls Load().
    void SetUp() override {
        ShellFixture::SetUp();
        store.SetString("OnboardingShown", "True");
    }
    // A fresh level scene over the same save (the next level, or a reload).
    void Load() {
        // The old level gives up its physics and stops being the current scene before it is
        // replaced, so the scene destroyed below is no longer in use.
        if (loaded_) {
            PhysicsWorld::Release(*level_);
            Scene::SetCurrent(&scene);
        }
        // The assignment destroys the previous level. Buttons and other raw pointers taken from it
        // are invalid from here on and must be fetched again.
        level_ = std::make_unique<Scene>();
        Scene::SetCurrent(level_.get());
        BuildGame();
        Frames(2);  // the row is built on the first frame; its buttons have their first frame on the next
        loaded_ = true;
        money = Money::instance.Get();
        shop = ShopGenerator::instance.Get();
        ASSERT_TRUE(money && shop && shop->currentStage);
    }
    // Does what Load() does before replacing a level, then hands over to the base class with the
    // fixture's own scene current, as it was after SetUp().
    void TearDown() override {
        if (loaded_) PhysicsWorld::Release(*level_);
        Scene::SetCurrent(&scene);
        ShellFixture::TearDown();
    }
    // Purchases are refused while the road stands, so tests that buy call this first. The frame
    // lets the started run take effect.
    void StartRun() {
        Manager::instance->StartGame();
        Frame();
    }
    // The buttons of the current stage in child order, which is their order on screen. Children
    // without a Button, such as the speed popup, are skipped, and so are buttons already marked
    // for destruction, which can stay in the list until the frame ends.
    std::vector<Button*> Row() const {
        std::vector<Button*> row;
        for (Transform* t : shop->currentStage->transform().children())
            if (Button* b = t->gameObject().GetComponent<Button>(); b && !t->gameObject().IsMarkedForDestroy())
                row.push_back(b);
        return row;
    }
    // Indexes the stage's upgradeButtons, not Row(), where the multiplier button comes first. at()
    // throws on a wrong index.
    ShopButton* Upgrade(size_t i) const { return shop->currentStage->upgradeButtons.at(i).Get(); }

    Money* money = nullptr;
    ShopGenerator* shop = nullptr;

private:
    std::unique_ptr<Scene> level_;
    bool loaded_ = false;
};

// A row holds the multiplier button, one button per upgrade config and the vehicle button, so 2, 1
// and 0 configs give 4, 3 and 2 buttons. With spacing d a row of n starts at -(n - 1) / 2 * d, for
// example -1.5 d for four.
TEST_F(UpgradeButtonTest, RowsOfFourThreeAndTwoStandCentredWithTheSlotsOfTheirLength) {
    Load();
    Vehicle* walker = Movement::instance->currentVehicle.Get();
    const float d = shop->buttonDist;
    struct Case { size_t configs; std::vector<float> x; std::vector<EffectPos> slots; } cases[] = {
        {2, {-1.5f * d, -0.5f * d, 0.5f * d, 1.5f * d},
         {EffectPos::FourOne, EffectPos::FourTwo, EffectPos::FourThree, EffectPos::FourFour}},
        {1, {-d, 0, d}, {EffectPos::ThreeOne, EffectPos::ThreeTwo, EffectPos::ThreeThree}},
        {0, {-0.5f * d, 0.5f * d}, {EffectPos::ThreeTwo, EffectPos::ThreeTwo}},
    };
    // A copy of the full list, because the loop overwrites the walker's own one and every case
    // takes its share from the start.
    std::vector<ShopButtonConfig> configs = walker->sConfigs;
    for (const Case& c : cases) {
        walker->sConfigs.assign(configs.begin(), configs.begin() + long(c.configs));
        shop->GenerateShopForVehicle(walker);
        // Gives the new buttons their first frame before the row is read.
        Frame();
        std::vector<Button*> row = Row();
        ASSERT_EQ(row.size(), c.x.size()) << c.configs << " upgrades";
        EXPECT_EQ(row.front(), shop->multiButton.Get());
        EXPECT_TRUE(dynamic_cast<VehicleButton*>(row.back()));
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_FLOAT_EQ(row[i]->GetComponent<RectTransform>()->anchoredPosition().x, c.x[i]) << c.configs << "/" << i;
            EXPECT_FLOAT_EQ(row[i]->GetComponent<RectTransform>()->anchoredPosition().y, shop->buttonYPos);
            EXPECT_EQ(row[i]->effPos, c.slots[i]) << c.configs << "/" << i;
            // The burst belongs to the slot and not to the button, so the two buttons of the
            // shortest row, both in ThreeTwo, share one.
            EXPECT_EQ(row[i]->eff.Get(), Manager::instance->EffectFromButtonPos(c.slots[i]).Get());
            EXPECT_TRUE(row[i]->eff) << "every slot has its burst";
        }
    }
    // Holds for the last case: without upgrades only the multiplier and the vehicle button remain.
    EXPECT_EQ(shop->currentRow.size(), 2u);
}

TEST_F(UpgradeButtonTest, ABalanceIsRoundedDownBeforeItIsComparedWithThePrice) {
    // Level 2 costs 7 coins, which the balances below sit just under, on and just over.
    store.SetInt("HighestButtonLevel", 2);
    Load();
    StartRun();  // the row is hidden in the menu until the first run of a scene
    ShopButton* b = Upgrade(0);
    EXPECT_EQ(b->GetCurrentCost(), 7);
    EXPECT_EQ(b->maxLevel, 6) << "level 2 on the first frame";
    EXPECT_EQ(b->txt_Cost->text, "<sprite=0> 7");
    EXPECT_EQ(b->txt_Effect->text, "Lvl 2");
    UIManager* ui = UIManager::instance.Get();
    // 6.9 rounds down to 6 and misses the price of 7, while 7.99 rounds down to 7 and meets it.
    struct Case { float balance; bool green; } cases[] = {{6.9f, false}, {7.0f, true}, {7.99f, true}, {0, false}};
    for (const Case& c : cases) {
        // Starting from 0 makes the balance exactly the case's value. Writing the field does not
        // re-check the buttons; AddCoins() does.
        money->money = 0;
        money->AddCoins(c.balance, false, false);  // a balance change re-checks every button
        EXPECT_EQ(b->IsGreen(), c.green) << c.balance;
        EXPECT_EQ(b->upper1->color, c.green ? Manager::instance->buttonColor : ui->colMainInactive) << c.balance;
        EXPECT_EQ(b->lower2->color, c.green ? b->colBuyable : ui->colLowerInactive) << c.balance;
    }
}

TEST_F(UpgradeButtonTest, APurchaseDebitsFirstThenRaisesLevelSpeedAndBoostAndSavesBalanceWithLevel) {
    Load();
    StartRun();
    ShopButton* b = Upgrade(0);
    Speed* speed = Speed::instance.Get();
    float speedBefore = speed->currentSpeed;
    // Rounded down, 2.5 is 2 and just pays for level 1. The half coin must survive: the price is
    // taken from the exact balance, not from the rounded one.
    money->money = 2.5f;  // exactly the price of level 1, and half a coin
    // The balance was written directly, so the buttons have to be told before the green state is
    // read.
    money->UpdateButtonAvailability();
    ASSERT_TRUE(b->IsGreen());
    b->TryBuying();

    EXPECT_FLOAT_EQ(money->money, 0.5f);
    EXPECT_EQ(b->currentLevel, 2);
    EXPECT_EQ(b->txt_Effect->text, "Lvl 2");
    EXPECT_EQ(b->txt_Cost->text, "<sprite=0> 7");
    EXPECT_FALSE(b->IsGreen()) << "the new level is priced against the debited balance";
    EXPECT_FLOAT_EQ(speed->currentSpeed, speedBefore + speed->GetSpeedIncrease());
    EXPECT_GT(speed->addedBoostSpeed, 0) << "a short boost";
    EXPECT_EQ(HapticCount(HapticKind::Warning), 1);
    EXPECT_EQ(money->bought, 1);
    EXPECT_FLOAT_EQ(money->coinsSpent, 2);
    // From here on the save is checked. No frame has run since the purchase, so the values were
    // written by TryBuying() itself.
    EXPECT_EQ(store.GetInt("HighestButtonLevel", 0), 2);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 0.5f) << "the debit is saved with the level";
    EXPECT_FLOAT_EQ(store.GetFloat("SpeedMultiplier", -1), 0.5f);
    EXPECT_EQ(store.GetInt("HumanoidVisualChangeIndex", 0), 1);
    // The speed gain floats over the row for a second.
    Text* popupLabel = nullptr;
    // rfind() with position 0 matches only at the start of the name, so it works as a prefix test.
    for (Transform* t : shop->currentStage->transform().children())
        if (t->gameObject().name.rfind("SpeedupPopup", 0) == 0) popupLabel = t->children().front()->gameObject().GetComponent<Text>();
    ASSERT_TRUE(popupLabel);
    EXPECT_EQ(popupLabel->text, "+2mph");
    // A Ref reads as empty once its object is destroyed, whereas the raw pointer would dangle
    // after the popup has gone.
    Ref<Text> popup(popupLabel);
    Run(1.1f);
    EXPECT_FALSE(popup);

    // The other upgrade starts from the highest level reached when the row is next built.
    Load();
    // Only the first button was bought. The second starts at 2 because the highest level is saved
    // once, under one key, and not per button.
    EXPECT_EQ(Upgrade(1)->currentLevel, 2);
}

// The balance covers every price throughout, so each refusal comes from the state being tested and
// not from a lack of coins.
TEST_F(UpgradeButtonTest, NothingIsBoughtWhileTheRoadStandsAPopupIsOpenOrAtTheMaximum) {
    Load();
    ShopButton* b = Upgrade(0);
    money->money = 1000;
    b->TryBuying();
    EXPECT_EQ(b->currentLevel, 1) << "menu: the road stands";
    StartRun();
    money->offlineEarningsPopupActive = true;
    b->TryBuying();
    EXPECT_EQ(b->currentLevel, 1) << "a modal popup is open";
    money->offlineEarningsPopupActive = false;
    // Ten tries, of which four succeed and lead from level 1 to 5; the other six must change
    // nothing.
    for (int i = 0; i < 10; ++i) b->TryBuying();
    EXPECT_EQ(b->currentLevel, 5) << "the walker's upgrades stop at 5";
    EXPECT_EQ(b->txt_Cost->text, "MAX LVL");
    EXPECT_FALSE(b->IsGreen());
    // The four prices add up to 49, which leaves 951. A press at the maximum that still charged
    // would show here.
    EXPECT_FLOAT_EQ(money->money, 1000 - (2 + 7 + 14 + 26));
}

TEST_F(UpgradeButtonTest, TheMultiplierAtLevelTwoCostsFiftyGivesOnePointTwoAndClimbs) {
    store.SetInt("Multiplier", 2);
    Load();
    MultiplierButton* m = shop->multiButton.Get();
    EXPECT_EQ(m->GetCurrentCost(), 50);
    // The effect is in force once the level has loaded, before the run starts or anything is
    // bought.
    EXPECT_FLOAT_EQ(money->currentMultiplier, 1.2f);
    StartRun();
    EXPECT_EQ(m->txt_Effect->text, "Lvl 2");
    // 60 coins pay the 50 of level 2 and leave the 10 expected in the save.
    money->money = 60;
    m->TryBuying();
    EXPECT_EQ(m->txt_Effect->text, "Lvl 3");
    EXPECT_EQ(m->GetCurrentCost(), 140);
    EXPECT_EQ(m->txt_Cost->text, "<sprite=0> 140");
    EXPECT_FLOAT_EQ(money->currentMultiplier, 1.4f);
    EXPECT_EQ(store.GetInt("Multiplier", 0), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 10);
    // The coin is added with the new multiplier: 10 + 1 * 1.4 = 11.4.
    money->AddCoins(1, true, false);
    EXPECT_FLOAT_EQ(money->money, 11.4f) << "a coin now counts 1.4";
}

TEST_F(UpgradeButtonTest, AnUnlockSwitchesTheVehicleAndRebuildsTheRowAroundTheSameMultiplierButton) {
    Load();
    StartRun();
    std::vector<Button*> row = Row();
    ASSERT_EQ(row.size(), 4u);
    auto* unlock = dynamic_cast<VehicleButton*>(row.back());
    ASSERT_TRUE(unlock);
    EXPECT_EQ(unlock->gameObject().name, "Hoverboard Button");
    EXPECT_EQ(unlock->txt_Effect->text, "Lvl 1");
    // Becomes empty when the old row is destroyed, which the test checks after the switch.
    Ref<Button> oldUpgrade(row[1]);
    MultiplierButton* multi = shop->multiButton.Get();
    Speed* speed = Speed::instance.Get();
    float speedBefore = speed->currentSpeed;
    // Three coins more than the price, so the balance saved afterwards shows the exact debit and
    // not just an emptied purse.
    money->money = float(unlock->cost) + 3;
    unlock->TryBuying();
    // Lets the old row go and gives the new buttons their first frame before they are read.
    Frame();

    EXPECT_EQ(Movement::instance->currentVehicle->type, VehicleType::Hoverboard);
    EXPECT_FLOAT_EQ(speed->currentSpeed, speedBefore + speed->GetSpeedIncrease());
    // Two separate keys: CurrentVehicle holds the index of the vehicle, now 1, and Vehicle holds
    // the count behind the unlock button's label, which goes from "Lvl 1" to "Lvl 2".
    EXPECT_EQ(store.GetInt("CurrentVehicle", -1), 1);
    EXPECT_EQ(store.GetInt("Vehicle", -1), 2);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 3);
    EXPECT_FALSE(oldUpgrade) << "the old row is gone";
    EXPECT_EQ(shop->currentStage->gameObject().name, "Hoverboard Stage");
    row = Row();
    ASSERT_EQ(row.size(), 4u);
    // The same object and not an equal one: it is carried over while the rest of the old row is
    // destroyed, so pointers to it stay valid across an unlock.
    EXPECT_EQ(row[0], multi) << "the multiplier button moved into the new row, first";
    EXPECT_EQ(row[1]->gameObject().name, "Wheels Button");
    EXPECT_EQ(row[2]->gameObject().name, "Bearings Button");
    EXPECT_EQ(row[3]->gameObject().name, "RollerSkates Button");
    EXPECT_EQ(shop->currentVehicleButton.Get(), row[3]);
    EXPECT_EQ(row[3]->txt_Effect->text, "Lvl 2");
    EXPECT_TRUE(shop->parent->activeInHierarchy()) << "the row stays on screen during the run";

    // The next unlock counts on from the saved count.
    money->money = float(shop->currentVehicleButton->cost);
    // Fetched from the shop again, since each unlock replaces the vehicle button; the earlier
    // pointer went with its row.
    shop->currentVehicleButton->TryBuying();
    Frame();
    EXPECT_EQ(store.GetInt("Vehicle", -1), 3);
    EXPECT_EQ(store.GetInt("CurrentVehicle", -1), 2);
}

TEST_F(UpgradeButtonTest, OnTheLastVehicleAColourButtonSellsTheNextColourAndAReloadShowsIt) {
    // Saved before Load(), so the scene starts on the last vehicle and its row is built with a
    // colour button from the outset.
    store.SetInt("CurrentVehicle", int(VehicleType::FuturisticJet));
    Load();
    std::vector<Button*> row = Row();
    ASSERT_EQ(row.size(), 4u);
    auto* colour = dynamic_cast<ColorButton*>(row.back());
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->gameObject().name, "Color Button");
    // The true includes inactive objects, so a vehicle button that was merely hidden would be
    // found too.
    EXPECT_TRUE(FindObjectsOfType<VehicleButton>(true).empty());
    StartRun();
    EXPECT_EQ(Upgrade(0)->maxLevel, 100);
    EXPECT_EQ(colour->txt_Effect->text, "Lvl 1");
    EXPECT_EQ(colour->GetCurrentCost(), 6600);
    // 7000 - 6600 leaves the 400 expected in the save.
    money->money = 7000;
    colour->TryBuying();
    EXPECT_EQ(store.GetInt("ColorIndex", -1), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("Coins", -1), 400);

    Load();
    StartRun();
    // The earlier button was destroyed with its level. The new one has only the saved index 1 to
    // go by, which shows as "Lvl 2" and costs 7419.
    colour = dynamic_cast<ColorButton*>(Row().back());
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->txt_Effect->text, "Lvl 2");
    EXPECT_EQ(colour->GetCurrentCost(), 7419);
    EXPECT_EQ(colour->txt_Cost->text, "<sprite=0> 7419");
}

TEST_F(UpgradeButtonTest, AnUpgradeVideoRaisesEveryUpgradeOfTheRowButNonePastItsMaximum) {
    // Both upgrades start one level below the walker's maximum of 5, so one purchase brings the
    // first to its limit and leaves the second room for the video.
    store.SetInt("HighestButtonLevel", 4);
    Load();
    StartRun();
    ShopButton* a = Upgrade(0);
    ShopButton* b = Upgrade(1);
    money->money = 1000;
    a->TryBuying();  // a: 4 -> 5, the walker's maximum
    ASSERT_FALSE(a->CanBuyMore());
    Speed* speed = Speed::instance.Get();
    // Taken after the purchase above, so the differences below come from the video alone.
    float multiplierBefore = speed->currentMultiplier;
    float moneyBefore = money->money;

    // The name carries the stage the video was started for. A result for a stage other than the
    // current one must not raise this row.
    shop->UpdateButtonsAfterRV("ButtonUpgradeHoverboard");  // another stage's video
    EXPECT_EQ(b->currentLevel, 4);
    shop->UpdateButtonsAfterRV("ButtonUpgradeHumanoid");
    EXPECT_EQ(a->currentLevel, 5) << "a maxed button stays at its maximum";
    EXPECT_EQ(a->txt_Cost->text, "MAX LVL");
    EXPECT_EQ(b->currentLevel, 5);
    EXPECT_FLOAT_EQ(speed->currentMultiplier, multiplierBefore + 0.5f);
    EXPECT_FLOAT_EQ(money->money, moneyBefore) << "no coins for a video";
}

TEST_F(UpgradeButtonTest, SavedLevelsOutsideTheirRangeAreClampedWithOneLogLine) {
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    store.SetInt("HighestButtonLevel", -3);
    // Fits an int as a level, but a price computed from it would not. The check below for a
    // positive price would catch an overflow to a negative number.
    store.SetInt("Multiplier", 2000000000);
    store.SetInt("Vehicle", -7);
    store.SetInt("CurrentVehicle", int(VehicleType::FuturisticJet));
    store.SetInt("ColorIndex", -5);  // a negative index would price the next colour at NaN
    testing::internal::CaptureStderr();
    Load();
    // The store still holds the bad values, so they are read again here; the search below must
    // nevertheless find each message exactly once.
    Load();  // a second level logs nothing new
    std::string log = testing::internal::GetCapturedStderr();
    // -3 is raised to the lowest level, 1, while the huge multiplier is lowered to its cap.
    EXPECT_EQ(Upgrade(0)->currentLevel, 1);
    EXPECT_EQ(shop->multiButton->currentLevel, MultiplierButton::kLevelCap);
    EXPECT_GT(shop->multiButton->GetCurrentCost(), 0);
    auto* colour = dynamic_cast<ColorButton*>(Row().back());
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->currentColorIndex, 0);
    EXPECT_EQ(colour->GetCurrentCost(), 6600);
    for (const char* key : {"\"HighestButtonLevel\" -3", "\"Multiplier\" 2000000000", "\"ColorIndex\" -5"}) {
        // The pattern contains the quoted key and its saved value, so a line about another key or
        // value does not match. The second search starts one character after the first hit and
        // must find nothing.
        size_t first = log.find(key);
        EXPECT_NE(first, std::string::npos) << key << " in:\n" << log;
        EXPECT_EQ(log.find(key, first + 1), std::string::npos) << key << " logged once";
    }
    // A value saved as another type reads as the default.
    store.SetString("Multiplier", "lots");
    // Loaded again because the level is read from the save while the scene is built.
    Load();
    EXPECT_EQ(shop->multiButton->currentLevel, 1);
}

// Runs the game on a real SQLite file in place of the store in memory, buys twice, and then reads
// the file through a newly opened database. Balance and levels must agree without a later save.
TEST_F(UpgradeButtonTest, APurchaseCutShortByACrashLeavesBalanceAndLevelTogetherInTheSave) {
    // Named per process: checkouts whose suites run at once on one machine share the temp folder.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("upshift_purchase_crash_" + std::to_string(::getpid()) + ".db")).string();
    // SQLite keeps its write-ahead log and shared memory in files beside the database. Leftovers
    // from an earlier run are removed with it, so the test starts from an empty save.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    {
        auto db = SaveDatabase::Open(path, nullptr);
        ASSERT_TRUE(db);
        SqliteKeyValueStore saved(*db);
        // From here the game saves into the file. The fixture's store is put back before this
        // local one goes out of scope, because the level lives on until TearDown().
        Platform::store = &saved;
        saved.SetString("OnboardingShown", "True");
        saved.SetFloat("Coins", 100);
        // Has to come after the switch, so that the scene reads its 100 coins from the file.
        Load();
        StartRun();
        Upgrade(0)->TryBuying();
        shop->multiButton->TryBuying();
        // The process dies here: nothing else is saved, the database is left as it is.
        Platform::store = &store;
    }
    auto db = SaveDatabase::Open(path, nullptr);
    ASSERT_TRUE(db);
    SqliteKeyValueStore after(*db);
    // The upgrade costs 2 and the multiplier 20, so 78 coins go with both levels at 2. Any other
    // combination would mean coins lost or a level gained for nothing.
    EXPECT_FLOAT_EQ(after.GetFloat("Coins", -1), 100 - 2 - 20);
    EXPECT_EQ(after.GetInt("HighestButtonLevel", 0), 2);
    EXPECT_EQ(after.GetInt("Multiplier", 0), 2);
    // Closes the database before its files are removed. The store above refers to it and must not
    // be used after this line.
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

}  // namespace
}  // namespace up::test
