/*
 * Supplies the offer popup's title for each powerup, and an empty string for a value outside the
 * enum.
 */
#include "game/powerups/PowerupType.h"

namespace up {

std::string PowerupTitle(PowerupType type) {
    switch (type) {
        case PowerupType::Speed: return "Double Speed";
        case PowerupType::Magnet: return "Coin Magnet";
        case PowerupType::Coin: return "Double Coins";
        case PowerupType::Rainbow: return "Coin Magnet \n 2X Coins \n 2X Speed";
    }
    return "";
}

}  // namespace up
