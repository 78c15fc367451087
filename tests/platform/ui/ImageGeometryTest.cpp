// What images hand to the renderer: fill amounts (bars and radial), 9-slice
// borders, drop shadows (of labels too) and group alpha, checked on the built
// draw list.
#include <gtest/gtest.h>

#include <cmath>

#include "UITestScene.h"
#include "platform/content/InstantiateContext.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/SoftShadowSprite.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteGenerator.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

using namespace up;

namespace {

// Builds a small UI scene, then checks the triangles, colours and commands in the draw list.
// ImageScene holds one centred image; a test changes its fields, calls Build for a fresh list, and
// reads that list directly or through the area and bounds helpers. Layout is in canvas units but
// the list is in pixels, two units to a pixel, so expected sizes are halved. Areas are summed
// without regard to winding, so a gap lowers the total and an overlap raises it.
float TriangleArea(const UIDrawList& l, uint32_t first, uint32_t count) {
    float area = 0;
    for (uint32_t i = first; i + 2 < first + count; i += 3) {
        Vector2 a = l.vertices[l.indices[i]].position, b = l.vertices[l.indices[i + 1]].position,
                c = l.vertices[l.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}
float TotalArea(const UIDrawList& l) { return TriangleArea(l, 0, uint32_t(l.indices.size())); }

Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 mn = glm::max(a.min(), b.min()), mx = glm::min(a.max(), b.max());
    return glm::all(glm::lessThan(mn, mx)) ? Rect::MinMax(mn, mx) : Rect{};
}
float Area(const Rect& r) { return r.width * r.height; }
// Pixels of `r` outside the cross of bands `h` and `v`.
float AreaOutside(const Rect& r, const Rect& h, const Rect& v) {
    return Area(r) - Area(Intersect(r, h)) - Area(Intersect(r, v)) + Area(Intersect(Intersect(r, h), v));
}
bool InCross(Vector2 p, const Rect& h, const Rect& v) { return h.Contains(p) || v.Contains(p); }

// Starts from an inverted box that the first vertex collapses. With no vertices it stays inverted,
// so a width check on an empty list fails instead of passing by accident.
Rect Bounds(const UIDrawList& l) {
    Vector2 mn(1e9f), mx(-1e9f);
    for (auto& v : l.vertices) { mn = glm::min(mn, v.position); mx = glm::max(mx, v.position); }
    return Rect::MinMax(mn, mx);
}

// In pixels the image spans x 170 to 370 and y 455 to 505 around the screen centre (270, 480); the
// position checks below come from these numbers.
struct ImageScene : test::UITestScene {
    Image* image = nullptr;
    ImageScene() {
        // 400 x 100 units = 200 x 50 pixels, centred.
        GameObject* go = Element("Bar", nullptr, {.5f, .5f}, {400, 100});
        image = go->AddComponent<Image>();
    }
    UIDrawList Build() {
        UIDrawList l;
        UISystem::Build(scene, screen, l);
        return l;
    }
};

TEST(ImageGeometry, FillRectTable) {
    const Rect r{0, 0, 200, 100};
    struct Case { FillMethod m; int origin; float amount; Rect want; };
    // Origin 0 grows from the left or bottom edge, origin 1 from the opposite one: a quarter of
    // 200 is 50, so origin 1 starts at 200 - 50 = 150.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}},
        {FillMethod::Vertical, 0, 0.5f, {0, 0, 200, 50}},
        {FillMethod::Vertical, 1, 0.5f, {0, 50, 200, 50}},
        {FillMethod::Horizontal, 0, 1.7f, {0, 0, 200, 100}},  // clamped
        {FillMethod::Horizontal, 0, -1, {0, 0, 0, 100}},
    };
    for (auto& c : cases) EXPECT_EQ(Image::FillRect(r, c.m, c.origin, c.amount), c.want);
}

TEST(ImageGeometry, HorizontalFillCutsGeometryAndTextureTogether) {
    ImageScene ui;
    const uint8_t grey[4] = {128, 128, 128, 255};
    ui.image->texture = Texture::FromPixels(1, 1, grey);  // a plain image samples one white texel instead
    ui.image->type = ImageType::Filled;
    ui.image->fillAmount = 0.3f;
    UIDrawList l = ui.Build();
    ASSERT_EQ(l.vertices.size(), 4u);
    Rect b = Bounds(l);
    EXPECT_NEAR(b.x, 170, 1e-3f);
    EXPECT_NEAR(b.width, 60, 1e-3f) << "30 % of 200 pixels";
    float maxU = 0;
    for (auto& v : l.vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, 0.3f, 1e-4f);

    ui.image->fillAmount = 0;
    EXPECT_TRUE(ui.Build().vertices.empty());
    ui.image->fillAmount = 5;  // progress past the end keeps the bar full
    EXPECT_NEAR(Bounds(ui.Build()).width, 200, 1e-3f);
}

// A sprite with clear margins draws only over its ink, grown by one sprite
// pixel (what filtering at the ink's edge reads), with texture coordinates
// cut to match; a fill cuts what is left.
TEST(ImageGeometry, AnImageDrawsOnlyWhereItsSpriteHasInk) {
    // 40 x 10 sprite pixels, ink in columns 10..19 and rows 3..6 from the bottom.
    std::vector<uint8_t> px(40 * 10 * 4, 0);
    for (int row = 3; row <= 6; ++row)
        for (int col = 10; col <= 19; ++col) px[(size_t(9 - row) * 40 + col) * 4 + 3] = 255;
    struct Case { const char* desc; ImageType type; float fill; Rect want; };
    // The image is 200 x 50 pixels at (170, 455): 5 pixels a sprite pixel.
    const Case cases[] = {
        {"simple", ImageType::Simple, 1, {170 + 9 * 5, 455 + 2 * 5, 12 * 5, 6 * 5}},
        {"filled to 30 %", ImageType::Filled, 0.3f, {170 + 9 * 5, 455 + 2 * 5, 60 - 9 * 5, 6 * 5}},
        {"filled short of the ink", ImageType::Filled, 0.2f, {}},
    };
    for (const Case& c : cases) {
        ImageScene ui;
        ui.image->sprite = Sprite::FromTexture(Texture::FromPixels(40, 10, px.data()));
        ui.image->type = c.type;
        ui.image->fillAmount = c.fill;
        UIDrawList l = ui.Build();
        if (c.want.width == 0) {
            EXPECT_EQ(TotalArea(l), 0) << c.desc;
            continue;
        }
        ASSERT_EQ(l.vertices.size(), 4u) << c.desc;
        Rect b = Bounds(l);
        EXPECT_NEAR(b.x, c.want.x, 1e-3f) << c.desc;
        EXPECT_NEAR(b.y, c.want.y, 1e-3f) << c.desc;
        EXPECT_NEAR(b.width, c.want.width, 1e-3f) << c.desc;
        EXPECT_NEAR(b.height, c.want.height, 1e-3f) << c.desc;
        for (const UIVertex& v : l.vertices) {  // the texture stays where it was on screen
            EXPECT_NEAR(v.uv.x, (v.position.x - 170) / 200, 1e-5f) << c.desc;
            EXPECT_NEAR(v.uv.y, (v.position.y - 455) / 50, 1e-5f) << c.desc;
        }
    }
}

TEST(ImageGeometry, RadialFillCoversItsShareOfTheRect) {
    ImageScene ui;
    ui.image->type = ImageType::Filled;
    ui.image->fillMethod = FillMethod::Radial360;
    const float full = 200 * 50;
    for (float amount : {0.1f, 0.25f, 0.4f, 0.5f, 0.8f, 1.0f}) {
        for (int origin = 0; origin < 4; ++origin) {
            ui.image->fillAmount = amount;
            ui.image->fillOrigin = origin;
            UIDrawList l = ui.Build();
            // A sweep of a rectangle (not a circle): the area equals the share only at the symmetric points.
            float a = TotalArea(l);
            // Comparing floats with == works because amount comes from the same literals. A
            // quarter sweep about the centre is one 100 x 25 quadrant, 2500 of 10000, whichever
            // side it starts from.
            if (amount == 0.25f || amount == 0.5f || amount == 1.0f) {
                EXPECT_NEAR(a, full * amount, full * 1e-3f) << "amount " << amount << " origin " << origin;
            }
            EXPECT_GT(a, 0);
            EXPECT_LE(a, full + 1);
        }
    }
    // More fill never covers less.
    ui.image->fillOrigin = 2;
    float prev = 0;
    for (int k = 1; k <= 20; ++k) {
        ui.image->fillAmount = k / 20.0f;
        float a = TotalArea(ui.Build());
        EXPECT_GE(a, prev - 1e-2f);
        prev = a;
    }
    // Clockwise from the top: a quarter fills the top-right quadrant.
    ui.image->fillAmount = 0.25f;
    ui.image->fillClockwise = true;
    // The quadrant runs from the centre (270, 480) to (370, 505), so its lower-left corner is the
    // image centre.
    Rect b = Bounds(ui.Build());
    EXPECT_NEAR(b.x, 270, 1e-2f);
    EXPECT_NEAR(b.y, 480, 1e-2f);
    ui.image->fillClockwise = false;
    b = Bounds(ui.Build());
    EXPECT_NEAR(b.x + b.width, 270, 1e-2f) << "counter-clockwise goes left";
}

TEST(ImageGeometry, SlicedKeepsCornersAtBorderSize) {
    ImageScene ui;
    std::string error;
    SpritePtr pill = AssetCache<Sprite>::Get("RoundedRect", error);
    ASSERT_TRUE(pill) << error;
    // With a zero border the corner checks below would compare 0 with 0 and prove nothing.
    ASSERT_GT(pill->border.x, 0);
    ui.image->sprite = pill;
    ui.image->type = ImageType::Sliced;
    UIDrawList l = ui.Build();
    ASSERT_EQ(l.vertices.size(), 36u) << "nine quads";
    // The first quad is the lower-left corner: border units wide = border/2 pixels.
    Vector2 a = l.vertices[0].position, c = l.vertices[2].position;
    EXPECT_NEAR(c.x - a.x, pill->border.x * 0.5f, 1e-3f);
    EXPECT_NEAR(c.y - a.y, pill->border.y * 0.5f, 1e-3f);
    EXPECT_NEAR(TotalArea(l), 200 * 50, 1.0f) << "the nine cells tile the rect";

    // Borders wider than the rect shrink so the corners still meet.
    ui.image->GetComponent<RectTransform>()->sizeDelta = {40, 40};
    // The rect is now 20 x 20 pixels. Corner cells that kept their full border would overlap and
    // push the summed area above 400.
    EXPECT_NEAR(TotalArea(ui.Build()), 20 * 20, 0.5f);
}

TEST(ImageGeometry, FilledRoundedBarShrinksToItsCapsThenCuts) {
    ImageScene ui;
    std::string error;
    ui.image->sprite = AssetCache<Sprite>::Get("Pill", error);
    ASSERT_TRUE(ui.image->sprite) << error;
    ui.image->type = ImageType::Filled;
    ui.image->fillAmount = 0.5f;
    // Only the outer width is checked: half of 200 pixels here, and 0.05 x 200 = 10 below.
    EXPECT_NEAR(Bounds(ui.Build()).width, 100, 1e-2f);
    ui.image->fillAmount = 0.05f;  // less than the two caps: a cut piece of the left cap
    EXPECT_NEAR(Bounds(ui.Build()).width, 10, 1e-2f);
}

TEST(ImageGeometry, ShadowDrawsAnOffsetCopyFirstInItsColour) {
    ImageScene ui;
    ui.image->color = {1, 0.5f, 0, 1};
    auto* sh = ui.image->gameObject().AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {8, -8};
    UIDrawList l = ui.Build();
    // Vertices 0 to 3 are the shadow and 4 to 7 the image; later geometry is drawn over earlier,
    // so this order keeps the shadow underneath.
    ASSERT_EQ(l.vertices.size(), 8u);
    EXPECT_EQ(l.vertices[0].color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(l.vertices[4].color, Color(1, 0.5f, 0, 1));
    // The distance is in canvas units, so 8 and -8 become 4 and -4 pixels.
    EXPECT_NEAR(l.vertices[0].position.x - l.vertices[4].position.x, 4, 1e-3f);
    EXPECT_NEAR(l.vertices[0].position.y - l.vertices[4].position.y, -4, 1e-3f);
    EXPECT_EQ(l.commands.size(), 1u) << "same texture: one command";
}

TEST(ImageGeometry, SoftShadowOfARoundedPanelIsOneBlurredCopyLessWhatThePanelHides) {
    // A button face: opaque rounded rect with a soft shadow a little below it.
    // The shadow is one copy of a blurred box, the panel's rect grown by the
    // blur's reach, in the shadow's own colour; it may leave out what the face
    // then paints opaquely (the cross of bands between its rounded corners),
    // and a face that shows through keeps its whole shadow.
    ImageScene ui;
    std::string error;
    ui.image->sprite = AssetCache<Sprite>::Get("RoundedRect", error);
    ASSERT_TRUE(ui.image->sprite) << error;
    ASSERT_TRUE(ui.image->sprite->CentreOpaque());
    ASSERT_GT(ui.image->sprite->cornerRadius, 0);
    ui.image->type = ImageType::Sliced;
    ui.image->GetComponent<RectTransform>()->sizeDelta = {400, 400};
    auto* sh = ui.image->gameObject().AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {0, -8};
    sh->softness = 4;
    auto isShadow = [](const UIVertex& v) { return v.color.r == 0; };
    auto shadowArea = [&](const UIDrawList& l) {
        float area = 0;
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3)
            if (isShadow(l.vertices[l.indices[i]])) area += TriangleArea(l, uint32_t(i), 3);
        return area;
    };
    const float reach = SoftShadowSprite::Reach(4);
    const float grown = (400 + 2 * reach) * 0.5f;  // pixels, half a pixel a unit

    ui.image->color = {1, 1, 1, 0.9f};
    UIDrawList l = ui.Build();
    EXPECT_NEAR(shadowArea(l), grown * grown, 1.0f) << "a translucent face keeps its shadow, one copy of it";
    Rect shadowBounds = Rect::MinMax(Vector2(1e9f), Vector2(-1e9f));
    for (const UIVertex& v : l.vertices)
        if (isShadow(v)) {
            shadowBounds = Rect::MinMax(glm::min(shadowBounds.min(), v.position), glm::max(shadowBounds.max(), v.position));
            EXPECT_EQ(v.color, Color(0, 0, 0, 0.45f)) << "the shadow's colour, times the face's alpha";
        }
    EXPECT_NEAR(shadowBounds.center().x, 270, 1e-3f);
    EXPECT_NEAR(shadowBounds.center().y, 480 - 4, 1e-3f) << "8 units below";
    EXPECT_EQ(l.commands.size(), 1u) << "the blurred box is in the interface's atlas: one command";

    ui.image->color = {1, 1, 1, 1};
    l = ui.Build();
    // The face in pixels (half a pixel a unit), its corners' radius, and the
    // cross between them less the outermost sprite pixel all round.
    const float radius = ui.image->sprite->cornerRadius * 0.5f, rim = 0.5f;
    const Rect face = Rect::MinMax({170, 380}, {370, 580});
    const Rect across = Rect::MinMax(face.min() + Vector2(rim, radius), face.max() - Vector2(rim, radius));
    const Rect upDown = Rect::MinMax(face.min() + Vector2(radius, rim), face.max() - Vector2(radius, rim));
    for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const UIVertex& v0 = l.vertices[l.indices[i]];
        if (!isShadow(v0)) continue;
        Vector2 mid = (v0.position + l.vertices[l.indices[i + 1]].position + l.vertices[l.indices[i + 2]].position) / 3.0f;
        EXPECT_FALSE(InCross(mid, across, upDown)) << "a shadow triangle under the opaque face at " << mid.x << ", " << mid.y;
    }
    const Rect shadow = Rect::MinMax(face.min() - Vector2(reach * 0.5f) - Vector2(0, 4), face.max() + Vector2(reach * 0.5f) - Vector2(0, 4));
    EXPECT_NEAR(shadowArea(l), AreaOutside(shadow, across, upDown), 1.0f) << "the rounded corners and the rim below";
}

