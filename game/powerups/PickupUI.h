// A stand-alone powerup offer card: "YOU FOUND A <name> POWERUP" with a free
// button, or a video button with a deny (or no-connection) button. The game
// never creates one; the finish line denies one that is present and the
// advertising hook keeps its buttons in step with video availability.
#pragma once

#include "game/powerups/PowerupType.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace up {

class Animator;
class Image;
class RectTransform;
class Text;

class PickupUI : public Component {
public:
    PowerupType type = PowerupType::Speed;  // picks the text colour from PowerupManager::colors
    std::string powerupName;
    SpritePtr icon;
    Ref<GameObject> butRV, butFree, butDeny, butNoInternet;
    Ref<RectTransform> rect;
    Ref<Text> txt_Name;
    Ref<Image> img_Icon;
    Ref<Animator> anim;                     // states "PopupFree", "PopupRV", "Popout"

    // First frame: the title in the type's colour; the card holds the ride as a modal popup.
    void Start() override;
    void Setup(bool free);
    // The advertising hook: video and deny buttons when a video can be shown,
    // free and no-connection buttons otherwise.
    void UpdateRVAvailability(bool b);
    void Close();
    // Close(), then the card goes 2 s later.
    void Deny();

    // "YOU FOUND A <#RRGGBB><size=+15>name</size></color> POWERUP".
    static std::string NameText(const Color& textColor, const std::string& name);

    static void Reflect(Reflector<PickupUI>& r);

private:
    Color textColor{1, 1, 1, 1};
};

}  // namespace up
