/*
 * Reflect ties the component's fields to the names content uses, and Apply, run from Awake, copies
 * their values into the static RenderSettings, where they stay after the component is gone.
 */
#include "platform/render/RenderEnvironment.h"

#include "platform/content/Reflect.h"
#include "platform/render/RenderSettings.h"

namespace up {

void RenderEnvironment::Reflect(Reflector<RenderEnvironment>& r) {
    r.Field("skybox", &RenderEnvironment::skybox);
    r.Field("fog", &RenderEnvironment::fog);
    r.Field("fogStart", &RenderEnvironment::fogStart);
    r.Field("fogEnd", &RenderEnvironment::fogEnd);
    r.Field("fogStrength", &RenderEnvironment::fogStrength);
    r.Field("fogColorFromSky", &RenderEnvironment::fogColorFromSky);
    r.Field("fogColor", &RenderEnvironment::fogColor);
    r.Field("ambientSkyColor", &RenderEnvironment::ambientSkyColor);
    r.Field("ambientGroundColor", &RenderEnvironment::ambientGroundColor);
}

void RenderEnvironment::Apply() const {
    // Without a sky of its own the component leaves the current one, but the lines below always
    // overwrite, so untouched fields put their defaults over the current fog and ambient colours.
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
