// The screen interface: menu and in-game switching, the progress bar and its
// markers, the settings panel through real taps, and coin pop-ups.
#include "tests/game/flow/ShellFixture.h"

#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/ui/Popup.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldBend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

// Screen pixels of the settings button and its panel's buttons (540 x 960 screen).
constexpr float kGearX = 488, kGearY = 838;
constexpr float kSoundY = 760, kHapticY = 687, kCreditsY = 615;

// Miles done are cut to whole tenths, so 1.27 is 12.7 tenths, then 12, and shows 1.2. The goal
// goes to the nearest tenth: 2.46 is 24.6 tenths, then 25, and shows 2.5. The player is thus never
// shown more distance than was covered.
TEST(ProgressText, MilesDoneRoundDownAndTheGoalRoundsToTheNearestTenth) {
    struct Case { float done, goal; const char* text; } cases[] = {
        {1.27f, 2.46f, "1.2/2.5 miles"},
        {0.99f, 1.04f, "0.9/1.0 miles"},
        {2.0f, 3.96f, "2.0/4.0 miles"},
        {0, 0.5f, "0.0/0.5 miles"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIManager::MileText(c.done, c.goal), c.text) << c.done << " " << c.goal;
}

// The value is divided by the step, rounded and multiplied back: 7 / 5 is 1.4, rounds to 1 and
// gives 5, while 8 / 5 is 1.6 and gives 10. Exact halves go to the even neighbour, so 2.5 gives 2
// but 3.5 gives 4. With down set the result is a floor, not a cut towards zero: -0.5 gives -1.
TEST(ProgressText, RoundToSendsHalvesToTheEvenMultiple) {
    struct Case { float v, rounder; bool down; float out; } cases[] = {
        {2.5f, 1, false, 2}, {3.5f, 1, false, 4}, {-1.5f, 1, false, -2}, {2.6f, 1, false, 3},
        {2.9f, 1, true, 2}, {-0.5f, 1, true, -1}, {7, 5, false, 5}, {8, 5, false, 10},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UIManager::RoundTo(c.v, c.rounder, c.down), c.out) << c.v;
}

class UIManagerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Stored before the build, so that the first frame brings up the menu that StartMenu
        // asserts, not the tutorial.
        store.SetString("OnboardingShown", "True");
    }
    void StartMenu(int level = 0) {
        // The level must be in the store before BuildGame. The frame afterwards settles the choice
        // of menu or tutorial, and only then is ui taken.
        store.SetInt("CurrentStage", level);
        BuildGame();
        Frame();
        ui = UIManager::instance.Get();
        ASSERT_TRUE(ui);
        ASSERT_TRUE(ui->MenuActive());
    }
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, TheProgressBarFillsMovesItsMarkerAndShowsTheMiles) {
    StartMenu();
    RectTransform& marker = *ui->stageProgressIndicator;
    // Kept to show that progress moves the marker along x alone.
    float y = marker.anchoredPosition().y;
    ui->UpdateLevelProgressBar(0.25f, 1.27f, 2.46f);
    EXPECT_FLOAT_EQ(ui->stageProgressFill->fillAmount, 0.25f);
    EXPECT_EQ(ui->txt_MileCount->text, "1.2/2.5 miles");
    const Vector2 range = ui->progressIndicatorXPosRange;
    // The range holds the marker's x at the start (x) and at the end (y), and the fraction is a
    // straight blend of the two. A range of -300 to 300, for instance, would put 0.25 at -150.
    EXPECT_FLOAT_EQ(marker.anchoredPosition().x, range.x + (range.y - range.x) * 0.25f);
    EXPECT_FLOAT_EQ(marker.anchoredPosition().y, y);
    // Past the length before the barrier: the marker stays at the end.
    ui->UpdateLevelProgressBar(1.4f, 3.5f, 2.46f);
    EXPECT_FLOAT_EQ(marker.anchoredPosition().x, range.y);
    ui->CompleteLevelProgressBar(2.46f);
    EXPECT_FLOAT_EQ(ui->stageProgressFill->fillAmount, 1);
    // Completing shows the rounded goal on both sides. Passing 2.46 as miles done through the
    // usual text would cut it to 2.4 and leave the bar looking unfinished.
    EXPECT_EQ(ui->txt_MileCount->text, "2.5/2.5 miles");
}

