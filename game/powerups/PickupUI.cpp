/*
 * Drives the offer card's title, buttons and hold on the ride. Start writes the coloured title and
 * blocks steering through flags shared with Movement and Money; Close gives both back, and Deny
 * also schedules the card's removal. Setup picks the buttons for a free or a video offer, and
 * UpdateRVAvailability can switch them again later.
 */
#include "game/powerups/PickupUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/player/Movement.h"
#include "game/powerups/PowerupManager.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kDenyRemoveDelay = 2;  // seconds the card lingers (popping out) after a deny

void SetActive(const Ref<GameObject>& go, bool b) {
    if (go) go->SetActive(b);
}
int Byte(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
}  // namespace

void PickupUI::Reflect(Reflector<PickupUI>& r) {
    r.Field("powerupType", &PickupUI::type);  // "type" names the component in content files
    r.Field("powerupName", &PickupUI::powerupName);
    r.Field("icon", &PickupUI::icon);
    r.Field("butRV", &PickupUI::butRV);
    r.Field("butFree", &PickupUI::butFree);
    r.Field("butDeny", &PickupUI::butDeny);
    r.Field("butNoInternet", &PickupUI::butNoInternet);
    r.Field("rect", &PickupUI::rect);
    r.Field("txt_Name", &PickupUI::txt_Name);
    r.Field("img_Icon", &PickupUI::img_Icon);
    r.Field("anim", &PickupUI::anim);
    r.Method("Close", &PickupUI::Close);
    r.Method("Deny", &PickupUI::Deny);
}

std::string PickupUI::NameText(const Color& c, const std::string& name) {
    // Six hex digits plus the terminating zero take seven of the eight bytes.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b));
    return "YOU FOUND A <#" + std::string(hex) + "><size=+15>" + name + "</size></color> POWERUP";
}

void PickupUI::Start() {
    const PowerupManager* pm = PowerupManager::instance.Get();
    size_t i = size_t(type);
    // The colour list is indexed by the enum value, so a list of three colours covers Speed,
    // Magnet and Coin, while Rainbow (3) takes the white fallback.
    if (pm && i < pm->colors.size())
        textColor = pm->colors[i];
    else
        Log::ErrorOnce("PickupUI.textColor", "PickupUI: no PowerupManager colour for " + ToString(type) + "; the name stays white");
    if (txt_Name) txt_Name->text = NameText(textColor, powerupName);
    if (img_Icon) img_Icon->sprite = icon;
    // The card is a modal popup: no steering and no pick-ups while it shows.
    if (Movement::instance) Movement::instance->canMove = false;
    if (Money::instance) Money::instance->offlineEarningsPopupActive = true;
}

void PickupUI::Setup(bool free) {
    if (free) {
        if (anim) anim->Play("PopupFree");
        SetActive(butRV, false);
        SetActive(butDeny, false);
        SetActive(butNoInternet, false);
        SetActive(butFree, true);
        return;
    }
    if (anim) anim->Play("PopupRV");
    SetActive(butFree, false);
    SetActive(butRV, true);
    bool video = Ads::instance && Ads::instance->rvAvailable;
    // Exactly one of these two shows on a video offer: deny when a video is ready, the
    // no-connection button when not.
    SetActive(butNoInternet, !video);
    SetActive(butDeny, video);
}

// Overwrites all four buttons as two opposite pairs, whatever Setup chose before.
void PickupUI::UpdateRVAvailability(bool b) {
    SetActive(butRV, b);
    SetActive(butDeny, b);
    SetActive(butFree, !b);
    SetActive(butNoInternet, !b);
}

// Undoes the two flags set in Start. The card's object stays in the scene, so a caller that wants
// it gone must destroy it, as Deny does.
void PickupUI::Close() {
    if (anim) anim->Play("Popout");
    SetActive(butDeny, false);
    if (Money::instance) Money::instance->offlineEarningsPopupActive = false;
    if (Movement::instance) Movement::instance->canMove = true;
}

void PickupUI::Deny() {
    // Closing first lets the ride resume at once while the card is still popping out.
    Close();
    Destroy(&gameObject(), kDenyRemoveDelay);
}

}  // namespace up
