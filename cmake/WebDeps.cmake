# The libraries of the WebAssembly build, from the prefix that scripts/install-web-deps
# builds (UPSHIFT_WEB_PREFIX). They get the same target names as the desktop's packages,
# so every module links the same way in both builds.
if(NOT UPSHIFT_WEB_PREFIX OR NOT EXISTS "${UPSHIFT_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "UPSHIFT_WEB_PREFIX must name the prefix printed by scripts/install-web-deps")
endif()
set(W "${UPSHIFT_WEB_PREFIX}")

function(upshift_web_lib name includes libs)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

upshift_web_lib(SDL2::SDL2 "${W}/include/SDL2" "${W}/lib/libSDL2.a")
# By its full path: -lSDL2_mixer would switch emscripten's downloading port on.
upshift_web_lib(PkgConfig::SDL2_MIXER "${W}/include/SDL2" "${W}/lib/libSDL2_mixer.a;SDL2::SDL2")
upshift_web_lib(PkgConfig::BULLET "${W}/include/bullet"
  "${W}/lib/libBulletDynamics.a;${W}/lib/libBulletCollision.a;${W}/lib/libLinearMath.a")
upshift_web_lib(SQLite::SQLite3 "${W}/include" "${W}/lib/libsqlite3.a")
upshift_web_lib(Freetype::Freetype "${W}/include/freetype2" "${W}/lib/libfreetype.a")
upshift_web_lib(OpenGL::GL "${W}/sysheaders" "")
upshift_web_lib(glm::glm "${W}/sysheaders" "")
upshift_web_lib(nlohmann_json::nlohmann_json "${W}/sysheaders" "")
upshift_web_lib(GTest::gtest "${W}/include" "${W}/lib/libgtest.a")
upshift_web_lib(GTest::gmock "${W}/include" "${W}/lib/libgmock.a")
upshift_web_lib(GTest::gtest_main "${W}/include" "${W}/lib/libgtest_main.a")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are emulated in JavaScript (no wasm exceptions in this toolchain); the
# content loader and the JSON library report errors with them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
                 -sFULL_ES3=1)
