// The window size and safe area for the shell's tests. Defined in a file of
// their own (TestScreenImpl.h, included by one source per test program)
// because platform/input/Screen.h names a struct SafeArea, as the game's
// SafeArea component is named, so the two headers cannot meet in one file.
#pragma once

#include "platform/core/Types.h"

namespace up::test {

void ResetScreen();  // 540 x 960 pixels, no insets
void SetScreen(int width, int height);
void SetSafeInsets(float topPixels, float bottomPixels);

}  // namespace up::test
