// The interface drawn by the real renderer in an offscreen GL window: the
// demo menu is written to ui_demo.png (in the working directory) and a few
// regions are checked for the colours they must show. Skipped when no GL
// context can be made on this machine.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "DemoMenu.h"
#include "platform/core/Host.h"
#include "UITestScene.h"
#include "platform/content/InstantiateContext.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/Image.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/SpriteGenerator.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIMeshBuilder.h"

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

using namespace up;

namespace {

class OffscreenSurface : public RenderSurface {
public:
    bool Open(int w, int h, std::string& error) {
        if (!HostHasDevices(error)) return false;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) { error = SDL_GetError(); return false; }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("ui", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) { error = SDL_GetError(); return false; }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) { error = SDL_GetError(); return false; }
        SDL_GL_MakeCurrent(window_, context_);
        return true;
    }
    ~OffscreenSurface() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    glm::ivec2 drawableSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    bool isGLES() const override { return false; }
    ProcLoader procLoader() const override { return [](const char* n) { return SDL_GL_GetProcAddress(n); }; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// The real renderer on a hidden window of `w` x `h` pixels for one test, shut
// down when the test ends (after the test's own objects, on every path out).
class ScreenshotRenderer {
public:
    ScreenshotRenderer(int w, int h) {
        if (!surface_.Open(w, h, skipReason_)) skipReason_ = "no GL window here: " + skipReason_;
        else if (!Renderer::Init(surface_, skipReason_)) skipReason_ = "renderer: " + skipReason_;
        else {
            up_ = true;
            Renderer::SetScreenSize(w, h);
        }
    }
    ~ScreenshotRenderer() {
        if (up_) Renderer::Shutdown();
    }
    bool up() const { return up_; }
    const std::string& skipReason() const { return skipReason_; }

private:
    OffscreenSurface surface_;
    std::string skipReason_;
    bool up_ = false;
};

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    // At a pixel given from the bottom-left, as the interface counts.
    Color At(Vector2 p) const {
        int x = int(p.x), y = h - 1 - int(p.y);
        const uint8_t* px = &rgba[(size_t(y) * w + x) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1};
    }
};

// One frame: `scene`'s cameras when given, then `list`; the window's pixels.
Pixels DrawFrame(const UIDrawList& list, Scene* scene = nullptr) {
    if (scene) Renderer::RenderFrame(*scene);
    Renderer::SubmitUI(list);
    Pixels px;
    EXPECT_TRUE(Renderer::ReadPixels(px.w, px.h, px.rgba));
    Renderer::FinishFrame();
    return px;
}

// Channels more than one level apart.
int Differing(const Pixels& a, const Pixels& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int n = 0;
    for (size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) n += std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 1;
    return n;
}

void ExpectNear(Color got, Color want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.06f) << where;
    EXPECT_NEAR(got.g, want.g, 0.06f) << where;
    EXPECT_NEAR(got.b, want.b, 0.06f) << where;
}

TEST(UIScreenshot, DemoMenuDrawsWithTheRealRenderer) {
    ScreenshotRenderer gl(540, 960);
    if (!gl.up()) GTEST_SKIP() << gl.skipReason();
    std::string error;

    test::UITestScene ui;
    test::DemoMenu demo(ui);
    UISystem::Render(ui.scene);
    Pixels px;
    ASSERT_TRUE(Renderer::ReadPixels(px.w, px.h, px.rgba));
    Renderer::FinishFrame();
    ASSERT_EQ(px.w, 540);
    ASSERT_EQ(px.h, 960);
    stbi_write_png("ui_demo.png", px.w, px.h, 4, px.rgba.data(), px.w * 4);

    auto unitsToPx = [&](Vector2 u) { return u * 0.5f; };  // 1080x1920 layout on 540x960
    ExpectNear(px.At(unitsToPx({540, 1450})), test::Hex(0x7EC8F5), "sky between the bar and the card");
    ExpectNear(px.At(unitsToPx({310, 500})), test::Hex(0x4CD964), "upper face of the play button");
    ExpectNear(px.At(unitsToPx({540, 960 - 420 - 80})), test::Hex(0x2E9E47), "lip of the play button");
    ExpectNear(px.At(unitsToPx({200, 960 + 90 - 130})), {1, 1, 1, 1}, "the card");
    // The progress fill covers 62 % of the bar from the left.
    ExpectNear(px.At(unitsToPx({540 - 360 + 60, 1920 - 348})), test::Hex(0xFFC94A), "filled part of the bar");
    Color empty = px.At(unitsToPx({540 + 300, 1920 - 348}));
    EXPECT_LT(empty.r, 0.6f) << "empty part of the bar is the dark track";
    // Somewhere in the level label there is near-white text over the sky.
    int white = 0;
    for (float x = 300; x < 780; x += 2)
        for (float y = 1920 - 300; y < 1920 - 190; y += 2) {
            Color c = px.At(unitsToPx({x, y}));
            white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
        }
    EXPECT_GT(white, 200) << "the LEVEL label";
}

