// Registers the interface components under their content names: Canvas,
// CanvasScaler, CanvasGroup, RectTransform, Image, RawImage, Text, Shadow,
// UIButton. Call once at program start.
#pragma once

namespace up {

void RegisterUITypes();

}  // namespace up
