// A RectMask cuts what is drawn below it to its rectangle: the draw commands
// of its subtree carry its pixels as a scissor, nested masks their overlap,
// and what lies outside the masked subtree is not cut.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"

using namespace up;

namespace {

// The command drawing the vertices of the image at `vertex` (its first vertex index).
const UIDrawCommand& CommandOf(const UIDrawList& l, uint32_t vertex) {
    for (const UIDrawCommand& c : l.commands)
        for (uint32_t i = c.indexOffset; i < c.indexOffset + c.indexCount; ++i)
            if (l.indices[i] == vertex) return c;
    static UIDrawCommand none;
    ADD_FAILURE() << "no command draws vertex " << vertex;
    return none;
}

TEST(RectMask, SubtreeIsCutToTheMaskAndNestedMasksToTheirOverlap) {
    test::UITestScene ui;
    // A 400 x 200 unit window at the screen's middle: pixels 170..370 x 430..530.
    GameObject* window = ui.Element("Window", nullptr, {0.5f, 0.5f}, {400, 200});
    window->AddComponent<RectMask>();
    GameObject* row = ui.Element("Row", &window->transform(), {0.5f, 0.5f}, {800, 60}, {0, 150});
    row->AddComponent<Image>();
    // An inner mask over the window's right half and beyond: cut to the overlap.
    GameObject* inner = ui.Element("Inner", &window->transform(), {0.5f, 0.5f}, {400, 100}, {200, 0});
    inner->AddComponent<RectMask>();
    inner->AddComponent<Image>();
    GameObject* outside = ui.Element("Outside", nullptr, {0.5f, 0.5f}, {100, 100}, {0, -600});
    outside->AddComponent<Image>();

    UIDrawList l;
    UISystem::Build(ui.scene, ui.screen, l);
    ASSERT_EQ(l.vertices.size(), 12u) << "three quads";
    const UIDrawCommand& rowCmd = CommandOf(l, 0);
    ASSERT_TRUE(rowCmd.hasScissor);
    EXPECT_EQ(rowCmd.scissor.x, 170);
    EXPECT_EQ(rowCmd.scissor.y, 430);
    EXPECT_EQ(rowCmd.scissor.width, 200);
    EXPECT_EQ(rowCmd.scissor.height, 100);
    const UIDrawCommand& innerCmd = CommandOf(l, 4);
    ASSERT_TRUE(innerCmd.hasScissor);
    EXPECT_EQ(innerCmd.scissor.x, 270) << "the inner mask starts at the window's middle";
    EXPECT_EQ(innerCmd.scissor.width, 100) << "and ends with the window";
    EXPECT_EQ(innerCmd.scissor.y, 455);
    EXPECT_EQ(innerCmd.scissor.height, 50);
    EXPECT_FALSE(CommandOf(l, 8).hasScissor) << "a sibling of the mask is not cut";
}

}  // namespace
