// Registers the render components for content files; the program calls it once.
#pragma once

namespace up {

void RegisterRenderTypes();

}  // namespace up
