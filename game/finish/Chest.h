// A reward chest standing on a runway tile. The tile plays its preview when
// the flying rider reaches it; the last one passed is offered after the
// flight. Its content is chosen on its first frame.
#pragma once

#include "game/finish/ChestContent.h"
#include "platform/content/Reflect.h"

namespace up {

class Animator;

class Chest : public Component {
public:
    Ref<Animator> anim;   // states "ChestPreview" and "ChestClose"
    ChestContent content;

    // The rider reached the chest's tile: plays "ChestPreview".
    void ShowPreview();
    // The offer was declined: plays "ChestClose".
    void CloseChest();

    static void Reflect(Reflector<Chest>& r);
};

}  // namespace up
