/*
 * Swaps the scene-wide sky material by environment index; World asks for it through the static
 * instance, which Awake sets.
 */
#include "game/world/Skybox.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace up {

void Skybox::Reflect(Reflector<Skybox>& r) { r.Field("skyboxes", &Skybox::skyboxes); }

void Skybox::Awake() { instance = Ref<Skybox>(this); }

void Skybox::ChangeSkybox(int index) {
    // An empty entry counts as missing too, so the scene never loses its sky to one.
    if (index < 0 || size_t(index) >= skyboxes.size() || !skyboxes[size_t(index)]) {
        Log::ErrorOnce("skybox-index", "Skybox: no sky material for environment " + std::to_string(index));
        return;
    }
    RenderSettings::skybox = skyboxes[size_t(index)];
}

}  // namespace up
