// The rows of a target where the gradient sky differs from its bottom colour.
// The "Sky" shader shades a pixel with its bottom colour wherever the view
// ray's elevation (sine of its angle above the horizontal) is at or below
// "_HorizonOffset"; the camera clears to that same colour first, so the sky's
// triangle need only cover the rows where some ray rises above it. On a run
// camera looking down the road that is a strip at the top of the screen; the
// rest of the full-screen triangle would be depth-tested pixel by pixel for
// nothing (on a software rasteriser, about a tenth of the run frame).
#pragma once

#include "platform/core/Types.h"

namespace up {

struct SkyBand {
    // Rows [firstRow, endRow) of a target `rows` high, row 0 at the bottom (GL
    // window order), holding every pixel whose ray rises above `horizonOffset`,
    // with a row to spare on each side. Empty (firstRow == endRow) when no ray
    // does. `invViewProj` maps clip space to the world; `cameraPos` is where
    // the rays start: the sky's vertex stage takes its rays from both.
    static SkyBand Of(const Matrix4& invViewProj, const Vector3& cameraPos, float horizonOffset, int rows);

    // The whole target: for skies of other shaders.
    static SkyBand Whole(int rows) { return {0, rows, rows}; }

    bool empty() const { return endRow <= firstRow; }

    int firstRow = 0;
    int endRow = 0;
    int rows = 0;  // of the target it was made for
};

}  // namespace up