TEST(ImageGeometry, SoftShadowBlursTheBoxEdgeAndCornersEvenly) {
    // Alpha across the blurred box: clear beyond the reach, opaque as far
    // inside, about half at the edge; a squashed corner stays elliptical.
    const float blur = 8, ppu = SoftShadowSprite::kPixelsPerUnit;
    GeneratedImage img = SoftShadowSprite::Draw({40, 20}, blur);
    const int w = img.width, h = img.height;
    ASSERT_EQ(img.rgba.size(), size_t(w) * h * 4);
    auto alpha = [&](float x, float row) { return img.rgba[(size_t(row) * w + size_t(x)) * 4 + 3] / 255.0f; };
    const float reach = SoftShadowSprite::Reach(blur) * ppu, mid = float(h / 2);  // pixels
    EXPECT_LT(alpha(0, mid), 0.01f) << "left of the reach";
    EXPECT_NEAR(alpha(reach, mid), 0.5f, 0.1f) << "on the left edge";
    EXPECT_GT(alpha(2 * reach, mid), 0.99f) << "a reach inside";
    EXPECT_NEAR(alpha(float(w / 2), reach), 0.5f, 0.1f) << "on the top edge";
    EXPECT_NEAR(alpha(float(w / 2), float(h - 1) - reach), 0.5f, 0.1f) << "on the bottom edge";
    // Corner 40 across and 20 high: along its diagonal, the edge lies where
    // the ellipse meets it, farther in than a round corner's would.
    const float k = 1 - 0.70710678f;
    EXPECT_NEAR(alpha(reach + 40 * ppu * k, reach + 20 * ppu * k), 0.5f, 0.15f) << "on the corner's arc";
    EXPECT_EQ(img.border.x, img.border.z);
    EXPECT_GE(img.border.x, reach + 40 * ppu) << "the corner's cell holds the margin and the arc";
    EXPECT_GE(img.border.y, 2 * reach) << "the edge's cell holds the blur on both sides of the edge";
    EXPECT_EQ(w, int(img.border.x + img.border.z) + 2) << "two pixels stretch between the borders";
    SpritePtr s = SoftShadowSprite::Get({40, 20}, blur);
    ASSERT_TRUE(s && s->texture);
    EXPECT_EQ(s->border, img.border);
    EXPECT_EQ(SoftShadowSprite::Get({40.2f, 19.9f}, blur), s) << "near sizes share a sprite";
}