TEST_F(UIManagerTest, RivalMarkersGoBehindThePlayersMarkerAtTheirFraction) {
    StartMenu();
    RectTransform& marker = *ui->stageProgressIndicator;
    GameObject* bot = scene.CreateGameObject("BotIndicator");
    auto* r = bot->AddComponent<RectTransform>();
    // A scale other than 1, so that the check below proves that placing the marker resets it.
    bot->transform().SetLocalScale({2, 2, 2});
    ui->PlaceBotIndicator(0.75f, r);
    EXPECT_EQ(bot->transform().parent(), marker.transform().parent());
    // Siblings are drawn in order, so the first child lies under the player's marker.
    EXPECT_EQ(marker.transform().parent()->children().front(), &bot->transform()) << "drawn first, behind";
    EXPECT_EQ(bot->transform().localScale(), Vector3(1, 1, 1));
    const Vector2 range = ui->progressIndicatorXPosRange;
    EXPECT_FLOAT_EQ(r->anchoredPosition().x, range.x + (range.y - range.x) * 0.75f);
    EXPECT_FLOAT_EQ(r->anchoredPosition().y, marker.anchoredPosition().y);
    // A rival behind the start line has a negative fraction, which is held at the start of the
    // range.
    ui->UpdateBotIndicatorPos(-0.5f, r);
    EXPECT_FLOAT_EQ(r->anchoredPosition().x, range.x);
}

TEST_F(UIManagerTest, MenuGameAndLevelEndShowTheirParts) {
    StartMenu();
    ui->EnableGameUI();
    EXPECT_FALSE(ui->MenuActive());
    EXPECT_TRUE(ui->ingameUI->activeSelf());
    EXPECT_FALSE(ui->menuUI->activeSelf());
    EXPECT_TRUE(ui->coins->activeSelf());
    // Switches on the view's own flag while its menu is hidden, to separate that flag from what
    // ShopActive reports.
    ui->menuShopView->SetActive(true);
    EXPECT_FALSE(ui->ShopActive()) << "the shop view counts only while the menu around it shows";
    // With true the menu comes back in its level-end form: the menu root shows and the shop view
    // left on above is closed, but the shared parts listed below are hidden.
    ui->EnableMenuUI(true, {});
    EXPECT_TRUE(ui->MenuActive());
    EXPECT_TRUE(ui->menuUI->activeSelf());
    EXPECT_FALSE(ui->ingameUI->activeSelf());
    EXPECT_FALSE(ui->menuShopView->activeSelf());
    // The level pill goes with them: the level-end screens carry their own titles.
    ASSERT_TRUE(ui->levelBanner);
    EXPECT_TRUE(ui->txt_CurrentStage->transform().IsChildOf(&ui->levelBanner->transform())) << "the pill around the label";
    // Pointers to the UI's own references, so the same five parts can be checked both hidden at
    // the level's end and shown again in the next menu.
    const Ref<GameObject>* parts[] = {&ui->settings, &ui->coins, &ui->gems, &ui->menuWorldView, &ui->levelBanner};
    for (const Ref<GameObject>* part : parts) EXPECT_FALSE((*part)->activeSelf()) << (*part)->name;
    ui->EnableMenuUI(false, {});  // the next level's menu
    for (const Ref<GameObject>* part : parts) EXPECT_TRUE((*part)->activeSelf()) << (*part)->name;
    // A powerup offer hides the run's interface together.
    ui->ShowIngameUI(false);
    EXPECT_FALSE(ui->settings->activeSelf());
    EXPECT_FALSE(Money::instance->enableParent->activeSelf());
    EXPECT_FALSE(ui->progressBarEnablingParent->activeSelf());
    EXPECT_FALSE(ShopGenerator::instance->parent->activeSelf());
    ui->ShowIngameUI(true);
    EXPECT_TRUE(ShopGenerator::instance->parent->activeSelf());
}

