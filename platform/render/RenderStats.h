// Counts of one rendered frame, for the F3 figure, tests and benchmarks.
#pragma once

namespace up {

struct RenderStats {
    int drawCalls = 0;      // every draw issued: sky, scene batches, lines, particles, interface
    int triangles = 0;      // triangles of all those draws
    int sceneBatches = 0;   // instanced mesh draws
    int renderers = 0;      // mesh renderers drawn (instances)
    int culled = 0;         // mesh renderers outside every camera's view
    int dynamicDraws = 0;   // line and particle draws
    int particles = 0;      // particles drawn
    int uiDrawCalls = 0;    // interface and overlay draws
    double uiPixels = 0;    // pixels the interface's and overlays' triangles cover, overlaps counted each time
    int cameras = 0;        // cameras rendered
    // Average shaded fragments per window pixel (scene and interface); only
    // measured in frames drawn with the overdraw view on, else 0.
    double overdraw = 0;
};

}  // namespace up