TEST(ImageGeometry, ALabelsSoftShadowIsOneBlurredCopyOfEachGlyphAndIcon) {
    // "<sprite=0> 20": a coin icon and two digits. The shadow draws each once,
    // in its colour and offset, the digits from their blurred glyphs (quads
    // grown round the sharp ones), before the label itself.
    test::UITestScene ui;
    GameObject* go = ui.Element("Cost", nullptr, {.5f, .5f}, {400, 100});
    Text* label = go->AddComponent<Text>();
    std::string error;
    label->sprites.push_back(AssetCache<Sprite>::Get("Coin", error));
    ASSERT_TRUE(label->sprites[0]) << error;
    label->text = "<sprite=0> 20";
    label->fontSize = 60;
    auto* sh = go->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {0, -5};
    sh->softness = 3;
    UIDrawList l;
    UISystem::Build(ui.scene, ui.screen, l);
    const size_t quads = l.vertices.size() / 4;
    ASSERT_EQ(quads, 6u) << "three quads of shadow, then three of the label";
    for (size_t q = 0; q < 3; ++q) {
        EXPECT_EQ(l.vertices[q * 4].color, Color(0, 0, 0, 0.5f)) << q;
        EXPECT_NE(l.vertices[(q + 3) * 4].color, Color(0, 0, 0, 0.5f)) << q;
    }
    auto size = [&](size_t q) { return l.vertices[q * 4 + 2].position - l.vertices[q * 4].position; };
    EXPECT_NEAR(size(0).x, size(3).x, 1e-3f) << "the icon's copy is the icon's size";
    EXPECT_NEAR(l.vertices[0].position.y - l.vertices[12].position.y, -2.5f, 1e-3f) << "5 units below: 2.5 pixels";
    for (size_t q : {1u, 2u}) {
        // Softness 3 units is 1.5 pixels: the quad grows by 1.5 x that or so on each side.
        EXPECT_GT(size(q).x, size(q + 3).x + 3.5f) << q;
        EXPECT_LT(size(q).x, size(q + 3).x + 7.0f) << q;
    }
}