TEST_F(UIManagerTest, TogglingEachSwitchTwiceReturnsToTheFirstIconsAndStoredValues) {
    StartMenu();
    Tap(kGearX, kGearY);
    // Gives the opening animation time to finish before the taps aim at fixed pixels inside the
    // panel.
    Run(0.4f);
    ASSERT_TRUE(ui->anim_Settings->IsInState("Open"));
    // Sound.
    Tap(kGearX, kSoundY);
    EXPECT_FALSE(Manager::instance->soundOn);
    EXPECT_FALSE(ui->soundOn->activeSelf());
    EXPECT_TRUE(ui->soundOff->activeSelf());
    // The default of -1 tells a missing key from a stored 0, so this passes only if the switch was
    // really written.
    EXPECT_EQ(store.GetInt("SoundOn", -1), 0);
    Tap(kGearX, kSoundY);
    EXPECT_TRUE(Manager::instance->soundOn);
    EXPECT_TRUE(ui->soundOn->activeSelf());
    EXPECT_FALSE(ui->soundOff->activeSelf());
    EXPECT_EQ(store.GetInt("SoundOn", -1), 1);
    // Haptics.
    Tap(kGearX, kHapticY);
    EXPECT_FALSE(Haptics::instance->hapticsOn);
    EXPECT_TRUE(ui->hapticCross->activeSelf());
    EXPECT_EQ(store.GetInt("HapticsOn", -1), 0);
    EXPECT_EQ(store.GetInt("SoundOn", -1), 1) << "both keys are written together";
    Tap(kGearX, kHapticY);
    EXPECT_TRUE(Haptics::instance->hapticsOn);
    EXPECT_FALSE(ui->hapticCross->activeSelf());
    EXPECT_EQ(store.GetInt("HapticsOn", -1), 1);
    // Touching the panel never starts the run.
    EXPECT_FALSE(World::instance->isMoving);
    Tap(kGearX, kGearY);
    EXPECT_TRUE(ui->anim_Settings->IsInState("Close"));
}

TEST_F(UIManagerTest, CreditsOpenTheAddressFromTheSettingsAndFoldThePanel) {
    StartMenu();
    Tap(kGearX, kGearY);
    Run(0.4f);
    Tap(kGearX, kCreditsY);
    // Comparing the whole list also proves that one tap makes one request.
    EXPECT_EQ(browser.requested, std::vector<std::string>{"https://example.org/credits"});
    EXPECT_TRUE(ui->anim_Settings->IsInState("Close"));
    settings.erase("creditsUrl");
    // Called directly while the panel is folded. Without an address the browser step is skipped
    // but the toggle still runs, which is why the panel ends up open.
    ui->OpenCredits();
    EXPECT_EQ(browser.requested.size(), 1u) << "no address, nothing opened";
    EXPECT_TRUE(ui->anim_Settings->IsInState("Open")) << "the panel still toggles";
}

TEST_F(UIManagerTest, TheLevelLabelTakesTheEnvironmentsTextColour) {
    StartMenu(2);  // the desert: text colour #FFF4E0
    Frame();
    // Equality alone could pass with both colours left at white, so the next check rules that out.
    // The level is one whose text is not white.
    EXPECT_EQ(ui->txt_CurrentStage->color, World::instance->GetCurrentSegmentColor());
    EXPECT_NE(ui->txt_CurrentStage->color, Color::White());
}

// The coin pop-up's text, template and place.
class CoinPopupTest : public UIManagerTest {
protected:
    // Relies on a new pop-up being added as the canvas's last child, so it must be called right
    // after CoinPopup. It gives null when the canvas has no children.
    GameObject* LastPopup() const {
        auto& kids = ui->canvas->transform().children();
        return kids.empty() ? nullptr : &kids.back()->gameObject();
    }
};

