// The GL entry points the renderer uses, loaded through the window system's
// proc-address function (SDL_GL_GetProcAddress). Only the subset shared by
// GL 3.3 core and GLES 3.0 is listed. Internal to platform/render: include it
// from .cpp files of this folder only.
#pragma once

#include <GL/glcorearb.h>

#include <string>

namespace up {

// One list drives the whole table: each X(type, name) row becomes a null-initialised function
// pointer in GLApi, and in Load a lookup of "gl" followed by the name. To use another GL call, add
// one row here; its member and its loading both follow from that. Every row is required, because
// Load fails on the first one that comes back null, so an entry point that some contexts lack has
// to stay outside the list, as DepthRangef does. Callers go through the global table, as in
// gl.Clear(mask), and may do so only once Load has returned true.
#define UP_GL_FUNCTIONS(X)                                                      \
    X(PFNGLGETSTRINGPROC, GetString)                                            \
    X(PFNGLGETERRORPROC, GetError)                                              \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                        \
    X(PFNGLENABLEPROC, Enable)                                                  \
    X(PFNGLDISABLEPROC, Disable)                                                \
    X(PFNGLVIEWPORTPROC, Viewport)                                              \
    X(PFNGLSCISSORPROC, Scissor)                                                \
    X(PFNGLCLEARPROC, Clear)                                                    \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                          \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                            \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                            \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                            \
    X(PFNGLCOLORMASKPROC, ColorMask)                                            \
    X(PFNGLCULLFACEPROC, CullFace)                                              \
    X(PFNGLFRONTFACEPROC, FrontFace)                                            \
    X(PFNGLFINISHPROC, Finish)                                                  \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                          \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                        \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                          \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                    \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                          \
    X(PFNGLBUFFERDATAPROC, BufferData)                                          \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                    \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                  \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                          \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)              \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                        \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                        \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                  \
    X(PFNGLCREATESHADERPROC, CreateShader)                                      \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                      \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                    \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                        \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                              \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                      \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                    \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                      \
    X(PFNGLRELEASESHADERCOMPILERPROC, ReleaseShaderCompiler)                    \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                        \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                      \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                            \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                    \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                          \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                              \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                          \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                      \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                            \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                            \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                          \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                        \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                  \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                        \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                    \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                          \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                    \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                    \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                  \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                          \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                      \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                  \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                              \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                        \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                              \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                        \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                          \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                      \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)

// Plain function pointers, null until Load runs. Load writes them in place and returns at the
// first failure, so a failed first load leaves the rows before the missing one set and the rest
// null; treat the whole table as unusable then. Some window systems tie these addresses to the
// context they were asked from, so Load has to run with the context current, and again for a new
// context, as GLDevice::Init does.
struct GLApi {
// Turns a row such as X(PFNGLCLEARPROC, Clear) into a member "PFNGLCLEARPROC Clear = nullptr;", so
// the member carries the GL name without its prefix. The type must be the pointer type of that
// very function: Load casts the address to it unchecked, and a mismatched pair would compile and
// then call with the wrong signature.
#define UP_GL_DECLARE(type, name) type name = nullptr;
    // Members come out in list order, which matters only for which missing name Load reports
    // first. The helper macro is undefined right after use to keep it out of the including files,
    // while UP_GL_FUNCTIONS stays defined because GLApi.cpp expands it a second time for loading.
    UP_GL_FUNCTIONS(UP_GL_DECLARE)
#undef UP_GL_DECLARE
    // Optional (GLES 3.0, GL 4.1 or ARB_ES2_compatibility): null without it.
    PFNGLDEPTHRANGEFPROC DepthRangef = nullptr;

    // Resolves every entry point; false with the first missing name in `error`.
    bool Load(void* (*getProc)(const char*), std::string& error);
};

// The loaded table; valid between Renderer::Init and Renderer::Shutdown.
extern GLApi gl;

}  // namespace up
