// The test screen helpers of this program.
#include "tests/game/flow/TestScreenImpl.h"
