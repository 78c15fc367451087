/*
 * Copies the component's values into the shared globals, vectors last, so they win a shared name.
 */
#include "platform/render/ShaderGlobals.h"

#include "platform/render/Shader.h"

namespace up {

void ShaderGlobals::Publish() const {
    for (auto& f : floats) Shader::SetGlobalFloat(f.name, f.value);
    for (auto& v : vectors) Shader::SetGlobalVector(v.name, v.value);
}

}  // namespace up
