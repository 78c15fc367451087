/*
 * Blends two colours of a chosen set into the main camera's background. The blend is drawn anew on
 * every call, so the same index can give a different colour each time.
 */
#include "game/world/SkyGradient.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace up {

void ColorSet::Reflect(Reflector<ColorSet>& r) {
    r.Field("topColor", &ColorSet::topColor);
    r.Field("bottomColor", &ColorSet::bottomColor);
}

void SkyGradient::Reflect(Reflector<SkyGradient>& r) {
    r.Field("colorSets", &SkyGradient::colorSets);
    r.Field("m_Renderer", &SkyGradient::m_Renderer);
}

void SkyGradient::Awake() { instance = Ref<SkyGradient>(this); }

void SkyGradient::ApplyColorIndex(int index) {
    if (index < 0 || size_t(index) >= colorSets.size()) {
        Log::ErrorOnce("skygradient-index", "SkyGradient: no colour set " + std::to_string(index));
        return;
    }
    // A bad index has returned by now, but a missing camera has not: the renderer is hidden in
    // that case too.
    if (m_Renderer) m_Renderer->gameObject().SetActive(false);
    Camera* cam = Camera::main();
    if (!cam) {
        Log::ErrorOnce("skygradient-camera", "SkyGradient: no main camera to colour");
        return;
    }
    const ColorSet& set = colorSets[size_t(index)];
    // One fraction serves all four channels, which keeps the result on the line between both
    // colours. A red of 0.2 at the top and 0.6 at the bottom gives 0.3 for 0.25.
    float r = Random::Range(0.0f, 1.0f);
    const Color& t = set.topColor;
    const Color& b = set.bottomColor;
    cam->backgroundColor = {t.r + (b.r - t.r) * r, t.g + (b.g - t.g) * r, t.b + (b.b - t.b) * r, t.a + (b.a - t.a) * r};
}

}  // namespace up
