// Interface components read from content: every field kind they declare, the
// assets they name (sprites, fonts), and one-line errors for bad names.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLoader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

using namespace up;

namespace {

// Compiles prefab JSON written inside the tests and checks what comes out of it. Compile labels
// the text as prefabs/Hud.json, the name that error messages must repeat, and ErrorOf wraps it to
// turn a ContentError into its message. The first test goes on to build the definition under a
// canvas, compare component fields with the JSON and draw the result; the second stops at
// compiling, where bad names are rejected. A UITestScene has to exist before either call, because
// it registers the interface types and sets the content folder.
std::shared_ptr<PrefabDef> Compile(const std::string& text) {
    return ContentLoader::CompileTemplate(ContentLoader::ParseJson(text, "prefabs/Hud.json"), "prefabs/Hud.json");
}

std::string ErrorOf(const std::string& text) {
    try {
        Compile(text);
    } catch (const ContentError& e) {
        return e.what();
    }
    // Reached only when nothing was thrown, so a bad name that is accepted makes the caller's
    // searches fail. Other exception types are not caught and fail the test themselves.
    return "";
}

TEST(UIContent, ComponentsReadTheirFields) {
    test::UITestScene ui;
    // Amount, Bar and Preview list no RectTransform; the check on Amount below depends on that.
    // Vectors are written as arrays, while uvRect is an object with named fields.
    const char* json = R"({
        "name": "CoinPill", "position": [40, -60, 0],
        "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [330, 100]},
            {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false},
            {"type": "Image", "sprite": "sprite:Pill", "imageType": "Sliced", "color": "#0D1F4D", "pixelsPerUnitMultiplier": 1.5,
             "raycastTarget": false}
        ],
        "children": [
            {"name": "Amount", "components": [
                {"type": "Text", "text": "<sprite=0> 120", "font": "font:Comfortaa-Bold", "fontSize": 54,
                 "alignment": "MiddleLeft", "horizontalOverflow": "Overflow", "bestFit": true, "maxSize": 60,
                 "sprites": ["sprite:Coin", "sprite:Gem"]},
                {"type": "Shadow", "effectColor": [0, 0, 0, 0.4], "effectDistance": [0, -5], "softness": 3}
            ]},
            {"name": "Bar", "components": [
                {"type": "Image", "sprite": "sprite:Pill", "imageType": "Filled", "fillMethod": "Radial360",
                 "fillOrigin": 2, "fillAmount": 0.25, "fillClockwise": false}
            ]},
            {"name": "Preview", "components": [
                {"type": "RawImage", "texture": "texture:White", "uvRect": {"x": 0.25, "y": 0, "width": 0.5, "height": 1}}
            ]}
        ]})";
    auto def = Compile(json);
    // Parented to the canvas object, so the draw step at the end of the test reaches it.
    GameObject* pill = BuildFromDef(ui.scene, *def, &ui.canvasObject->transform());
    ASSERT_TRUE(pill);
    auto* rt = pill->GetComponent<RectTransform>();
    EXPECT_EQ(rt->pivot, Vector2(0, 1));
    // The object's "position" becomes the anchored position, with z dropped. Anchors and pivot are
    // all at the top-left corner, so this is 40 right and 60 down from there.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(40, -60));
    EXPECT_FLOAT_EQ(pill->GetComponent<CanvasGroup>()->alpha, 0.5f);
    auto* img = pill->GetComponent<Image>();
    ASSERT_TRUE(img->sprite);
    // The "sprite:" prefix only selects the kind of asset and is not part of the loaded name.
    EXPECT_EQ(img->sprite->name, "Pill");
    EXPECT_EQ(img->type, ImageType::Sliced);
    EXPECT_FALSE(img->raycastTarget);

    Text* text = pill->transform().Find("Amount")->gameObject().GetComponent<Text>();
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->font);
    EXPECT_EQ(text->font->name, "Comfortaa-Bold");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleLeft);
    ASSERT_EQ(text->sprites.size(), 2u);
    // The list keeps its JSON order, Coin at 0 and Gem at 1; icon tags pick sprites by number, so
    // reordering would change the icons shown.
    EXPECT_EQ(text->sprites[1]->name, "Gem");
    EXPECT_TRUE(text->bestFit);
    EXPECT_TRUE(text->GetComponent<RectTransform>()) << "a graphic brings its own layout rect";
    EXPECT_FLOAT_EQ(text->GetComponent<Shadow>()->softness, 3);

    Image* bar = pill->transform().Find("Bar")->gameObject().GetComponent<Image>();
    EXPECT_EQ(bar->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(bar->fillOrigin, 2);
    EXPECT_FALSE(bar->fillClockwise);
    RawImage* raw = pill->transform().Find("Preview")->gameObject().GetComponent<RawImage>();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->uvRect, (Rect{0.25f, 0, 0.5f, 1}));

    // It all draws: the pill, the icon, the digits, the bar, the preview.
    UIDrawList l;
    UISystem::Build(ui.scene, ui.screen, l);
    // A quad has four vertices and a sliced image can take nine quads, so passing 36 means more
    // was drawn than the pill's background alone.
    EXPECT_GT(l.vertices.size(), 4u * 9);
}

TEST(UIContent, BadNamesFailWithOneLineNamingTheField) {
    // Not used by name below, but it must stay alive while compiling so that types and assets can
    // be looked up.
    test::UITestScene ui;
    std::string e = ErrorOf(R"({"name": "X", "components": [{"type": "Image", "sprite": "sprite:NoSuchIcon"}]})");
    EXPECT_NE(e.find("prefabs/Hud.json"), std::string::npos) << e;
    // The message has to name the file, the field and the rejected value, so an author can find
    // the mistake from that line alone.
    EXPECT_NE(e.find("sprite"), std::string::npos) << e;
    EXPECT_NE(e.find("NoSuchIcon"), std::string::npos) << e;
    EXPECT_EQ(e.find('\n'), std::string::npos) << e;

    e = ErrorOf(R"({"name": "X", "components": [{"type": "Text", "font": "font:Papyrus"}]})");
    EXPECT_NE(e.find("Papyrus"), std::string::npos) << e;
    e = ErrorOf(R"({"name": "X", "components": [{"type": "Image", "imageType": "Tiled"}]})");
    // For a fixed set of choices the error also lists the accepted ones, in this order; "Tiled" is
    // not among them.
    EXPECT_NE(e.find("Simple, Sliced, Filled"), std::string::npos) << e;
}

}  // namespace
