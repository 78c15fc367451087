// The run's HUD drawn over the road of each of the five environments by the
// real renderer, and measured against what lies behind it in that frame: the
// level label, the miles text, the coin and gem counts and the progress bar
// (its filled part and its empty part) must each reach 3:1 in
// WCAG 2.x relative luminance (the large-text and interface-part threshold).
//
// What lies behind an element is the same frame drawn again without it (no
// time passes between draws). Which pixels are glyphs comes from drawing the
// text once white and once black with its shadow off: the difference is the
// glyph's coverage. A label passes when 90 % of its solid glyph pixels, as
// drawn, stand at 3:1 against the pixel behind them. The menu's slide-to-play
// hint is measured the same way. Writes hud_<env>.png and menu_<env>.png
// into the working directory. Skipped when no GL window can be made here.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "game/economy/Money.h"
#include "game/flow/Manager.h"
#include "game/ui/UIManager.h"
#include "platform/content/ContentLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "tests/game/ScreenshotFixture.h"
#include "tests/game/flow/ShellFixture.h"

namespace up::test {
namespace {

constexpr float kLargeText = 3.0f;  // WCAG AA for large text and for the parts of a control

// WCAG 2.x relative luminance of an sRGB byte triple.
float Luminance(const uint8_t* p) {
    auto lin = [](uint8_t v) {
        float c = v / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(p[0]) + 0.7152f * lin(p[1]) + 0.0722f * lin(p[2]);
}

float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

// The value below which `share` of `v` lies (v is reordered).
float Quantile(std::vector<float> v, float share) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, size_t(share * float(v.size())));
    std::nth_element(v.begin(), v.begin() + long(k), v.end());
    return v[k];
}

// Whole pixels inside a rectangle of the screen (origin bottom-left), shrunk by `inset` pixels.
struct PixelBox {
    int x0, y0, x1, y1;  // x1, y1 excluded
    static PixelBox Of(const RectTransform& rt, int inset = 0) {
        Rect r = rt.screenRect();
        return {int(std::ceil(r.x)) + inset, int(std::ceil(r.y)) + inset, int(std::floor(r.x + r.width)) - inset,
                int(std::floor(r.y + r.height)) - inset};
    }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Environment {
    int index;
    const char* name;
};
void PrintTo(const Environment& e, std::ostream* os) { *os << e.name; }
const Environment kEnvironments[] = {{0, "city"}, {1, "desert"}, {2, "snow"}, {3, "neon"}, {4, "candy"}};

class HudContrast : public ScreenshotFixture<ShellFixture>, public ::testing::WithParamInterface<Environment> {
protected:
    // The game scene of the environment's first level in the menu, its start order run.
    void BuildLevel() {
        store.SetString("OnboardingShown", "True");
        store.SetInt("CurrentStage", GetParam().index * 2);  // two levels per environment
        store.SetFloat("Coins", 12345);  // counts long enough to measure
        store.SetInt("Gems", 85);
        const std::string file = "scenes/game.json";
        auto def = ContentLoader::CompileScene(
            ContentLoader::ReadJsonFile(std::string(UPSHIFT_SOURCE_DIR) + "/content/" + file, file), file);
        for (auto& root : def->roots) BuildFromDef(scene, *root, nullptr);
        Frame();
    }
    // Two seconds into the run.
    void StartRun() {
        BuildLevel();
        Manager::instance->StartGame();
        Run(2.0f);
    }

