// A small interface in the game's style, built in code for the screenshot
// check: currency pills, level label, progress bar, a card with a rich-text
// title, a two-tone button and a greyed one, and a radial timer.
#pragma once

#include <string>

#include "UITestScene.h"
#include "platform/content/InstantiateContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIButton.h"

namespace up::test {

// Splits 0xRRGGBB into channels from 0 to 1: 0x7EC8F5 gives 126/255, 200/255 and 245/255, about
// 0.49, 0.78 and 0.96.
inline Color Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Sprites are looked up by name in the content folder, which UITestScene sets, so the scene must
// exist before the first call.
inline SpritePtr UISprite(const char* name) {
    std::string error;
    return AssetCache<Sprite>::Get(name, error);
}

// The constructor builds the whole menu inside the given scene. The struct holds a reference to
// that scene and plain pointers into it, so the scene must outlive it. Only the play button and
// the progress fill are kept for callers to use later.
struct DemoMenu {
    UITestScene& ui;
    GameObject* playButton = nullptr;
    Image* progressFill = nullptr;

    // A null parent means the canvas. Anchors are fractions of the parent, and size is added to
    // the area they span: with equal anchors it is the size itself, while with stretched anchors a
    // negative size is an inset. The progress fill, at -12 by -12 in a 720 by 56 bar, becomes 708
    // by 44.
    GameObject* Node(const std::string& name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pivot,
                     Vector2 pos, Vector2 size) {
        GameObject* go = ui.scene.CreateGameObject(name, parent ? parent : &ui.canvasObject->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return go;
    }
    // A null sprite name leaves the image without a sprite, as the flat colour areas use it. The
    // image is returned so that callers can set further fields on it.
    Image* Img(GameObject* go, const char* sprite, Color c, ImageType type = ImageType::Simple) {
        auto* img = go->AddComponent<Image>();
        img->sprite = sprite ? UISprite(sprite) : nullptr;
        img->color = c;
        img->type = type;
        return img;
    }
    Text* Label(GameObject* go, const std::string& text, float size, Color c = {1, 1, 1, 1}, bool shadow = true) {
        auto* t = go->AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->color = c;
        if (shadow) {
            auto* s = go->AddComponent<Shadow>();
            s->effectColor = {0.05f, 0.1f, 0.25f, 0.45f};
            s->effectDistance = {0, -5};
            s->softness = 3;
        }
        return t;
    }
    // A currency pill: dark translucent capsule, icon on the left, amount.
    void Pill(const std::string& name, Vector2 anchor, Vector2 pos, const char* icon, const std::string& amount) {
        // With the pivot equal to the anchor, pos is the distance between matching corners: {-40,
        // -60} at {1, 1} puts the pill's top-right corner 40 left of and 60 below the canvas's.
        Vector2 pivot = anchor;
        GameObject* pill = Node(name, nullptr, anchor, anchor, pivot, pos, {330, 100});
        Img(pill, "Pill", {0.05f, 0.12f, 0.3f, 0.35f}, ImageType::Sliced)->pixelsPerUnitMultiplier = 1.28f;
        // The icon is 108 high in a pill of 100, so it stands out by 4 above and below.
        GameObject* ic = Node("Icon", &pill->transform(), {0, .5f}, {0, .5f}, {.5f, .5f}, {50, 0}, {108, 108});
        Img(ic, icon, {1, 1, 1, 1})->preserveAspect = true;
        auto* sh = ic->AddComponent<Shadow>();
        sh->effectColor = {0, 0, 0, 0.25f};
        sh->effectDistance = {0, -5};
        // The width is 330 - 110 = 220 and the centre moves 45 to the right, so the text runs from
        // 100 to 320 and leaves the left end to the icon.
        GameObject* txt = Node("Amount", &pill->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {45, 0}, {-110, 0});
        Label(txt, amount, 54);
    }
    // A chunky two-tone button: a darker lip under a bright face.
    GameObject* TwoTone(const std::string& name, Vector2 pos, Vector2 size, Color face, Color lip,
                        const std::string& caption, float captionSize) {
        GameObject* root = Node(name, nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, pos, size);
        // Fully transparent, but the only image in the button that keeps its default
        // raycastTarget. The visible layers switch theirs off, so the pointer hits the root, which
        // holds the UIButton.
        Image* hit = Img(root, nullptr, {1, 1, 1, 0});
        GameObject* lower = Node("Lower", &root->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, -8}, {0, -16});
        Img(lower, "RoundedRect", lip, ImageType::Sliced)->raycastTarget = false;
        auto* ls = lower->AddComponent<Shadow>();
        ls->effectColor = {lip.r * 0.5f, lip.g * 0.5f, lip.b * 0.5f, 0.5f};
        ls->effectDistance = {0, -8};
        ls->softness = 4;
        // For a button 190 high, the lower layer covers heights 0 to 174 and this one 20 to 182,
        // so 20 units of the darker lip show below the face.
        GameObject* upper = Node("Upper", &root->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 6}, {0, -28});
        Image* up = Img(upper, "RoundedRect", face, ImageType::Sliced);
        up->raycastTarget = false;
        // Anchored to the upper half of the face. On a face 162 high it covers heights 82 to 149,
        // just above the middle and 13 short of the top.
        GameObject* shine = Node("Shine", &upper->transform(), {0, .5f}, {1, 1}, {.5f, .5f}, {0, -6}, {-24, -14});
        Img(shine, "RoundedRect", {1, 1, 1, 0.18f}, ImageType::Sliced)->raycastTarget = false;
        GameObject* cap = Node("Caption", &upper->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        Text* t = Label(cap, caption, captionSize);
        t->raycastTarget = false;
        // The number in a sprite tag is an index into this list, so the order matters: 0 is the
        // coin and 1 the gem.
        t->sprites = {UISprite("Coin"), UISprite("Gem")};
        auto* b = root->AddComponent<UIButton>();
        // The button's graphic is the face, since the root's own image cannot be seen.
        b->targetGraphic = up;
        (void)hit;
        return root;
    }

