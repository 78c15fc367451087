#include "platform/render/SkyBand.h"

#include <algorithm>
#include <cmath>

namespace up {

namespace {

// The view ray through the far plane at clip position (x, y), as the sky's
// vertex stage takes it.
glm::dvec3 RayAt(const Matrix4& invViewProj, const Vector3& cameraPos, double x, double y) {
    const glm::dvec4 far = glm::dmat4(invViewProj) * glm::dvec4(x, y, 1.0, 1.0);
    return glm::dvec3(far) / far.w - glm::dvec3(cameraPos);
}

// Elevation of ray p + s r, the largest over s in [-1, 1]. Its derivative in
// s has the sign of a linear function of s, so the largest is at an end or
// where that function is zero.
double HighestElevation(const glm::dvec3& p, const glm::dvec3& r) {
    auto at = [&](double s) {
        const glm::dvec3 d = p + s * r;
        const double len = glm::length(d);
        return len > 0 ? d.y / len : -1.0;
    };
    double best = std::max(at(-1.0), at(1.0));
    const double pp = glm::dot(p, p), pr = glm::dot(p, r), rr = glm::dot(r, r);
    const double denom = r.y * pr - p.y * rr;
    if (std::abs(denom) > 1e-12) {
        const double s = (p.y * pr - r.y * pp) / denom;
        if (s > -1.0 && s < 1.0) best = std::max(best, at(s));
    }
    return best;
}

}  // namespace

SkyBand SkyBand::Of(const Matrix4& invViewProj, const Vector3& cameraPos, float horizonOffset, int rows) {
    SkyBand band;
    band.rows = rows;
    if (rows <= 0) return band;
    // The vertex stage interpolates the ray linearly across the screen from
    // the triangle's corners, so the ray of a row is affine in x too.
    const glm::dvec3 r00 = RayAt(invViewProj, cameraPos, -1, -1);
    const glm::dvec3 r10 = RayAt(invViewProj, cameraPos, 3, -1);
    const glm::dvec3 r01 = RayAt(invViewProj, cameraPos, -1, 3);
    const glm::dvec3 perX = (r10 - r00) / 4.0, perY = (r01 - r00) / 4.0;  // per unit of clip x, y
    const auto rises = [&](int row) {  // some ray of the row rises above the offset
        const double y = -1.0 + (2.0 * row + 1.0) / rows;  // the row's pixel centres
        const glm::dvec3 mid = r00 + perX + (y + 1.0) * perY;  // x = 0
        return HighestElevation(mid, perX) > double(horizonOffset);
    };
    // For an offset below 0 the rays at or under it make a convex cone, so
    // the rows showing no gradient are one run and those showing it touch an
    // end of the target; for one at or above 0 the rays above it make a
    // convex cone and the rows showing gradient are one run. So sampling
    // every kStep rows, both ends included, and walking from the first and
    // last samples with gradient to the edges of their runs finds the first
    // and last such rows exactly. Only a run under kStep rows between two
    // samples can hide, which needs an offset at or above 0 and leaves no
    // sample with gradient: then every row is looked at.
    constexpr int kStep = 16;
    int first = rows, last = -1;
    for (int row = 0, prev = -1; prev < rows - 1; prev = row, row = std::min(row + kStep, rows - 1)) {
        if (!rises(row)) {
            if (last == prev && prev >= 0)  // the run ended after prev: walk up to where
                while (last + 1 < row && rises(last + 1)) ++last;
            continue;
        }
        if (first == rows) {  // the first sample above: walk down to where the run starts
            first = row;
            while (first - 1 > prev && rises(first - 1)) --first;
        }
        last = row;
    }
    if (last < 0 && horizonOffset >= 0)
        for (int row = 0; row < rows; ++row)
            if (rises(row)) first = std::min(first, row), last = row;
    if (last < 0) return band;
    band.firstRow = std::max(0, first - 1);
    band.endRow = std::min(rows, last + 2);
    return band;
}

}  // namespace up
