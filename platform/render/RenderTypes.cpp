/*
 * Connects the component classes of this folder to content loading: each registration ties a type
 * to the string that a content file gives as its "type".
 */
#include "platform/render/RenderTypes.h"

#include "platform/content/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/ShaderGlobals.h"

namespace up {

// Scenes naming these components can only be built after this has run, and changing a string here
// breaks content that uses it.
void RegisterRenderTypes() {
    RegisterType<MeshFilter>("MeshFilter");
    RegisterType<MeshRenderer>("MeshRenderer");
    RegisterType<Camera>("Camera");
    RegisterType<Light>("Light");
    RegisterType<LineRenderer>("LineRenderer");
    RegisterType<ParticleSystem>("ParticleSystem");
    RegisterType<RenderEnvironment>("RenderEnvironment");
    RegisterType<ShaderGlobals>("ShaderGlobals");
}

}  // namespace up
