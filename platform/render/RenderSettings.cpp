#include "platform/render/RenderSettings.h"

#include "platform/render/Material.h"

namespace up {

void RenderSettings::Reset() {
    skybox.reset();
    fog = true;
    fogStart = 60;
    fogEnd = 220;
    fogStrength = 1;
    cullFullyFogged = true;
    fogColorFromSky = true;
    fogColor = {0.9f, 0.96f, 1, 1};
    ambientSkyColor = {0.62f, 0.68f, 0.78f, 1};
    ambientGroundColor = {0.42f, 0.40f, 0.42f, 1};
}

}  // namespace up
