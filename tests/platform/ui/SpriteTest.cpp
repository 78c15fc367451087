// Shapes drawn ahead on helper threads come out as the same images as those
// drawn in place, whatever order the loader asks for them in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/ui/Sprite.h"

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

}  // namespace
}  // namespace up
