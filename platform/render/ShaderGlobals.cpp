/*
 * Binds content keys to the two lists and their name/value entries, which Publish then pushes into
 * the globals all shaders share.
 */
#include "platform/render/ShaderGlobals.h"

#include "platform/content/Reflect.h"
#include "platform/render/Shader.h"

namespace up {

void ShaderGlobalFloat::Reflect(Reflector<ShaderGlobalFloat>& r) {
    r.Field("name", &ShaderGlobalFloat::name);
    r.Field("value", &ShaderGlobalFloat::value);
}

void ShaderGlobalVector::Reflect(Reflector<ShaderGlobalVector>& r) {
    r.Field("name", &ShaderGlobalVector::name);
    r.Field("value", &ShaderGlobalVector::value);
}

void ShaderGlobals::Reflect(Reflector<ShaderGlobals>& r) {
    r.Field("floats", &ShaderGlobals::floats);
    r.Field("vectors", &ShaderGlobals::vectors);
}

// Names resolve to ids on each call, so list edits show at the next publish; a removed entry's
// global is not cleared here.
void ShaderGlobals::Publish() const {
    for (auto& f : floats) Shader::SetGlobalFloat(f.name, f.value);
    for (auto& v : vectors) Shader::SetGlobalVector(v.name, v.value);
}

}  // namespace up
