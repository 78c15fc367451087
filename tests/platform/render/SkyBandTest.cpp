#include "platform/render/SkyBand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace up {
namespace {

constexpr int kCols = 90, kRows = 160;  // a phone's shape, small

struct Pose {
    const char* name;
    float pitch, roll;  // degrees: pitch up from the horizontal, roll about the view direction
};

// Clip space to the world for a camera at `eye` with a 60 degree vertical view.
Matrix4 InverseViewProj(const Vector3& eye, const Pose& pose) {
    const float p = glm::radians(pose.pitch), r = glm::radians(pose.roll);
    const Vector3 forward(0, std::sin(p), std::cos(p));
    const Vector3 level = glm::normalize(glm::cross(glm::cross(forward, Vector3(0, 1, 0)), forward));
    const Vector3 side = glm::normalize(glm::cross(forward, level));
    const Vector3 up = level * std::cos(r) + side * std::sin(r);
    const Matrix4 view = glm::lookAt(eye, eye + forward, up);
    const Matrix4 proj = glm::perspective(glm::radians(60.0f), float(kCols) / float(kRows), 0.3f, 1000.0f);
    return glm::inverse(proj * view);
}

// The promise the sky's scissor rests on: every pixel whose ray rises above
// the offset (the sky is not its bottom colour there) lies in the band, for
// cameras of every attitude, found by unprojecting each pixel centre. And
// the band is tight where it matters: a camera looking down the road keeps
// well under half the rows, one looking straight down none, one looking up
// all of them.
TEST(SkyBand, HoldsEveryPixelAboveTheOffsetAndLittleElse) {
    const Vector3 eye(0, 4, -5);
    const Pose poses[] = {{"down the road", -20, 0}, {"level", 0, 0},       {"up", 30, 0},
                          {"straight down", -89, 0}, {"straight up", 89, 0}, {"rolled", -10, 30},
                          {"upside down", -20, 180}, {"horizon at the top edge", -29, 0}};
    for (const Pose& pose : poses)
        for (float offset : {-0.05f, 0.0f, 0.3f}) {
            const Matrix4 inv = InverseViewProj(eye, pose);
            const SkyBand band = SkyBand::Of(inv, eye, offset, kRows);
            int rowsAbove = 0;
            for (int row = 0; row < kRows; ++row) {
                bool above = false;
                for (int col = 0; col < kCols; ++col) {
                    const float x = -1.0f + (2.0f * col + 1.0f) / kCols, y = -1.0f + (2.0f * row + 1.0f) / kRows;
                    const Vector4 far = inv * Vector4(x, y, 1, 1);
                    const Vector3 ray = Vector3(far) / far.w - eye;
                    above = above || ray.y / glm::length(ray) > offset;
                }
                if (!above) continue;
                rowsAbove++;
                EXPECT_TRUE(row >= band.firstRow && row < band.endRow)
                    << pose.name << ", offset " << offset << ": row " << row << " shows gradient outside "
                    << band.firstRow << ".." << band.endRow;
            }
            EXPECT_LE(band.endRow - band.firstRow, rowsAbove + 2) << pose.name << ", offset " << offset;
            if (pose.pitch == -20 && pose.roll == 0) {
                EXPECT_LT(band.endRow - band.firstRow, kRows / 2) << offset;
            }
            if (pose.pitch == -89) {
                EXPECT_TRUE(band.empty()) << offset;
            }
            if (pose.pitch == 89) {
                EXPECT_EQ(band.endRow - band.firstRow, kRows) << offset;
            }
        }
}

}  // namespace
}  // namespace up
