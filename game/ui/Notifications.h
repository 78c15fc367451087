// Reschedules the two local reminder notifications on its first frame: every
// start cancels what is pending, so they fire only after 23 and 71 hours
// without the game being started.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Notifications : public Component {
public:
    void Start() override;

    static void Reflect(Reflector<Notifications>&) {}
};

}  // namespace up