TEST(ImageGeometry, AnOpaqueFaceDrawnNextHidesTheLipUnderIt) {
    // A button: a darker lip with a soft shadow, then the face, a little
    // higher, over it. The lip (and its shadow) may leave out the face's
    // centre cell, which the face paints opaquely right after; whenever the
    // face might show anything of the lip there, the lip is drawn whole.
    struct Case {
        const char* what;
        float faceAlpha, faceTint, groupAlpha, faceRotation;
        bool faceFirst, faceInactive, covered;
    };
    const Case cases[] = {
        {"opaque face drawn next", 1, 1, 1, 0, false, false, true},
        {"translucent face colour", 0.9f, 1, 1, 0, false, false, false},
        {"face tinted translucent (disabled button)", 1, 0.5f, 1, 0, false, false, false},
        {"face under a faded group", 1, 1, 0.5f, 0, false, false, false},
        {"rotated face", 1, 1, 1, 30, false, false, false},
        {"face drawn before the lip", 1, 1, 1, 0, true, false, false},
        {"inactive face", 1, 1, 1, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::UITestScene ui;
        std::string error;
        SpritePtr rounded = AssetCache<Sprite>::Get("RoundedRect", error);
        ASSERT_TRUE(rounded) << error;
        GameObject* button = ui.Element("Button", nullptr, {.5f, .5f}, {400, 400});
        auto addImage = [&](const char* name, Vector2 pos, Color col) {
            GameObject* go = ui.Element(name, &button->transform(), {.5f, .5f}, {400, 400}, pos);
            Image* img = go->AddComponent<Image>();
            img->sprite = rounded;
            img->type = ImageType::Sliced;
            img->color = col;
            return img;
        };
        auto addLip = [&] {
            Image* lip = addImage("Lip", {0, -16}, {0, 0, 1, 1});
            auto* sh = lip->gameObject().AddComponent<Shadow>();
            sh->effectColor = {0, 0, 0.5f, 0.5f};
            sh->effectDistance = {0, -8};
            sh->softness = 4;
            return lip;
        };
        Image* face = nullptr;
        if (c.faceFirst) face = addImage("Face", {0, 0}, {1, 1, 1, c.faceAlpha});
        addLip();
        if (!c.faceFirst) face = addImage("Face", {0, 0}, {1, 1, 1, c.faceAlpha});
        face->tint = {1, 1, 1, c.faceTint};
        if (c.groupAlpha < 1) face->gameObject().AddComponent<CanvasGroup>()->alpha = c.groupAlpha;
        if (c.faceRotation != 0) face->transform().SetLocalRotation(Quaternion(glm::radians(Vector3(0, 0, c.faceRotation))));
        if (c.faceInactive) face->gameObject().SetActive(false);

        UIDrawList l;
        UISystem::Build(ui.scene, ui.screen, l);
        // The lip's own triangles are pure blue (its shadow keeps leaving out
        // the lip's own opaque cross, as above). The face's cross in pixels:
        // the bands between the 20-pixel corners of its 200-pixel rect, less
        // its half-pixel rim, less half a pixel more that it surely covers.
        float lipArea = 0;
        bool underFace = false;
        const Rect across = Rect::MinMax({171, 400.5f}, {369, 559.5f}), upDown = Rect::MinMax({190.5f, 381}, {349.5f, 579});
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const UIVertex& v0 = l.vertices[l.indices[i]];
            if (v0.color != Color(0, 0, 1, 1)) continue;
            lipArea += TriangleArea(l, uint32_t(i), 3);
            Vector2 mid = (v0.position + l.vertices[l.indices[i + 1]].position + l.vertices[l.indices[i + 2]].position) / 3.0f;
            underFace |= InCross(mid, across, upDown);
        }
        const Rect lip = Rect::MinMax({170, 372}, {370, 572});  // 8 pixels below the face
        EXPECT_EQ(underFace, !c.covered) << "a lip triangle under the face's opaque cross";
        EXPECT_NEAR(lipArea, c.covered ? AreaOutside(lip, across, upDown) : Area(lip), 1.0f);

        // The rects the renderer may draw before the scene: the face's same
        // cross at the face's layer (that of its vertices), above the lip's,
        // unless the face may show what lies under it.
        const bool faceOpaque = c.faceAlpha == 1 && c.faceTint == 1 && c.groupAlpha == 1 && c.faceRotation == 0 && !c.faceInactive;
        std::vector<UIOpaqueRect> faceRects;
        float lipLayer = 0;
        for (const UIOpaqueRect& r : l.opaque) {
            if (r.color == Color(1, 1, 1, 1)) faceRects.push_back(r);
            else if (r.color == Color(0, 0, 1, 1)) lipLayer = r.layer;
        }
        EXPECT_GT(lipLayer, 0);
        ASSERT_EQ(faceRects.size(), faceOpaque ? 2u : 0u);
        if (!faceOpaque) continue;
        for (const UIOpaqueRect& r : faceRects) {
            const Rect& want = &r == &faceRects[0] ? across : upDown;
            EXPECT_NEAR(r.x0, want.x, 1e-3f);
            EXPECT_NEAR(r.y0, want.y, 1e-3f);
            EXPECT_NEAR(r.x1, want.x + want.width, 1e-3f);
            EXPECT_NEAR(r.y1, want.y + want.height, 1e-3f);
        }
        EXPECT_EQ(faceRects[0].layer > lipLayer, !c.faceFirst);
        for (const UIVertex& v : l.vertices)
            if (v.color == Color(1, 1, 1, 1)) {
                EXPECT_EQ(v.layer, faceRects[0].layer);
            }
    }
}

