// A reward chest standing on a runway tile. The tile plays its preview when
// the flying rider reaches it; the last one passed is offered after the
// flight. Its content is chosen on its first frame and never changes.
#pragma once

#include <vector>

#include "game/finish/ChestContent.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;

class Chest : public Component {
public:
    Ref<Animator> anim;   // states "ChestPreview" and "ChestClose"
    ChestContent content;

    // First frame: the content, drawn for the level being played.
    void Start() override;

    // The rider reached the chest's tile: plays "ChestPreview".
    void ShowPreview();
    // The offer was declined: plays "ChestClose".
    void CloseChest();

    // Draws the content for the level index (from 0) and the indices of the
    // skins still locked: a skin (only while one is locked), coins or gems
    // growing with the level up to index 20 and times 1 to 3, or a boost.
    static ChestContent GenerateContent(int levelIndex, const std::vector<int>& lockedSkins);
    // The skin indices a chest may offer: the skin shop's locked items.
    static std::vector<int> LockedSkins();

    static void Reflect(Reflector<Chest>& r);
};

}  // namespace up
