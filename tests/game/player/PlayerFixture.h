// A headless game scene for the player's tests (see GameFixture), without
// the interface's pointer events.
#pragma once

#include "tests/game/GameFixture.h"

namespace up::test {

class PlayerFixture : public GameFixture {
protected:
    PlayerFixture() { pointerEvents = false; }
};

}  // namespace up::test