// A generated sprite packed into an atlas page draws the same pixels as the
// same image in a clamped texture of its own, magnified, minified, at
// fractional positions and 9-sliced; a plain quad draws the same white.
TEST(UIScreenshot, AtlasSpritesDrawTheSamePixelsAsTheirOwnTextures) {
    ScreenshotRenderer gl(320, 320);
    if (!gl.up()) GTEST_SKIP() << gl.skipReason();
    std::string error;

    struct Case {
        const char* name;
        GeneratedImage image;
    };
    std::vector<Case> cases = {{"rounded rect", SpriteGenerator::RoundedRect(128, 128, 40)},
                               {"circle", SpriteGenerator::Circle(64)},
                               {"coin", SpriteGenerator::Coin(128)}};
    SpriteAtlas::Reset();
    SpriteAtlas::Add(40, 24, cases[0].image.rgba.data());  // a neighbour already on the page
    for (const Case& c : cases) {
        auto own = Texture::FromPixels(c.image.width, c.image.height, c.image.rgba.data(), "own");
        own->wrapMode = WrapMode::Clamp;
        own->mipmaps = false;
        SpriteAtlas::Placement placed = SpriteAtlas::Add(c.image.width, c.image.height, c.image.rgba.data());
        ASSERT_TRUE(placed.texture) << c.name;
        Vector2 size{float(placed.texture->width()), float(placed.texture->height())};
        Vector2 uv0 = Vector2(placed.rect.x, placed.rect.y) / size;
        Vector2 uv1 = Vector2(placed.rect.x + placed.rect.width, placed.rect.y + placed.rect.height) / size;
        Vector2 inset = Vector2(30, 30) / size;  // 9-slice corners, in the atlas's texture coordinates
        Vector2 ownInset = Vector2(30.0f / c.image.width, 30.0f / c.image.height);

        auto draw = [&](Texture* tex, Vector2 a, Vector2 b, Vector2 in) {
            UIDrawList list;
            UIMeshBuilder mb(list);
            mb.Quad({0, 0, 320, 320}, {0, 0}, {1, 1}, {0.2f, 0.3f, 0.4f, 1}, Texture::White().get());
            mb.Quad({10.3f, 7.6f, 211.7f, 173.2f}, a, b, {1, 0.9f, 0.8f, 1}, tex);   // magnified
            mb.Quad({230.5f, 240.25f, 41.3f, 37.9f}, a, b, {1, 1, 1, 0.8f}, tex);    // minified
            // The corner cell of a 9-slice, stretched: its texture coordinates end inside the sprite.
            mb.Quad({240, 20, 70, 150}, a + in, b - in, {1, 1, 1, 1}, tex);
            mb.Quad({230, 200, 80, 20}, {0, 0}, {1, 1}, {0.9f, 0.5f, 0.1f, 1}, tex == own.get() ? Texture::White().get() : nullptr);
            Renderer::SubmitUI(list);
            Pixels px;
            EXPECT_TRUE(Renderer::ReadPixels(px.w, px.h, px.rgba));
            Renderer::FinishFrame();
            return px;
        };
        Pixels want = draw(own.get(), {0, 0}, {1, 1}, ownInset);
        Pixels got = draw(placed.texture.get(), uv0, uv1, inset);
        ASSERT_EQ(want.rgba.size(), got.rgba.size());
        int differing = 0, worst = 0;
        for (size_t i = 0; i < want.rgba.size(); ++i) {
            int d = std::abs(int(want.rgba[i]) - int(got.rgba[i]));
            differing += d > 1;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(differing, 0) << c.name << ": worst channel difference " << worst;
    }
}


// A sprite with clear margins, its quad cut to its ink (Sprite::InkIn), draws
// the same pixels as the whole quad, magnified, minified and at fractional
// positions, while it covers fewer pixels; ink that reaches the sprite's edge
// keeps that edge.
TEST(UIScreenshot, AQuadCutToItsSpritesInkDrawsTheSamePixels) {
    ScreenshotRenderer gl(320, 320);
    if (!gl.up()) GTEST_SKIP() << gl.skipReason();
    std::string error;

    const char* pictures[] = {
        // A bar low in a square canvas and a dot off to one side: wide clear margins.
        R"({"shape": "picture", "size": 64, "parts": [
            {"box": [0, -18, 50, 8], "radius": 4, "color": "#FFFFFF"},
            {"circle": [20, 12, 4], "color": "#33AAFF"}]})",
        // Ink up to the left and right edges, clear above and below.
        R"({"shape": "picture", "size": 48, "parts": [{"box": [0, 0, 60, 10], "color": "#FF8800"}]})",
    };
    for (const char* desc : pictures) {
        SpriteAtlas::Reset();  // a fresh page, whose pixels are still on the CPU to survey
        GeneratedImage img;
        ASSERT_TRUE(SpriteGenerator::Generate(nlohmann::json::parse(desc), img, error)) << error;
        SpriteAtlas::Placement placed = SpriteAtlas::Add(img.width, img.height, img.rgba.data());
        ASSERT_TRUE(placed.texture);
        Sprite sprite;
        sprite.texture = placed.texture;
        sprite.rect = placed.rect;
        const Rect ink = sprite.Ink();
        ASSERT_GT(ink.width, 0) << desc;
        ASSERT_LT(ink.width * ink.height, 0.5f * sprite.rect.width * sprite.rect.height) << desc;

        const Rect quads[] = {{10.3f, 7.6f, 211.7f, 173.2f}, {230.5f, 240.25f, 23.7f, 23.7f}, {240.2f, 20.9f, 60, 150}};
        float cutArea = 0, wholeArea = 0;
        auto draw = [&](bool cut) {
            UIDrawList list;
            UIMeshBuilder mb(list);
            mb.Quad({0, 0, 320, 320}, {0, 0}, {1, 1}, {0.2f, 0.3f, 0.4f, 1}, nullptr);
            for (const Rect& q : quads) {
                if (cut) mb.QuadClipped(q, sprite.uvMin(), sprite.uvMax(), sprite.InkIn(q), {1, 1, 1, 0.9f}, placed.texture.get());
                else mb.Quad(q, sprite.uvMin(), sprite.uvMax(), {1, 1, 1, 0.9f}, placed.texture.get());
            }
            (cut ? cutArea : wholeArea) = list.Area();
            return DrawFrame(list);
        };
        EXPECT_EQ(Differing(draw(false), draw(true)), 0) << desc;
        EXPECT_LT(cutArea, wholeArea - 0.2f * (wholeArea - 320 * 320)) << desc;
    }
}