TEST_F(CoinPopupTest, TheTemplateIsThePlainOneOnlyForExactlyWhiteText) {
    struct Case { int level; const char* popup; } cases[] = {
        {0, "CoinPopup"},      // the city: white text
        {2, "CoinPopupDark"},  // the desert: #FFF4E0, nearly white
        {4, "CoinPopupDark"},  // snow: black
    };
    for (const Case& c : cases) {
        // A fresh scene for each level, so that neither the label colour nor a pop-up of the
        // previous case can be picked up. StartMenu also renews ui, which pointed into the old
        // scene.
        InNewScene([&] {
            StartMenu(c.level);
            ui->CoinPopup({0, 1, 10}, 1, false, "");
            ASSERT_TRUE(LastPopup()) << c.level;
            EXPECT_EQ(LastPopup()->name, c.popup) << c.level;
        });
    }
}

TEST_F(CoinPopupTest, TheAmountIsMultipliedWhenAskedAndFollowsTheSentence) {
    StartMenu();
    // The factor applies only to cases that ask for it: 1 becomes 1.5, while 12 and 25 stay whole
    // and print without decimals.
    Money::instance->currentMultiplier = 1.5f;
    struct Case { int amount; bool useMultiplier; const char* sentence; const char* text; } cases[] = {
        {1, true, "", "+1.5"},
        {12, false, "", "+12"},
        {25, false, "Knocked off! ", "Knocked off! +25"},
    };
    for (const Case& c : cases) {
        ui->CoinPopup({0, 1, 10}, c.amount, c.useMultiplier, c.sentence);
        Popup* popup = LastPopup()->GetComponent<Popup>();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->txtMain->text, c.text);
        EXPECT_EQ(popup->txtMain->color, Color::White());
    }
}

TEST_F(CoinPopupTest, ThePopupStartsOverTheWorldPointSeenFromTheCameraAndRemovesItself) {
    StartMenu();
    Vector3 world{1, 1, 12};
    ui->CoinPopup(world, 1, false, "");
    GameObject* go = LastPopup();
    Popup* popup = go->GetComponent<Popup>();
    EXPECT_EQ(go->transform().localScale(), Vector3(0, 0, 0)) << "its animation brings it to size";
    // The lift is added in world units before projecting, so its size on screen shrinks with
    // distance.
    Vector3 s = Camera::main()->WorldToScreenPoint(world + Vector3(0, ui->popupLift, 0));  // over a rider's head
    Vector3 p = popup->rect->anchoredPosition3D();
    // Pixels from the screen centre in canvas units: the 540x960 window's
    // canvas draws at half the 1080x1920 reference.
    float scale = ui->canvas->scaleFactor();
    ASSERT_NEAR(scale, 0.5f, 1e-4f);
    // Screen pixels start at the bottom left, the anchored position at the centre, so half the
    // window is taken off and the rest divided by the canvas scale. A point at pixel x 324 is 54
    // right of centre and lands at 108 canvas units. The vertical position gets a further 50
    // units.
    EXPECT_NEAR(p.x, (s.x - 270) / scale, 1e-3f);
    EXPECT_NEAR(p.y, (s.y - 480) / scale + 50, 1e-3f);
    // The reference turns empty when the object is deleted. The raw pointer is still good at 0.3
    // s, but after the second wait only the reference may be asked.
    Ref<GameObject> ref(go);
    Run(0.3f);
    EXPECT_NEAR(go->transform().localScale().x, 1, 1e-3f);
    Run(0.8f);
    EXPECT_FALSE(ref) << "the animation's end deleted it";
}

