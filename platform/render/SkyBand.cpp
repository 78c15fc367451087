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
    int first = rows, last = -1;
    for (int row = 0; row < rows; ++row) {
        const double y = -1.0 + (2.0 * row + 1.0) / rows;  // the row's pixel centres
        const glm::dvec3 mid = r00 + perX + (y + 1.0) * perY;  // x = 0
        if (HighestElevation(mid, perX) > double(horizonOffset)) {
            first = std::min(first, row);
            last = row;
        }
    }
    if (last < 0) return band;
    band.firstRow = std::max(0, first - 1);
    band.endRow = std::min(rows, last + 2);
    return band;
}

}  // namespace up