// Buttons as the game builds them, drawn over a scene: a lip, a face, a
// translucent shine on the face and an icon over it, beside a bar whose
// translucent track lies on a white rim, and a translucent panel with a
// shadow. Drawn with the list's opaque rects first (the shine and the track
// as the one colour they make over what lies under them) the picture is the
// one the list alone draws.
TEST(UIScreenshot, OpaqueRectsDrawnBeforeTheSceneKeepTheInterfacesPicture) {
    ScreenshotRenderer gl(540, 960);
    if (!gl.up()) GTEST_SKIP() << gl.skipReason();
    std::string error;

    test::UITestScene ui;
    auto* cam = ui.scene.CreateGameObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.3f, 0.5f, 0.2f);
    SpritePtr rounded = AssetCache<Sprite>::Get("RoundedRect", error), pill = AssetCache<Sprite>::Get("Pill", error);
    SpritePtr coin = AssetCache<Sprite>::Get("Coin", error);
    ASSERT_TRUE(rounded && pill && coin) << error;
    auto image = [&](const char* name, Transform* parent, Vector2 size, Vector2 pos, SpritePtr sprite, Color c) {
        GameObject* go = ui.Element(name, parent, {.5f, .5f}, size, pos);
        Image* img = go->AddComponent<Image>();
        img->sprite = std::move(sprite);
        img->type = img->sprite == coin ? ImageType::Simple : ImageType::Sliced;
        img->color = c;
        return img;
    };
    GameObject* button = ui.Element("Button", nullptr, {.5f, .5f}, {400, 400}, {-200, -300});
    image("Lip", &button->transform(), {400, 400}, {0, -16}, rounded, Color(0.1f, 0.5f, 0.2f, 1));
    Image* face = image("Face", &button->transform(), {400, 400}, {0, 0}, rounded, Color(0.3f, 0.85f, 0.4f, 1));
    image("Shine", &face->transform(), {360, 180}, {0, 90}, rounded, Color(1, 1, 1, 0.16f));
    image("Icon", &face->transform(), {160, 160}, {0, 0}, coin, Color(1, 1, 1, 1));
    Image* rim = image("Rim", nullptr, {620, 52}, {0, 500}, pill, Color(1, 1, 1, 1));
    image("Track", &rim->transform(), {600, 36}, {0, 0}, pill, Color(0.08f, 0.11f, 0.24f, 0.9f));
    Image* panel = image("Panel", nullptr, {300, 200}, {250, -300}, rounded, Color(0.05f, 0.12f, 0.3f, 0.6f));
    auto* sh = panel->gameObject().AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.4f};
    sh->effectDistance = {0, -8};
    image("OverPanel", &panel->transform(), {200, 100}, {0, 0}, rounded, Color(1, 1, 1, 0.5f));

    UIDrawList list;
    UISystem::Build(ui.scene, ui.screen, list);
    int composites = 0;
    for (const UIOpaqueRect& r : list.opaque) composites += r.color != Color(0.3f, 0.85f, 0.4f, 1) && r.color != Color(0.1f, 0.5f, 0.2f, 1) && r.color != Color(1, 1, 1, 1);
    EXPECT_EQ(composites, 3) << "the shine's cross and the track's band (a pill has no side-to-side one); nothing over the translucent panel";

    UIDrawList alone = list;
    alone.opaque.clear();
    EXPECT_EQ(Differing(DrawFrame(alone, &ui.scene), DrawFrame(list, &ui.scene)), 0);
}

