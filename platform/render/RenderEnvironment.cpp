/*
 * Copies the component's values over the shared RenderSettings; cullFullyFogged is not among them,
 * so it keeps whatever value it had before.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/render/RenderSettings.h"

namespace up {

void RenderEnvironment::Apply() const {
    if (skybox) RenderSettings::skybox = skybox;
    RenderSettings::fog = fog;
    RenderSettings::fogStart = fogStart;
    RenderSettings::fogEnd = fogEnd;
    RenderSettings::fogStrength = fogStrength;
    RenderSettings::fogColorFromSky = fogColorFromSky;
    RenderSettings::fogColor = fogColor;
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
}

}  // namespace up
