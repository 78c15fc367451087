// Definitions of TestScreen.h; include from exactly one source of a test program.
#pragma once

#include "platform/input/Screen.h"
#include "tests/game/flow/TestScreen.h"

namespace up::test {

void ResetScreen() { Screen::Reset(); }
void SetScreen(int width, int height) { Screen::SetSize(width, height); }
void SetSafeInsets(float topPixels, float bottomPixels) { Screen::SetSafeAreaInsets(topPixels, bottomPixels); }

}  // namespace up::test