// Four pop-ups start at one world point, so only the stacking can keep them apart. They are
// followed frame by frame for order, spacing and rise, then for their end.
TEST_F(CoinPopupTest, CoinsTakenInQuickSuccessionStackUpwardApartRiseAndGoSoon) {
    StartMenu();
    const Vector3 rider{0.3f, 0, 6};
    // References, because the pop-ups delete themselves during the test and must then read as
    // empty.
    std::vector<Ref<Popup>> made;
    for (int i = 0; i < 4; ++i) {  // a row of coins at speed: one every four frames
        ui->CoinPopup(rider, 1, true, "");
        made.push_back(Ref<Popup>(LastPopup()->GetComponent<Popup>()));
        Frames(4);
    }
    // Where each label's line of text is drawn now: its centre and its height at its present scale.
    const float scale = ui->canvas->scaleFactor();
    auto centreY = [&](Popup& p) { return p.txtMain->GetComponent<RectTransform>()->screenRect().center().y; };
    // The preferred height is in canvas units. The canvas scale turns it into pixels, and the
    // pop-up's own scale follows the animation, so a label still growing needs less room.
    auto height = [&](Popup& p) { return p.txtMain->preferredHeight() * scale * p.transform().localScale().y; };
    std::vector<float> first(made.size()), last(made.size());
    // Both start from the same reading: first stays for the total rise, last moves on with each
    // frame.
    for (size_t i = 0; i < made.size(); ++i) first[i] = last[i] = centreY(*made[i]);
    for (int f = 0; f < 12; ++f) {  // 0.2 s more: all four still alive
        Frame();
        for (size_t i = 0; i < made.size(); ++i) {
            ASSERT_TRUE(made[i]) << "pop-up " << i << " is still alive at frame " << f;
            const float y = centreY(*made[i]);
            EXPECT_GE(y, last[i] - 1e-3f) << "pop-up " << i << " never sinks";
            last[i] = y;
        }
        // Earlier entries are older and must sit higher. Comparing neighbours is enough, since
        // each one clear of the next keeps the whole column in order.
        for (size_t older = 0; older + 1 < made.size(); ++older) {
            const size_t newer = older + 1;
            const float gap = centreY(*made[older]) - centreY(*made[newer]);
            // Two centred labels are clear when their centres are half the sum of their heights
            // apart: 40 and 30 pixels need 35. Half a pixel is allowed for rounding.
            EXPECT_GE(gap, (height(*made[older]) + height(*made[newer])) / 2 - 0.5f)
                << "pop-up " << older << " sits clear above pop-up " << newer << " at frame " << f;
        }
    }
    for (size_t i = 0; i < made.size(); ++i) EXPECT_GT(last[i] - first[i], 10) << "pop-up " << i << " rises";
    // By now the newest pop-up has lived 4 + 12 frames plus this half second, about 0.77 s, and
    // the oldest about 0.97 s, so all four must have ended.
    Run(0.5f);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_FALSE(made[i]) << "pop-up " << i << " is brief";
    // A long row, one coin a frame: the column stays short, the oldest make way.
    for (int i = 0; i < 3 * ui->maxPopups; ++i) {
        ui->CoinPopup(rider, 1, true, "");
        Frame();
        // Checked on every pass, not just at the end, so that the limit holds while the column is
        // filling and being replaced. Three times the limit makes sure that old entries have to
        // give way.
        EXPECT_LE(ui->popups().live().size(), size_t(ui->maxPopups));
    }
}

TEST_F(CoinPopupTest, APopupFarAheadStartsWhereTheBentRoadDrawsItsCoin) {
    StartMenu();
    Frame();  // the bend is published
    Vector3 world{0.5f, 1, 90};
    Vector3 bent = WorldBend::ScreenPoint(*Camera::main(), world);
    // Makes sure that the bent and the straight projection lie more than 5 pixels apart. Otherwise
    // the checks below could not tell which one the pop-up used.
    ASSERT_GT(Camera::main()->WorldToScreenPoint(world).y - bent.y, 5) << "the game's bend lowers a coin 90 ahead";
    // CoinPopup adds the lift itself, so taking it off first puts the projected point exactly at
    // world, the point bent was computed for.
    ui->CoinPopup(world - Vector3(0, ui->popupLift, 0), 1, false, "");
    Vector3 p = LastPopup()->GetComponent<Popup>()->rect->anchoredPosition3D();
    float scale = ui->canvas->scaleFactor();
    EXPECT_NEAR(p.x, (bent.x - 270) / scale, 1e-3f);
    EXPECT_NEAR(p.y, (bent.y - 480) / scale + 50, 1e-3f);
}

}  // namespace
}  // namespace up::test
