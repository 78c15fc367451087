/*
 * Plays the chest's animation states by name; without an animator both calls do nothing.
 */
#include "game/finish/Chest.h"

#include "platform/animation/Animator.h"

namespace up {

void Chest::Reflect(Reflector<Chest>& r) { r.Field("anim", &Chest::anim); }

void Chest::ShowPreview() {
    if (anim) anim->Play("ChestPreview");
}

void Chest::CloseChest() {
    if (anim) anim->Play("ChestClose");
}

}  // namespace up
