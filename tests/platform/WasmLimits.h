// Tests that cannot run in the WebAssembly build's test runner (node) skip
// there with the reason: node gives no child processes, no time zone through
// TZ and no capture of the program's standard error (it goes straight to
// node's console); and a few physics bands are set on the desktop's Bullet.
// Everywhere else the macro does nothing.
#pragma once

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define UPSHIFT_SKIP_IN_WASM(why) GTEST_SKIP() << "not in the WebAssembly build: " why
#else
#define UPSHIFT_SKIP_IN_WASM(why) static_cast<void>(0)
#endif
