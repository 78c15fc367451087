/*
 * Turns JSON numbers and lists into range-checked floats, ints, vectors and rotations. Vec builds
 * on Number, and the codecs at the end wrap its result in detail::Constant, so parsing happens
 * once and later runs only copy the value. Bad input goes to ctx.Fail, which does not return, so
 * the code after each check can rely on it.
 */
#include "platform/content/Reflect.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace up {

namespace detail {
float Number(const Json& j, ParseContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    double v = j.get<double>();
    // Tested as a double because narrowing comes last: 1e39 is finite here but has no float value.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        ctx.Fail("number out of range");
    return float(v);
}

int Integer(const Json& j, ParseContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected an integer");
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values are compared as uint64_t, since 18446744073709551615 read as int64_t would
    // become -1 and pass.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(hi) : (j.get<int64_t>() < lo || j.get<int64_t>() > hi))
        ctx.Fail("integer out of range");
    return int(j.get<int64_t>());
}
}  // namespace detail

namespace {
template <int N>
glm::vec<N, float> Vec(const Json& j, ParseContext& ctx) {
    glm::vec<N, float> v(0.0f);
    // One number fills every component: 2 for a Vector3 gives (2, 2, 2).
    if (j.is_number()) return glm::vec<N, float>(detail::Number(j, ctx));
    if (!j.is_array() || j.size() != size_t(N)) ctx.Fail("expected a list of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[size_t(i)].is_number()) ctx.Fail("expected a list of " + std::to_string(N) + " numbers");
        v[i] = detail::Number(j[size_t(i)], ctx);
    }
    return v;
}
}  // namespace

Assigner<Vector2> FieldCodec<Vector2>::Compile(const Json& j, ParseContext& ctx) { return detail::Constant(Vec<2>(j, ctx)); }
Assigner<Vector3> FieldCodec<Vector3>::Compile(const Json& j, ParseContext& ctx) { return detail::Constant(Vec<3>(j, ctx)); }
Assigner<Vector4> FieldCodec<Vector4>::Compile(const Json& j, ParseContext& ctx) { return detail::Constant(Vec<4>(j, ctx)); }
Assigner<Quaternion> FieldCodec<Quaternion>::Compile(const Json& j, ParseContext& ctx) {
    return detail::Constant(EulerDegrees(Vec<3>(j, ctx)));
}

}  // namespace up
