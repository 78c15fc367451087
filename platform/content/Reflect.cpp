/*
 * Reads numbers and fixed-length number lists from JSON into vectors and rotations, and calls Fail
 * when the value has the wrong shape. Parsing is done once per file; the returned assigners only
 * copy the finished value into each object.
 */
#include "platform/content/Reflect.h"

namespace up {

namespace detail {
float Number(const Json& j, ParseContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    return j.get<float>();
}
}  // namespace detail

namespace {
template <int N>
glm::vec<N, float> Vec(const Json& j, ParseContext& ctx) {
    glm::vec<N, float> v(0.0f);
    // One number fills all components: 2 for a Vector3 gives (2, 2, 2).
    if (j.is_number() ) {
        v = glm::vec<N, float>(j.get<float>());
        return v;
    }
    if (!j.is_array() || j.size() != size_t(N)) ctx.Fail("expected a list of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[size_t(i)].is_number()) ctx.Fail("expected a list of " + std::to_string(N) + " numbers");
        v[i] = j[size_t(i)].get<float>();
    }
    return v;
}
}  // namespace

Assigner<Vector2> FieldCodec<Vector2>::Compile(const Json& j, ParseContext& ctx) { return detail::Constant(Vec<2>(j, ctx)); }
Assigner<Vector3> FieldCodec<Vector3>::Compile(const Json& j, ParseContext& ctx) { return detail::Constant(Vec<3>(j, ctx)); }
Assigner<Vector4> FieldCodec<Vector4>::Compile(const Json& j, ParseContext& ctx) { return detail::Constant(Vec<4>(j, ctx)); }
Assigner<Quaternion> FieldCodec<Quaternion>::Compile(const Json& j, ParseContext& ctx) {
    // The angles are converted here, so building an object involves no trigonometry.
    return detail::Constant(EulerDegrees(Vec<3>(j, ctx)));
}

}  // namespace up
