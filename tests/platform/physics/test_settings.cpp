// The layer collision matrix and layer names from physics.json: what a good
// file sets, what a broken one says, and that it then changes nothing.
#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"

using namespace up;

namespace {

// Layer names, the matrix and gravity are static and shared by the whole test program. They are
// reset before each test, so that it starts from the defaults, and after it, so that later tests
// do not inherit its layers.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { PhysicsSettings::Reset(); }
    void TearDown() override { PhysicsSettings::Reset(); }
};

struct BrokenCase {
    const char* name;
    const char* text;
    // Kept to a short part, so that the rest of the wording may change.
    const char* mentions;  // part of the one-line error
};

class BrokenSettings : public SettingsTest, public ::testing::WithParamInterface<BrokenCase> {};

}  // namespace

TEST_F(SettingsTest, TheGamesFileNamesLayerFourteenAndKeepsWrecksOffThePlayer) {
    std::string error;
    // Load takes the folder, not the file. The macro is a string literal and joins with "/content"
    // at compile time.
    ASSERT_TRUE(PhysicsSettings::Load(UPSHIFT_SOURCE_DIR "/content", error)) << error;
    EXPECT_EQ(Physics::NameToLayer("KnockedOff"), 14);
    EXPECT_EQ(Physics::LayerToName(14), "KnockedOff");
    int player = Physics::NameToLayer("Player");
    // An unknown name gives -1, which is no layer, and the next check would then say nothing about
    // the player.
    ASSERT_GE(player, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(14, player));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(14, 0));  // wrecks land on the road
    EXPECT_EQ(Physics::GetMask({"Treadmill", "Building"}),
              (1 << Physics::NameToLayer("Treadmill")) | (1 << Physics::NameToLayer("Building")));
}

TEST_F(SettingsTest, IgnoredPairsAreSymmetricAndEverythingElseCollides) {
    std::string error;
    // Pairs may be given by name, by number or mixed, and a layer may ignore itself.
    ASSERT_TRUE(PhysicsSettings::LoadFromText(R"({
        "gravity": [0, -20, 0],
        "layers": ["Default", "", "", "", "", "", "", "", "Hero", "Foe"],
        "ignoreCollisions": [["Hero", "Foe"], [9, 9], ["Default", 31]]
    })", "physics.json", error)) << error;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            // Three pairs make five ignored entries of the 1024: two of them count in both orders,
            // while 9 with 9 is its own mirror.
            bool ignored = (a == 8 && b == 9) || (a == 9 && b == 8) || (a == 9 && b == 9) || (a == 0 && b == 31) ||
                           (a == 31 && b == 0);
            ASSERT_EQ(PhysicsSettings::Collides(a, b), !ignored) << a << "," << b;
        }
    EXPECT_EQ(PhysicsSettings::gravity(), Vector3(0, -20, 0));
    EXPECT_EQ(Physics::NameToLayer("Water"), -1);  // the list replaces the built-in names
    // Set in one order and read in the other, since a change at run time must keep the matrix
    // symmetric too.
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_FALSE(PhysicsSettings::Collides(4, 3));
    Physics::IgnoreLayerCollision(4, 3, false);
    EXPECT_TRUE(PhysicsSettings::Collides(3, 4));
    // Numbers outside 0..31 are answered with false and not looked up.
    EXPECT_FALSE(PhysicsSettings::Collides(-1, 0));
    EXPECT_FALSE(PhysicsSettings::Collides(0, 32));
}

TEST_P(BrokenSettings, FailsWithOneLineAndKeepsTheDefaults) {
    Physics::IgnoreLayerCollision(1, 2);  // a change that a failed load must keep
    std::string error;
    EXPECT_FALSE(PhysicsSettings::LoadFromText(GetParam().text, "physics.json", error));
    EXPECT_NE(error.find("physics.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // Fails if a broken file put the matrix back to its defaults instead of leaving it alone.
    EXPECT_FALSE(PhysicsSettings::Collides(1, 2));
    // Still the built-in name. It would be gone if a list had been taken over before its error was
    // found.
    EXPECT_EQ(Physics::LayerToName(4), "Water");
    EXPECT_EQ(PhysicsSettings::gravity(), Vector3(0, -9.81f, 0));
}

// Each row breaks one rule. Empty names may repeat, as the good file above shows, but they still
// count toward the limit of 32.
INSTANTIATE_TEST_SUITE_P(
    Physics, BrokenSettings,
    ::testing::Values(BrokenCase{"NotJson", "{ layers: ", "parse"},
                      BrokenCase{"UnknownField", R"({"layer": []})", "layer: unknown field"},
                      BrokenCase{"UnknownLayerName", R"({"ignoreCollisions": [["Default", "Ghost"]]})", "Ghost"},
                      BrokenCase{"LayerOutOfRange", R"({"ignoreCollisions": [[0, 32]]})", "outside 0..31"},
                      BrokenCase{"NotAPair", R"({"ignoreCollisions": [["Default"]]})", "pair"},
                      BrokenCase{"NameTwice", R"({"layers": ["A", "A"]})", "used twice"},
                      BrokenCase{"TooManyLayers", R"({"layers": [
                          "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                          "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]})", "at most 32"},
                      BrokenCase{"BadGravity", R"({"gravity": [0, "down", 0]})", "gravity"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AMissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(PhysicsSettings::Load("/nonexistent/folder", error));
    // The caller passed only a folder, so the message has to name the file that was looked for.
    EXPECT_NE(error.find("physics.json"), std::string::npos);
}
