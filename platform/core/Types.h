// Basic value types shared by every module: vectors, rotations and colours.
#pragma once

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace up {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// A colour as four floats from 0 to 1 (red, green, blue, alpha).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    Vector4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

// Euler angles in degrees (applied z, x, y as a game editor does) to a rotation.
inline Quaternion EulerDegrees(const Vector3& deg) {
    Vector3 r = glm::radians(deg);
    Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

}  // namespace up
