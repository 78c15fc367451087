/*
 * Moves world points down and sideways by their distance ahead of an origin, using values read
 * from shader globals. Current copies those globals once, so a kept copy misses later changes.
 * Ahead measures the distance, Drop turns it into a fall, and Apply and Bend use both.
 */
#include "platform/render/WorldBend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"

namespace up {

WorldBend WorldBend::Current() {
    static const int kOrigin = Shader::PropertyToID("_CurveOrigin");
    static const int kDir = Shader::PropertyToID("_ReferenceDirection");
    static const int kCurv = Shader::PropertyToID("_Curvature");
    static const int kMargin = Shader::PropertyToID("_FlatMargin");
    static const int kScale = Shader::PropertyToID("_Scale");
    static const int kWave = Shader::PropertyToID("_HorizonWaveFrequency");
    WorldBend b;
    b.origin = Vector3(Shader::GetGlobalVector(kOrigin));
    Vector4 d = Shader::GetGlobalVector(kDir);
    Vector3 flat(d.x, 0, d.z);
    // A direction with almost no horizontal part can't be normalized, so the default dir stays.
    if (glm::length(flat) > 1e-4f) b.dir = glm::normalize(flat);
    b.curvature = Shader::GetGlobalFloat(kCurv);
    b.margin = Shader::GetGlobalFloat(kMargin);
    b.sway = Shader::GetGlobalVector(kScale).x;
    b.waveFrequency = Shader::GetGlobalFloat(kWave);
    return b;
}

Vector3 WorldBend::ScreenPoint(const Camera& cam, const Vector3& world) {
    return cam.WorldToScreenPoint(Current().Apply(world));
}

float WorldBend::Ahead(const Vector3& p) const { return glm::dot(p - origin, dir); }

float WorldBend::Drop(float d) const {
    // Flat up to the margin, points behind included: with margin 10 and curvature 0.01, d = 30
    // drops 4.
    float e = std::max(d - margin, 0.0f);
    return curvature * e * e;
}

// Mirrors UpBend in the shared shader header: keep the two in step.
Vector3 WorldBend::Apply(const Vector3& p) const {
    if (curvature == 0) return p;
    float d = Ahead(p);
    float drop = Drop(d);
    float e = std::max(d - margin, 0.0f);
    Vector3 side(dir.z, 0, -dir.x);
    return p - Vector3(0, drop, 0) + side * (sway * drop * std::sin(e * waveFrequency));
}

Bounds WorldBend::Bend(const Bounds& b) const {
    if (curvature == 0) return b;
    float dc = Ahead(b.center);
    float de = std::fabs(dir.x) * b.extents.x + std::fabs(dir.z) * b.extents.z;
    // Drop never turns back along d, so the box's near and far ends give its extremes.
    float d0 = Drop(dc - de), d1 = Drop(dc + de);
    float lo = std::min(d0, d1), hi = std::max(d0, d1);
    // Sine stays within 1, so this bounds the sideways shift whatever the wave's phase.
    float side = std::fabs(sway) * std::max(std::fabs(d0), std::fabs(d1));
    Vector3 mn = b.min() - Vector3(side, hi, side), mx = b.max() + Vector3(side, -lo, side);
    return Bounds::FromMinMax(mn, mx);
}

}  // namespace up
