// The offer of the last chest passed in flight: 0.4 s after the flight ends
// the popup shows the chest's content; a rewarded video opens it and grants
// the reward, or the player declines. Either way the final screen follows
// 0.8 s after the popup closes.
#pragma once

#include "game/finish/ChestContent.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Chest;
class SkinnedMeshRenderer;
class Text;

class ChestPopup : public Component {
public:
    static inline Ref<ChestPopup> instance;

    // Designer data.
    Ref<Animator> anim;  // states "Popup" and "Popout"; its object is the popup (hidden until shown)
    Ref<GameObject> areaCoins, areaGems, areaSkin, areaBoosts;  // one content panel per ChestType
    // Covers the open button while no rewarded video is available; the
    // advertising side shows it when videos become unavailable and hides it
    // when they become available.
    Ref<GameObject> collectOverlay;
    Ref<SkinnedMeshRenderer> mr;        // the preview character that wears an offered skin
    Ref<GameObject> skinPreviewStage;   // the character and the camera drawing it; shown with areaSkin
    Ref<Text> txt_CoinCount, txt_GemCount;

    void Awake() override;

    // The flight ended with `chest` passed: after 0.4 s the popup opens with
    // the chest's content.
    void ShowPopup(Ref<Chest> chest);
    // The open button: a rewarded video ("ChestOpened"); the reward is granted
    // on a successful result, then the popup closes and the final screen follows.
    void But_Open();
    // The deny button: the popup closes, the chest shuts, the final screen follows.
    void But_Deny();

    // The chest on offer this level (empty before the popup opens).
    const Ref<Chest>& currentChest() const { return currentChest_; }
    // Whether a chest was offered, what it held, and whether its video was watched.
    bool offered() const { return offered_; }
    const ChestContent& offeredContent() const { return offeredContent_; }
    bool opened() const { return opened_; }
    // The popup is up and neither opened nor declined yet.
    bool awaitingAnswer() const { return offered_ && !closing_; }

    static void Reflect(Reflector<ChestPopup>& r);

private:
    Coroutine PopupSequence(Ref<Chest> chest);
    void ShowContent(const ChestContent& c);
    void OnOpenResult(bool success);
    // Grants the current chest's content and plays the Success haptic.
    void ApplyReward();
    void Close();
    void OpenFinalScreen();

    Ref<Chest> currentChest_;
    ChestContent offeredContent_;
    bool offered_ = false;
    bool opened_ = false;
    bool closing_ = false;  // opened or declined: the buttons no longer act
};

}  // namespace up