    const uint8_t* Px(const std::vector<uint8_t>& img, int x, int y) const {
        return &img[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
    }

    // The contrast that 90 % of the label's solid glyph pixels reach against what lies behind them.
    float TextContrast(Text& text, const char* what) {
        std::vector<uint8_t> drawn = Draw();
        text.SetEnabled(false);
        std::vector<uint8_t> behind = Draw();
        text.SetEnabled(true);
        const Color color = text.color;
        std::vector<Shadow*> shadows = text.gameObject().GetComponents<Shadow>();
        for (Shadow* s : shadows) s->SetEnabled(false);
        text.color = {1, 1, 1, color.a};
        std::vector<uint8_t> white = Draw();
        text.color = {0, 0, 0, color.a};
        std::vector<uint8_t> black = Draw();
        text.color = color;
        for (Shadow* s : shadows) s->SetEnabled(true);

        std::vector<float> ratios;
        PixelBox box = PixelBox::Of(*text.gameObject().GetComponent<RectTransform>());
        for (int y = std::max(0, box.y0); y < std::min(h, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(w, box.x1); ++x) {
                const uint8_t *wp = Px(white, x, y), *bp = Px(black, x, y);
                int coverage = std::min({wp[0] - bp[0], wp[1] - bp[1], wp[2] - bp[2]});
                if (coverage < 230) continue;  // anti-aliased edge or no glyph
                ratios.push_back(Contrast(Luminance(Px(drawn, x, y)), Luminance(Px(behind, x, y))));
            }
        EXPECT_GT(ratios.size(), 150u) << what << ": too few glyph pixels drawn";
        return Quantile(ratios, 0.1f);
    }

    struct BarFigures {
        float fillOnTrack = 0;  // the filled part against the empty part around it
        // The bar's rim or its track against each world pixel behind the bar, whichever stands out
        // more there: a light rim melts into a pale sky, where the dark track draws the bar's edge,
        // and a dark track into a night sky, where the rim does.
        float barOnWorld = 0;
    };
    // The bar half full as it stands, its markers hidden (they are not the bar).
    BarFigures BarContrast() {
        UIManager& ui = *UIManager::instance;
        GameObject& bar = *ui.progressBarEnablingParent;
        GameObject& markers = ui.stageProgressIndicator->transform().parent()->gameObject();
        markers.SetActive(false);
        std::vector<uint8_t> drawn = Draw();
        bar.SetActive(false);
        std::vector<uint8_t> world = Draw();
        bar.SetActive(true);
        markers.SetActive(true);

        const RectTransform& barRt = *bar.GetComponent<RectTransform>();
        Transform* track = bar.transform().Find("Track");
        EXPECT_NE(track, nullptr) << "the bar's Track (its empty part)";
        if (!track) return {};
        PixelBox outer = PixelBox::Of(barRt, 1), inner = PixelBox::Of(*track->gameObject().GetComponent<RectTransform>());
        PixelBox fill = PixelBox::Of(*ui.stageProgressFill->gameObject().GetComponent<RectTransform>());
        // Rows through the middle of the fill, columns clear of its rounded ends and of the fill's end.
        int midY0 = fill.y0 + (fill.y1 - fill.y0) / 4, midY1 = fill.y1 - (fill.y1 - fill.y0) / 4;
        int half = (fill.x0 + fill.x1) / 2, end = (fill.y1 - fill.y0);
        std::vector<float> filled, empty, rim, behind;
        for (int y = midY0; y < midY1; ++y) {
            for (int x = fill.x0 + end; x < half - 3; ++x) filled.push_back(Luminance(Px(drawn, x, y)));
            for (int x = half + 3; x < fill.x1 - end; ++x) empty.push_back(Luminance(Px(drawn, x, y)));
        }
        const PixelBox innerGrown{inner.x0 - 1, inner.y0 - 1, inner.x1 + 1, inner.y1 + 1};
        int ringX0 = outer.x0 + (outer.y1 - outer.y0), ringX1 = outer.x1 - (outer.y1 - outer.y0);  // straight runs
        for (int y = outer.y0; y < outer.y1; ++y)
            for (int x = outer.x0; x < outer.x1; ++x) {
                behind.push_back(Luminance(Px(world, x, y)));
                if (x >= ringX0 && x < ringX1 && !innerGrown.Contains(x, y)) rim.push_back(Luminance(Px(drawn, x, y)));
            }
        EXPECT_FALSE(filled.empty() || empty.empty() || rim.empty()) << "the bar's parts were not found on screen";
        float fillL = Quantile(filled, 0.5f), emptyL = Quantile(empty, 0.5f), rimL = Quantile(rim, 0.5f);
        std::vector<float> edge;
        for (float b : behind) edge.push_back(std::max(Contrast(rimL, b), Contrast(emptyL, b)));
        return {Contrast(fillL, emptyL), Quantile(edge, 0.1f)};
    }
};

TEST_P(HudContrast, EveryLabelStandsOutFromWhatLiesBehindIt) {
    StartRun();
    const std::string env = GetParam().name;
    UIManager& ui = *UIManager::instance;
    ui.UpdateLevelProgressBar(0.5f, 1.0f, 2.0f);
    Shoot("hud_" + env + ".png");
    float label = TextContrast(*ui.txt_CurrentStage, "level label");
    float miles = TextContrast(*ui.txt_MileCount, "miles text");
    float coins = TextContrast(*Money::instance->txt_Coins, "coin count");
    float gems = TextContrast(*Money::instance->txt_Gems, "gem count");
    BarFigures bar = BarContrast();
    std::printf("contrast %-6s level label %.2f  miles text %.2f  coins %.2f  gems %.2f  bar fill/track %.2f  bar/world %.2f\n",
                env.c_str(), label, miles, coins, gems, bar.fillOnTrack, bar.barOnWorld);
    EXPECT_GE(label, kLargeText) << env << ": the level label on its pill";
    EXPECT_GE(miles, kLargeText) << env << ": the miles text";
    EXPECT_GE(coins, kLargeText) << env << ": the coin count on its pill";
    EXPECT_GE(gems, kLargeText) << env << ": the gem count on its pill";
    EXPECT_GE(bar.fillOnTrack, kLargeText) << env << ": the bar's filled part against its empty part";
    EXPECT_GE(bar.barOnWorld, kLargeText) << env << ": the bar against the world behind it";
}

TEST_P(HudContrast, TheMenuHintStandsOutFromTheRoad) {
    BuildLevel();
    Run(0.6f);  // the hint's breathing at its widest
    const std::string env = GetParam().name;
    Shoot("menu_" + env + ".png");
    GameObject& hint = *UIManager::instance->slideToPlay;
    Text* text = hint.GetComponentInChildren<Text>();
    ASSERT_TRUE(text);
    float ratio = TextContrast(*text, "slide-to-play hint");
    std::printf("contrast %-6s menu hint %.2f\n", env.c_str(), ratio);
    EXPECT_GE(ratio, kLargeText) << env << ": the slide-to-play hint";
}

INSTANTIATE_TEST_SUITE_P(Environments, HudContrast, ::testing::ValuesIn(kEnvironments),
                         [](const ::testing::TestParamInfo<Environment>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace up::test
