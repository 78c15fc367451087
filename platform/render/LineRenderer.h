// A ribbon through a list of points (skid marks, trails). Width and colour
// run from the start values at the first point to the end values at the last.
// Points are in world space unless useWorldSpace is false (then in the
// object's local space). Lines sharing a material draw in one call.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/render/Material.h"

namespace up {

// View: the ribbon turns to face the camera. Flat: it lies in the ground
// plane, facing up (marks on a road).
UPSHIFT_ENUM(LineAlignment, View, Flat)

class LineRenderer : public Component {
public:
    LineRenderer();
    ~LineRenderer() override;

    std::shared_ptr<Material> material;         // null = plain "Line" material
    float startWidth = 0.1f;                    // 0.1, world units at the first point
    float endWidth = 0.1f;                      // 0.1, world units at the last point
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;                  // true, points are world positions
    LineAlignment alignment = LineAlignment::View;

    int positionCount() const { return int(positions_.size()); }
    // Grows with copies of the last point (or the origin), or drops the tail.
    void SetPositionCount(int n);
    void SetPosition(int index, const Vector3& p);  // out-of-range index: logged once, ignored
    Vector3 GetPosition(int index) const;           // out of range: (0, 0, 0)
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& positions() const { return positions_; }

    static void Reflect(Reflector<LineRenderer>& r);

    int renderListSlot_ = -1;  // RenderList bookkeeping

private:
    std::vector<Vector3> positions_;
};

}  // namespace up