TEST(ImageGeometry, GroupAlphaAndInactiveObjects) {
    ImageScene ui;
    auto* group = ui.canvasObject->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    ui.image->color = {1, 1, 1, 0.8f};
    UIDrawList l = ui.Build();
    ASSERT_FALSE(l.vertices.empty());
    // Group and image alpha multiply: 0.5 x 0.8 = 0.4.
    EXPECT_NEAR(l.vertices[0].color.a, 0.4f, 1e-5f);
    ui.image->gameObject().SetActive(false);
    EXPECT_TRUE(ui.Build().vertices.empty());
}

// RGB of a generated image at (x, row), row 0 at the top.
Color PixelAt(const GeneratedImage& img, int x, int row) {
    const uint8_t* p = &img.rgba[(size_t(row) * img.width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}
void ExpectRgb(const Color& got, const Color& want, const char* where) {
    EXPECT_NEAR(got.r, want.r, 0.02f) << where;
    EXPECT_NEAR(got.g, want.g, 0.02f) << where;
    EXPECT_NEAR(got.b, want.b, 0.02f) << where;
}

TEST(ImageGeometry, FlagStripesRunEitherWayAndEmblemsPaintOverThem) {
    const Color red{1, 0, 0, 1}, white{1, 1, 1, 1}, blue{0, 0, 1, 1};
    std::string error;
    GeneratedImage img;
    ASSERT_TRUE(SpriteGenerator::Generate(
        nlohmann::json::parse(R"({"shape": "flag", "size": [90, 60], "stripes": ["#FF0000", "#FFFFFF", "#0000FF"]})"),
        img, error)) << error;
    ASSERT_EQ(img.width, 90);
    ASSERT_EQ(img.height, 60);
    ExpectRgb(PixelAt(img, 45, 10), red, "top stripe");
    ExpectRgb(PixelAt(img, 45, 30), white, "middle stripe");
    ExpectRgb(PixelAt(img, 45, 50), blue, "bottom stripe");
    EXPECT_EQ(PixelAt(img, 0, 0).a, 0) << "rounded corner";
    EXPECT_EQ(PixelAt(img, 45, 30).a, 1) << "opaque inside";

    ASSERT_TRUE(SpriteGenerator::Generate(nlohmann::json::parse(R"({"shape": "flag", "size": [90, 60],
        "stripes": ["#FF0000", "#FFFFFF", "#0000FF"], "vertical": true,
        "emblems": [{"shape": "circle", "color": "#0000FF", "scale": 0.5}]})"), img, error)) << error;
    ExpectRgb(PixelAt(img, 15, 30), red, "hoist stripe");
    ExpectRgb(PixelAt(img, 75, 30), blue, "fly stripe");
    ExpectRgb(PixelAt(img, 45, 30), blue, "emblem over the middle stripe");
    ExpectRgb(PixelAt(img, 45, 5), white, "middle stripe outside the emblem");

    // Bad descriptions name the field.
    for (auto [desc, field] : std::initializer_list<std::pair<const char*, const char*>>{
             {R"({"shape": "flag"})", "stripes"},
             {R"({"shape": "flag", "stripes": []})", "stripes"},
             {R"({"shape": "flag", "stripes": ["red"]})", "stripes[0]"},
             {R"({"shape": "flag", "stripes": ["#FFFFFF"], "vertical": 1})", "vertical"},
             {R"({"shape": "flag", "stripes": ["#FFFFFF"], "emblems": [{"shape": "dragon"}]})", "dragon"},
             {R"({"shape": "flag", "stripes": ["#FFFFFF"], "emblems": [{"shape": "star", "offset": [1]}]})",
              "emblems[0].offset"}}) {
        error.clear();
        EXPECT_FALSE(SpriteGenerator::Generate(nlohmann::json::parse(desc), img, error)) << desc;
        EXPECT_NE(error.find(field), std::string::npos) << desc << " -> " << error;
    }
}

// The pixels of pictures covering every part kind, rotated boxes, parts
// reaching past the canvas, tiny and thin parts and overlaps, as a hash of
// their bytes. The hashes were taken from the generator before it skipped
// pixels that no part's bounds reach: skipping must not change one byte.
TEST(ImageGeometry, PicturePixelsAreUnchangedByBoundsCulling) {
    struct Case {
        const char* desc;
        uint64_t hash;
    };
    const Case cases[] = {
        {R"({"shape": "picture", "size": 128, "parts": [
            {"circle": [-20, 10, 25], "color": "#FF8800"},
            {"ring": [30, -30, 14], "width": 5, "color": [0.2, 0.4, 1, 0.7]},
            {"box": [0, 35, 60, 12], "radius": 5, "angle": 30},
            {"box": [45, 45, 30, 30], "radius": 40, "angle": -75, "color": "#22CC55"},
            {"line": [-48, -48, 10, -5], "width": 3, "color": "#000000"},
            {"poly": [[-40, -10], [-5, -45], [20, -10], [-10, 5]], "color": [1, 1, 1, 0.5]},
            {"circle": [0, 0, 0.3]},
            {"line": [60, -60, 70, 70], "width": 30, "color": "#AA00AA"}]})", 17312120952343283323ull},
        {R"({"shape": "picture", "size": 37, "parts": [
            {"box": [0, 0, 100, 100], "color": "#102030"},
            {"poly": [[-30, -40], [-30, 40], [42, 0]]},
            {"ring": [0, 0, 49], "width": 1.5, "color": "#FFCC00"}]})", 9747146770854276959ull},
    };
    for (const Case& c : cases) {
        std::string error;
        GeneratedImage img;
        ASSERT_TRUE(SpriteGenerator::Generate(nlohmann::json::parse(c.desc), img, error)) << error;
        uint64_t h = 1469598103934665603ull;  // FNV-1a over the bytes
        for (uint8_t b : img.rgba) h = (h ^ b) * 1099511628211ull;
        EXPECT_EQ(h, c.hash) << c.desc;
    }
}

TEST(ImageGeometry, EveryContentSpriteLoads) {
    for (const char* name : {"RoundedRect", "RoundedRectSmall", "Pill", "Circle", "Ring", "SoftShadow", "Coin", "Gem",
                             "Cross", "Check", "FlagJapan", "FlagSweden", "FlagBrazil", "FlagTurkey"}) {
        std::string error;
        SpritePtr s = Sprite::LoadAsset(test::kContent, name, error);
        ASSERT_TRUE(s) << name << ": " << error;
        const std::vector<uint8_t> px = s->Pixels();
        int w = int(s->rect.width), h = int(s->rect.height);
        // Something drawn, clear in the corner.
        ASSERT_EQ(px.size(), size_t(w) * h * 4);
        EXPECT_EQ(px[3], 0) << name;
        uint8_t most = 0;
        for (size_t i = 3; i < px.size(); i += 4) most = std::max(most, px[i]);
        EXPECT_GT(most, 200) << name;
    }
    std::string error;
    EXPECT_FALSE(Sprite::LoadAsset(test::kContent, "NoSuchSprite", error));
    EXPECT_NE(error.find("NoSuchSprite"), std::string::npos);

    // Bad descriptions say what is wrong.
    GeneratedImage img;
    EXPECT_FALSE(SpriteGenerator::Generate(nlohmann::json::parse(R"({"shape": "hexagon"})"), img, error));
    EXPECT_NE(error.find("hexagon"), std::string::npos);
    EXPECT_FALSE(SpriteGenerator::Generate(nlohmann::json::parse(R"({"shape": "circle", "size": 0})"), img, error));
    EXPECT_NE(error.find("size"), std::string::npos);
    EXPECT_FALSE(SpriteGenerator::Generate(nlohmann::json::parse(R"({"size": 4})"), img, error));
}

}  // namespace
