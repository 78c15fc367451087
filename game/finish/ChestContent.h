// The content of one reward chest. Only the field of its type is meaningful;
// the others stay 0.
#pragma once

#include <cstdint>

#include "game/finish/ChestType.h"

namespace up {

struct ChestContent {
    ChestType type = ChestType::Coins;
    int32_t coinAmount = 0;  // coins of a Coins chest
    int32_t gemAmount = 0;   // gems of a Gems chest
    int32_t skinIndex = 0;   // skin of a Skin chest (index into the skin shop)
};

}  // namespace up
