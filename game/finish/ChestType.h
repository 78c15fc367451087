// What a reward chest on the runway holds.
#pragma once

#include "platform/core/Enum.h"

namespace up {

UPSHIFT_ENUM(ChestType, Coins, Gems, Skin, Boost)

}  // namespace up
