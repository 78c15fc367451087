// Shapes drawn ahead on helper threads come out as the same images as those
// drawn in place, whatever order the loader asks for them in; a generated
// sprite goes onto an atlas page only when first drawn, with the image it
// loaded with, and an interface pass that placed sprites points at their
// final places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "UITestScene.h"
#include "platform/content/ContentJson.h"
#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/SpriteGenerator.h"
#include "platform/ui/SpriteImageCache.h"

namespace up {
namespace {

TEST(Sprite, ImagesDrawnAheadAreTheImagesDrawnInPlace) {
    // Enough shapes that some are still queued or being drawn when asked for.
    const std::vector<std::string> names = {"Coin", "IconVehicleUFO", "IconUpgradeTurbo", "FlagBangladesh",
                                            "RoundedRect", "Pill", "Circle", "Gem", "Check", "FlagJapan"};
    std::vector<std::vector<uint8_t>> inPlace;
    for (const std::string& name : names) {
        std::string error;
        SpritePtr s = Sprite::LoadAsset(test::kContent, name, error);
        ASSERT_TRUE(s) << name << ": " << error;
        inPlace.push_back(s->Pixels());
    }
    for (int round = 0; round < 2; ++round) {  // asked for last first, then first first
        Sprite::GenerateAhead(test::kContent);
        for (size_t k = 0; k < names.size(); ++k) {
            size_t i = round == 0 ? names.size() - 1 - k : k;
            std::string error;
            SpritePtr s = Sprite::LoadAsset(test::kContent, names[i], error);
            ASSERT_TRUE(s) << names[i] << ": " << error;
            EXPECT_EQ(s->Pixels(), inPlace[i]) << names[i] << " in round " << round;
        }
        Sprite::DropGeneratedAhead();  // stops helpers still drawing shapes nobody asked for
    }
}

// The image content/sprites/<name>.json draws.
GeneratedImage Drawn(const std::string& name) {
    std::ifstream in(test::kContent + "/sprites/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    GeneratedImage img;
    nlohmann::json desc;
    std::string error;
    EXPECT_TRUE(ParseContentJson(text.str(), name, desc, error) && SpriteGenerator::Generate(desc, img, error)) << error;
    return img;
}

TEST(Sprite, AGeneratedSpriteTakesItsPageWhenFirstDrawnWithTheImageItLoadedWith) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("upshift-sprite-place-" + std::to_string(::getpid()));
    // Each case its own sprite: a loaded sprite is remembered by its file.
    struct Case {
        const char* name;
        bool cache;       // the image cache is on (the image is let go until drawn)
        bool cacheLost;   // ... and its file is gone by the first draw (drawn again)
    };
    for (const Case& c : {Case{"IconVehicleUFO", false, false}, Case{"IconUpgradeTurbo", true, false},
                          Case{"FlagBangladesh", true, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        SpriteImageCache::SetFolder(c.cache ? folder.string() : "");
        if (c.cache && !SpriteImageCache::On()) GTEST_SKIP() << "no image cache here";
        SpriteAtlas::Reset();
        const GeneratedImage want = Drawn(c.name);
        const uint64_t grown = SpriteAtlas::growCount();
        std::string error;
        SpritePtr s = Sprite::LoadAsset(test::kContent, c.name, error);
        ASSERT_TRUE(s) << error;
        EXPECT_FALSE(s->texture) << "no page until drawn";
        EXPECT_EQ(SpriteAtlas::growCount(), grown) << "no page grew for it";
        EXPECT_EQ(s->rect.width, float(want.width));
        EXPECT_EQ(s->rect.height, float(want.height));
        EXPECT_EQ(s->border, want.border);
        EXPECT_EQ(s->Pixels(), want.rgba) << "its image before it is placed";
        if (c.cacheLost) fs::remove_all(folder);

        s->Place();
        ASSERT_TRUE(s->texture);
        const Texture* page = s->texture.get();
        const Rect at = s->rect;
        EXPECT_EQ(at.width, float(want.width));
        EXPECT_EQ(at.height, float(want.height));
        EXPECT_EQ(s->Pixels(), want.rgba) << "its image on the page";
        s->Place();
        EXPECT_EQ(s->texture.get(), page) << "placed once";
        EXPECT_EQ(s->rect.x, at.x);
        EXPECT_EQ(s->rect.y, at.y);
    }
    SpriteImageCache::SetFolder("");
    fs::remove_all(folder);
}

TEST(Sprite, AnInterfacePassThatGrewAPageDrawsFromTheSpritesFinalPlaces) {
    // More icons than one shelf of a fresh page holds: placing the first of
    // the next shelf grows the page after the quads of the first were made.
    // Every vertex must still sample inside its own sprite's rect.
    SpriteAtlas::Reset();
    test::UITestScene ui;
    std::vector<SpritePtr> sprites;
    for (const char* name : {"IconVehicleApacheHeli", "IconVehicleBicycle", "IconVehicleF1RaceCar",
                             "IconVehicleFighterJet", "IconVehicleFuturisticJet", "IconVehicleHoverCar",
                             "IconVehicleHoverboard", "IconVehicleJetpack", "IconVehicleMonowheel",
                             "IconVehicleMotorcycle"}) {
        std::string error;
        sprites.push_back(Sprite::LoadAsset(test::kContent, name, error));
        ASSERT_TRUE(sprites.back()) << error;
        ASSERT_FALSE(sprites.back()->texture) << name << " was placed before this test";
        const float i = float(sprites.size() - 1);
        GameObject* go = ui.Element(name, nullptr, {0, 0}, {100, 100}, {60 + 100 * i, 60});
        go->AddComponent<Image>()->sprite = sprites.back();
    }
    UIDrawList list;
    UISystem::Build(ui.scene, ui.screen, list);
    ASSERT_GT(sprites.front()->texture->height(), 64 * 3) << "one shelf held them all: the case is not shown";
    ASSERT_EQ(list.vertices.size(), sprites.size() * 4);
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const Sprite& s = *sprites[i / 4];
        const Vector2 uv = list.vertices[i].uv, lo = s.uvMin(), hi = s.uvMax();
        EXPECT_TRUE(uv.x >= lo.x - 1e-6f && uv.x <= hi.x + 1e-6f && uv.y >= lo.y - 1e-6f && uv.y <= hi.y + 1e-6f)
            << s.name << " vertex " << i % 4 << " at (" << uv.x << ", " << uv.y << ") outside its sprite's rect";
    }
}

// The opaque core is the largest rect that draws fully opaque under bilinear
// filtering: opaque pixels with opaque neighbours all round, counted from the
// sprite's bottom-left; a sprite with no such rect has an empty one.
TEST(Sprite, TheOpaqueCoreIsTheLargestRectOfOpaquePixelsLessItsRim) {
    struct Case {
        const char* what;
        int w, h;
        int clearColumn;      // -1: none; else a fully clear column
        int softRowFromTop;   // -1: none; else a row at alpha 128
        uint8_t alpha;        // of every other pixel
        Rect core;
    };
    const Case cases[] = {
        {"all opaque", 10, 6, -1, -1, 255, {1, 1, 8, 4}},
        {"a clear column: the wider side", 12, 8, 4, -1, 255, {6, 1, 5, 6}},
        {"a soft bottom row: counted from the bottom", 8, 8, -1, 7, 255, {1, 2, 6, 5}},
        {"almost opaque everywhere", 8, 8, -1, -1, 254, {0, 0, 0, 0}},
        {"too small for a rim", 2, 2, -1, -1, 255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SpriteAtlas::Reset();  // a fresh page, whose pixels are still on the CPU to survey
        std::vector<uint8_t> rgba(size_t(c.w) * size_t(c.h) * 4, 200);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                rgba[(size_t(y) * size_t(c.w) + size_t(x)) * 4 + 3] =
                    x == c.clearColumn ? 0 : y == c.softRowFromTop ? 128 : c.alpha;
        SpriteAtlas::Placement placed = SpriteAtlas::Add(c.w, c.h, rgba.data());
        ASSERT_TRUE(placed.texture) << c.what;
        Sprite sprite;
        sprite.texture = placed.texture;
        sprite.rect = placed.rect;
        const Rect got = sprite.OpaqueCore();
        EXPECT_EQ(got.x, c.core.x) << c.what;
        EXPECT_EQ(got.y, c.core.y) << c.what;
        EXPECT_EQ(got.width, c.core.width) << c.what;
        EXPECT_EQ(got.height, c.core.height) << c.what;
    }
    SpriteAtlas::Reset();
}

}  // namespace
}  // namespace up
