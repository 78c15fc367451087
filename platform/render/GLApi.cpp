/*
 * Defines the renderer's one function table and fills it: Load walks the entry-point list in
 * order, gives up at the first name that does not resolve, and looks up DepthRangef last without
 * requiring it.
 */
#include "platform/render/GLApi.h"

namespace up {

GLApi gl;

bool GLApi::Load(void* (*getProc)(const char*), std::string& error) {
#define UP_GL_LOAD(type, name)                                       \
    name = reinterpret_cast<type>(getProc("gl" #name));              \
    if (!name) {                                                     \
        error = "GL function gl" #name " is missing";                \
        return false;                                                \
    }
    UP_GL_FUNCTIONS(UP_GL_LOAD)
#undef UP_GL_LOAD
    DepthRangef = reinterpret_cast<PFNGLDEPTHRANGEFPROC>(getProc("glDepthRangef"));
    return true;
}

}  // namespace up
