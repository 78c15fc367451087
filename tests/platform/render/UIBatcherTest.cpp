// Regrouping of interface commands into draws: fewer draws where elements
// lie apart, never a changed order where they overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/UIBatcher.h"

namespace up {
namespace {

struct Cmd {
    int texture;         // 1, 2, ...: stands for a texture
    float x0, y0, x1, y1;
    int scissor = 0;     // 0 none, else a scissor of that width
    bool plain = false;  // drawn with the plain texture coordinate
    bool join = false;   // one more quad of the command before
};

Texture* Tex(int i) { return reinterpret_cast<Texture*>(uintptr_t(i) * 64); }

// Each entry one quad of its own four vertices (vertex v belongs to quad v / 4),
// a command of its own unless it joins the one before.
UIDrawList Build(const std::vector<Cmd>& cmds) {
    UIDrawList l;
    for (const Cmd& c : cmds) {
        uint32_t base = uint32_t(l.vertices.size());
        for (Vector2 p : {Vector2(c.x0, c.y0), Vector2(c.x0, c.y1), Vector2(c.x1, c.y1), Vector2(c.x1, c.y0)})
            l.vertices.push_back({p, c.plain ? kUIPlainUV : Vector2(0, 0), Color::White()});
        if (c.join && !l.commands.empty()) {
            l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            l.commands.back().indexCount += 6;
            continue;
        }
        UIDrawCommand d;
        d.texture = Tex(c.texture);
        d.indexOffset = uint32_t(l.indices.size());
        d.indexCount = 6;
        if (c.scissor) {
            d.hasScissor = true;
            d.scissor = {0, 0, c.scissor, 100};
        }
        l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        l.commands.push_back(d);
    }
    return l;
}

// The draws as lists of command numbers, in drawing order.
std::vector<std::vector<int>> Draws(const UIDrawList& l) {
    std::vector<uint32_t> indices;
    std::vector<UIDrawRange> ranges;
    UIBatcher::Batch(l, indices, ranges);
    std::vector<std::vector<int>> out;
    for (const UIDrawRange& r : ranges) {
        std::vector<int> cmds;
        for (uint32_t i = r.first; i < r.first + r.count; i += 6) cmds.push_back(int(indices[i] / 4));
        out.push_back(cmds);
    }
    return out;
}

TEST(UIBatcher, GroupsWhatLiesApartAndKeepsTheOrderOfWhatOverlaps) {
    struct Case {
        const char* name;
        std::vector<Cmd> cmds;
        std::vector<std::vector<int>> draws;
    };
    const std::vector<Case> cases = {
        {"labels on their panels, rows apart: panels, then texts",
         {{1, 0, 0, 100, 40}, {2, 10, 10, 90, 30}, {1, 0, 50, 100, 90}, {2, 10, 60, 90, 80}, {1, 0, 100, 100, 140},
          {2, 10, 110, 90, 130}},
         {{0, 2, 4}, {1, 3, 5}}},
        {"a panel over a label over a panel stays three draws",
         {{1, 0, 0, 100, 40}, {2, 10, 10, 90, 30}, {1, 20, 20, 60, 60}},
         {{0}, {1}, {2}}},
        {"edges that only touch do not overlap",
         {{1, 0, 0, 50, 50}, {2, 50, 0, 100, 50}, {1, 100, 0, 150, 50}},
         {{0, 2}, {1}}},
        {"a command moves back past groups it does not overlap to its texture's latest",
         {{1, 0, 0, 10, 10}, {2, 0, 0, 10, 10}, {1, 0, 0, 10, 10}, {2, 50, 50, 60, 60}},
         {{0}, {1, 3}, {2}}},
        {"an overlap further back stops the search",
         {{1, 0, 0, 10, 10}, {2, 0, 0, 10, 10}, {3, 50, 0, 60, 10}, {1, 5, 5, 20, 20}},
         {{0}, {1}, {2}, {3}}},
        {"a half-pixel sliver between pixel centres is no overlap",
         {{1, 0, 0, 10, 50}, {2, 10, 0, 50.4f, 50}, {1, 50, 0, 100, 50}},
         {{0, 2}, {1}}},
        {"a shared column of pixel centres is an overlap",
         {{1, 0, 0, 10, 50}, {2, 10, 0, 50.6f, 50}, {1, 50, 0, 100, 50}},
         {{0}, {1}, {2}}},
        {"another scissor is another state",
         {{1, 0, 0, 10, 10}, {1, 5, 0, 30, 10, 40}, {1, 40, 0, 50, 10}, {1, 8, 0, 12, 10}},
         {{0, 2}, {1}, {3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Draws(Build(c.cmds)), c.draws) << c.name;
}

// Two panels side by side, each one command: a rim quad, a centre of
// `centre` pixels a side drawn plain, and a label (texture 2) over it.
std::vector<Cmd> Panels(float centre) {
    std::vector<Cmd> out;
    for (float x : {0.0f, 300.0f}) {
        out.push_back({1, x, 0, x + centre + 20, 10});
        out.push_back({1, x + 10, 10, x + 10 + centre, 10 + centre, 0, true, true});
        out.push_back({2, x + 20, 20, x + 40, 30});
    }
    return out;
}

TEST(UIBatcher, LargePlainRunsDrawUntexturedAndSmallOnesStayWithTheirSprites) {
    std::vector<uint32_t> indices;
    std::vector<UIDrawRange> ranges;
    UIBatcher::Batch(Build(Panels(200)), indices, ranges);
    EXPECT_EQ(Draws(Build(Panels(200))), (std::vector<std::vector<int>>{{0, 3}, {1, 4}, {2, 5}}))
        << "rims, then both centres in one draw, then the labels";
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_FALSE(ranges[0].plain);
    EXPECT_TRUE(ranges[1].plain);
    EXPECT_EQ(ranges[1].texture, nullptr);
    EXPECT_FALSE(ranges[2].plain);

    UIBatcher::Batch(Build(Panels(20)), indices, ranges);
    EXPECT_EQ(Draws(Build(Panels(20))), (std::vector<std::vector<int>>{{0, 1, 3, 4}, {2, 5}}))
        << "a centre too small for a draw of its own reads the white block with its rim";
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_FALSE(ranges[0].plain);
}

TEST(UIBatcher, RegroupedIndicesDrawEveryTriangleOnce) {
    UIDrawList l = Build({{1, 0, 0, 10, 10}, {2, 20, 0, 30, 10}, {1, 40, 0, 50, 10}, {2, 60, 0, 70, 10}});
    std::vector<uint32_t> indices;
    std::vector<UIDrawRange> ranges;
    UIBatcher::Batch(l, indices, ranges);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].texture, Tex(1));
    EXPECT_EQ(ranges[1].first, ranges[0].count);
    std::vector<uint32_t> sorted = indices, original = l.indices;
    std::sort(sorted.begin(), sorted.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(sorted, original);
}

TEST(UIBatcher, CommandPastTheIndexListIsLeftOut) {
    UIDrawList l = Build({{1, 0, 0, 10, 10}, {1, 20, 0, 30, 10}});
    l.commands[1].indexOffset = 100;
    EXPECT_EQ(Draws(l), (std::vector<std::vector<int>>{{0}}));
}

}  // namespace
// Opaque rects cut by the later ones they lie under: every pixel centre that
// any rect covers is in exactly one piece, of the latest rect covering it.
TEST(UIBatcher, VisibleOpaquePiecesCoverEachPixelOnceWithTheTopmostLayer) {
    struct Case {
        const char* desc;
        std::vector<UIOpaqueRect> rects;  // colour unused
    };
    const Case cases[] = {
        {"a cross", {{10, 20.5f, 50, 40.5f, {}, 1}, {20.5f, 10, 40.5f, 50, {}, 1}}},
        {"a panel under a smaller one and a strip across both",
         {{0, 0, 60, 60, {}, 1}, {10.5f, 10.5f, 50.5f, 50.5f, {}, 2}, {-5, 28, 70, 33, {}, 3}}},
        {"apart and edge to edge", {{0, 0, 10, 10, {}, 1}, {10, 0, 20, 10, {}, 2}, {40, 40, 45, 45, {}, 3}}},
        {"a later rect inside an earlier one and one hiding it all", {{5, 5, 15, 15, {}, 2}, {0, 0, 30, 30, {}, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<UIOpaqueRect> pieces;
        UIBatcher::VisibleOpaque(c.rects, pieces);
        auto in = [](const UIOpaqueRect& r, float x, float y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; };
        for (float y = -10.5f; y < 75; y += 1)
            for (float x = -10.5f; x < 75; x += 1) {
                float top = 0;
                for (const UIOpaqueRect& r : c.rects)
                    if (in(r, x, y)) top = r.layer;  // later rects are drawn over
                int covering = 0;
                float layer = 0;
                for (const UIOpaqueRect& p : pieces)
                    if (in(p, x, y)) {
                        ++covering;
                        layer = p.layer;
                    }
                ASSERT_EQ(covering, top > 0 ? 1 : 0) << c.desc << " at " << x << ", " << y;
                ASSERT_EQ(layer, top) << c.desc << " at " << x << ", " << y;
            }
    }
}

}  // namespace up
