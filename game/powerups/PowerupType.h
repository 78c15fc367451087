// The four powerups. Values 0-2 index PowerupManager's per-effect lists
// (colours, icons); all four index its gate templates.
#pragma once

#include <string>

#include "platform/core/Enum.h"

namespace up {

UPSHIFT_ENUM(PowerupType, Speed, Magnet, Coin, Rainbow)

// Number of single effects (Speed, Magnet, Coin); Rainbow grants all of them.
inline constexpr int kSingleEffectCount = 3;

// Title of the offer popup for `type` ("\n" is a line break).
std::string PowerupTitle(PowerupType type);

}  // namespace up
