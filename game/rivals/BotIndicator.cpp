/*
 * Registers only the marker's rectangle with reflection; BotManager fills in the distance.
 */
#include "game/rivals/BotIndicator.h"

#include "platform/content/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace up {

void BotIndicator::Reflect(Reflector<BotIndicator>& r) { r.Field("rect", &BotIndicator::rect); }

}  // namespace up