    explicit DemoMenu(UITestScene& u) : ui(u) {
        // Sky and road stand-ins for the 3D scene.
        GameObject* sky = Node("Sky", nullptr, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        Img(sky, nullptr, Hex(0x7EC8F5))->raycastTarget = false;
        // A size of zero makes these areas fill their anchors exactly: the haze takes the lower
        // 55% of the canvas, and the road the middle 60% of the width up to 35% of the height.
        GameObject* haze = Node("Haze", nullptr, {0, 0}, {1, .55f}, {.5f, .5f}, {0, 0}, {0, 0});
        Img(haze, nullptr, Hex(0xE6F6FF))->raycastTarget = false;
        GameObject* road = Node("Road", nullptr, {.2f, 0}, {.8f, .35f}, {.5f, .5f}, {0, 0}, {0, 0});
        Img(road, nullptr, Hex(0x4B5060))->raycastTarget = false;

        Pill("Coins", {0, 1}, {40, -60}, "Coin", "12,450");
        Pill("Gems", {1, 1}, {-40, -60}, "Gem", "85");

        // With the pivot on the top edge, each y is the distance from the canvas top to the item's
        // top. The label takes 190 to 300, the bar 320 to 376 and the miles 385 to 445, so a
        // taller item needs the ones below it moved.
        GameObject* level = Node("Level", nullptr, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -190}, {800, 110});
        Label(level, "LEVEL 12", 96);

        // Progress bar with its fill and the miles.
        GameObject* bar = Node("Progress", nullptr, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -320}, {720, 56});
        Img(bar, "Pill", {0.05f, 0.12f, 0.3f, 0.35f}, ImageType::Sliced)->pixelsPerUnitMultiplier = 2;
        GameObject* fill = Node("Fill", &bar->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-12, -12});
        progressFill = Img(fill, "Pill", Hex(0xFFC94A), ImageType::Filled);
        progressFill->pixelsPerUnitMultiplier = 2.5f;
        progressFill->fillAmount = 0.62f;
        GameObject* miles = Node("Miles", nullptr, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -385}, {720, 60});
        Label(miles, "1.2/2.5 miles", 44);

        // A card with a rich-text title and a reward line.
        GameObject* shadow = Node("CardShadow", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 70}, {900, 620});
        Img(shadow, "SoftShadow", {0.05f, 0.1f, 0.3f, 0.35f}, ImageType::Sliced)->raycastTarget = false;
        GameObject* card = Node("Card", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 90}, {840, 560});
        Img(card, "RoundedRect", {1, 1, 1, 1}, ImageType::Sliced);
        GameObject* band = Node("Band", &card->transform(), {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 150});
        Img(band, "RoundedRect", Hex(0x3FB6E8), ImageType::Sliced);
        // Covers the lower half of the band in the same colour, which hides its rounded lower
        // corners and gives it a straight bottom edge.
        GameObject* square = Node("Square", &band->transform(), {0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 0});
        Img(square, nullptr, Hex(0x3FB6E8));
        GameObject* title = Node("Title", &band->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, 0});
        Label(title, "YOU FOUND A <#FFE066><size=+14>MAGNET</size></color> POWERUP", 46);
        GameObject* reward = Node("Reward", &card->transform(), {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 10}, {0, 120});
        Text* rt = Label(reward, "<sprite=0> +100   <sprite=1> +5", 84, Hex(0x2B3350), false);
        rt->sprites = {UISprite("Coin"), UISprite("Gem")};
        GameObject* timer = Node("Timer", &card->transform(), {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 50}, {110, 110});
        Img(timer, "Circle", Hex(0xDDE6F5));
        GameObject* timerFill = Node("Fill", &timer->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
        Image* tf = Img(timerFill, "Circle", Hex(0xFF6B8B), ImageType::Filled);
        tf->fillMethod = FillMethod::Radial360;
        tf->fillOrigin = 2;
        tf->fillAmount = 0.7f;
        // A white disc of 70 over one of 110 leaves a ring 20 wide. The coloured fill covers 70%
        // of that ring, and the pale circle shows in the rest.
        GameObject* hole = Node("Hole", &timer->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {70, 70});
        Img(hole, "Circle", {1, 1, 1, 1});

        playButton = TwoTone("Play", {0, -420}, {560, 190}, Hex(0x4CD964), Hex(0x2E9E47), "PLAY", 80);
        // Greyed by its colours alone: it has the same layers and a working UIButton like the play
        // button.
        GameObject* grey = TwoTone("Upgrade", {0, -660}, {420, 170}, Hex(0xB9C0CC), Hex(0x8A93A3), "<sprite=0> 250", 64);
        (void)grey;
    }
};

}  // namespace up::test
