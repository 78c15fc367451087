// Sits on a coin's sparkle effect and removes it one second after it appears.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class CoinEffect : public Component {
public:
    void Start() override;
    void Delete();

    static void Reflect(Reflector<CoinEffect>& r);
};

}  // namespace up
