// Sits on a coin's sparkle effect and removes it one second after it appears.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class CoinEffect : public Component {
public:
    void Start() override;
    void Delete();

    static void Reflect(Reflector<CoinEffect>& r);
};

}  // namespace up
