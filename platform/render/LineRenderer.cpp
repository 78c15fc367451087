/*
 * Stores a ribbon's points and look, and keeps it in a shared render list from construction to
 * destruction. SetPositionCount sizes the point list, and SetPosition then writes single points
 * inside that size without ever growing it. Reads outside the list fall back to the origin.
 */
#include "platform/render/LineRenderer.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/render/RenderList.h"

namespace up {

void LineRenderer::Reflect(Reflector<LineRenderer>& r) {
    r.Field("material", &LineRenderer::material);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("startColor", &LineRenderer::startColor);
    r.Field("endColor", &LineRenderer::endColor);
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    r.Field("alignment", &LineRenderer::alignment);
    r.Field("positions", &LineRenderer::positions_);
}

LineRenderer::LineRenderer() { RenderList<LineRenderer>::Add(this, renderListSlot_); }
LineRenderer::~LineRenderer() { RenderList<LineRenderer>::Remove(renderListSlot_); }

void LineRenderer::SetPositionCount(int n) {
    if (n < 0) n = 0;
    // Taken before the resize, while the last point is still there. New points repeat it and so
    // add no length until set: growing (a, b) to 4 gives (a, b, b, b).
    Vector3 fill = positions_.empty() ? Vector3(0) : positions_.back();
    positions_.resize(size_t(n), fill);
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= int(positions_.size())) {
        Log::ErrorOnce("LineRenderer.SetPosition", "LineRenderer.SetPosition: index " + std::to_string(index) +
                                                       " outside 0.." + std::to_string(int(positions_.size()) - 1));
        return;
    }
    positions_[size_t(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= int(positions_.size())) return Vector3(0);
    return positions_[size_t(index)];
}

}  // namespace up