// Icons as the game draws them: one with a hard drop shadow over a card's
// face, one with a soft one, and one over a translucent backing drawn just
// before it. Their shadows and the backing leave out each icon's opaque
// core, which the icon paints over right after: the picture is the one the
// same icons drawn whole make (a Filled image at full amount draws the same
// quad but claims no opaque core), with fewer pixels covered.
TEST(UIScreenshot, AnIconsOpaqueCoreHidesItsShadowAndWhatLiesUnder) {
    ScreenshotRenderer gl(540, 960);
    if (!gl.up()) GTEST_SKIP() << gl.skipReason();
    std::string error;

    auto build = [&](ImageType iconType, double& area) {
        test::UITestScene ui;  // sets the content folder the sprites load from
        SpritePtr rounded = AssetCache<Sprite>::Get("RoundedRect", error), coin = AssetCache<Sprite>::Get("Coin", error);
        EXPECT_TRUE(rounded && coin) << error;
        if (!rounded || !coin) return Pixels{};
        EXPECT_GT(coin->OpaqueCore().width, coin->rect.width * 0.5f) << "a coin is opaque over most of its disc";
        auto* cam = ui.scene.CreateGameObject("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.3f, 0.5f, 0.2f);
        auto image = [&](const char* name, Transform* parent, Vector2 size, Vector2 pos, SpritePtr sprite, Color c,
                         ImageType type) {
            Image* img = ui.Element(name, parent, {.5f, .5f}, size, pos)->AddComponent<Image>();
            img->sprite = std::move(sprite);
            img->type = type;
            img->preserveAspect = true;
            img->color = c;
            return img;
        };
        auto shadow = [](Image* img, Vector2 distance, float softness) {
            auto* sh = img->gameObject().AddComponent<Shadow>();
            sh->effectColor = {0, 0, 0, 0.35f};
            sh->effectDistance = distance;
            sh->softness = softness;
        };
        Image* card = image("Card", nullptr, {400, 300}, {-40, -250}, rounded, Color(0.9f, 0.9f, 0.95f, 1), ImageType::Sliced);
        shadow(image("HardIcon", &card->transform(), {170.3f, 150}, {-90, 10}, coin, Color(1, 1, 1, 1), iconType), {0, -10}, 0);
        shadow(image("SoftIcon", &card->transform(), {120, 120.6f}, {100, 20}, coin, Color(1, 1, 1, 1), iconType), {4, -8}, 3);
        GameObject* pill = ui.Element("Pill", nullptr, {.5f, .5f}, {300, 160}, {30, 250});
        image("Backing", &pill->transform(), {300, 160}, {0, 0}, rounded, Color(0.1f, 0.2f, 0.5f, 0.7f), ImageType::Sliced);
        image("OverIcon", &pill->transform(), {140, 140}, {-60.5f, 0}, coin, Color(1, 1, 1, 1), iconType);
        UIDrawList list;
        UISystem::Build(ui.scene, ui.screen, list);
        area = list.Area();
        return DrawFrame(list, &ui.scene);
    };
    double cutArea = 0, wholeArea = 0;
    const Pixels cut = build(ImageType::Simple, cutArea), whole = build(ImageType::Filled, wholeArea);
    EXPECT_EQ(Differing(whole, cut), 0);
    // About half of each icon's square is its core, and the soft shadow's five faint copies each leave it out.
    EXPECT_LT(cutArea, wholeArea - 8000) << "the shadows and the backing leave out the icons' cores";
}

// A label outlined as the coin pop-ups are, by eight hard shadows of one
// colour round it, drawn over a scene: with the copies stamped into one
// glyph each it shows the picture the eight copies make (within filtering's
// rounding at the outline's edge) with fewer pixels covered; a label drawn
// translucent, or copies of colours that differ, keep their copies.
TEST(UIScreenshot, AnOutlineOfHardShadowsDrawnAsOneStampShowsTheSamePicture) {
    ScreenshotRenderer gl(540, 960);
    if (!gl.up()) GTEST_SKIP() << gl.skipReason();
    std::string error;
    // `nudge` makes each shadow's colour its own, a step far below a colour level: nothing is stamped.
    auto build = [&](float nudge, float textAlpha, double& area) {
        test::UITestScene ui;
        auto* cam = ui.scene.CreateGameObject("Camera")->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.3f, 0.5f, 0.2f);
        const Vector2 ring[] = {{3.5f, 0}, {-3.5f, 0}, {0, 3.5f}, {0, -3.5f}, {2.47f, 2.47f}, {-2.47f, 2.47f}, {2.47f, -2.47f}, {-2.47f, -2.47f}};
        const char* labels[] = {"+1 coins", "+250"};
        for (int k = 0; k < 2; ++k) {
            Text* t = ui.Element(labels[k], nullptr, {.5f, .5f}, {700, 200}, {-40.3f, 300.0f * float(k) - 100})->AddComponent<Text>();
            t->text = labels[k];
            t->fontSize = 64 + 40 * k;
            t->alignment = TextAnchor::MiddleCenter;
            t->color = {1, 1, 1, textAlpha};
            auto* soft = t->gameObject().AddComponent<Shadow>();
            soft->effectColor = {0.04f, 0.07f, 0.2f, 0.35f};
            soft->effectDistance = {0, -7};
            soft->softness = 3;
            for (int i = 0; i < 8; ++i) {
                auto* sh = t->gameObject().AddComponent<Shadow>();
                sh->effectColor = {0.04f + nudge * float(i), 0.07f, 0.2f, 0.85f};
                sh->effectDistance = ring[i];
            }
        }
        UIDrawList list;
        UISystem::Build(ui.scene, ui.screen, list);
        area = list.Area();
        return DrawFrame(list, &ui.scene);
    };
    double stampedArea = 0, copiesArea = 0, a = 0, b = 0;
    const Pixels stamped = build(0, 1, stampedArea), copies = build(1e-7f, 1, copiesArea);
    ASSERT_EQ(stamped.rgba.size(), copies.rgba.size());
    int changed = 0, far = 0, mid = 0;
    for (size_t i = 0; i < stamped.rgba.size(); ++i) {
        const int d = std::abs(int(stamped.rgba[i]) - int(copies.rgba[i]));
        changed += d > 1;
        far += d > 48;
        mid += d > 8;
    }
    EXPECT_GT(changed, 0) << "the copies were not drawn one by one: the case is not shown";
    // The copies filtered, then composited, against the composite filtered: a few levels at the outline's edge.
    EXPECT_LT(mid, 1500) << "more than a few levels apart";
    EXPECT_EQ(far, 0);
    EXPECT_LT(stampedArea, copiesArea * 0.45) << "one quad a glyph for the outline instead of eight";
    EXPECT_EQ(Differing(build(0, 0.6f, a), build(1e-7f, 0.6f, b)), 0) << "a translucent label keeps its copies";
    EXPECT_EQ(a, b);
}

}  // namespace
