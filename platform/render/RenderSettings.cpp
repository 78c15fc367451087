/*
 * Restores the shared look settings; the values repeat the header's initialisers, so a changed
 * default must be changed in both places.
 */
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
    ambientSkyColor = {0.55f, 0.58f, 0.63f, 1};
    ambientGroundColor = {0.46f, 0.44f, 0.47f, 1};
}

}  // namespace up
