/*
 * Builds the upgrade row for a vehicle and applies video upgrades to it. GenerateShopForVehicle
 * creates a stage, moves the lasting multiplier button into it, has CreateButtons replace the
 * other buttons, then places them from left to right. The order of the row vector decides both the
 * x position and the effect slot of a button. The upgrade buttons are also listed on the stage,
 * where UpdateButtonsAfterRV finds them once a video succeeds.
 */
#include "game/economy/ShopGenerator.h"

#include "game/economy/ColorButton.h"
#include "game/economy/MultiplierButton.h"
#include "game/economy/ShopButton.h"
#include "game/economy/VehicleButton.h"
#include "game/economy/VehicleStage.h"
#include "game/flow/Manager.h"
#include "game/player/Vehicle.h"
#include "game/ui/Onboarding.h"
#include "game/ui/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"

namespace up {

void ShopGenerator::Reflect(Reflector<ShopGenerator>& r) {
    r.Field("buttonDist", &ShopGenerator::buttonDist);
    r.Field("buttonYPos", &ShopGenerator::buttonYPos);
    r.Field("parent", &ShopGenerator::parent);
    r.Field("multiButton", &ShopGenerator::multiButton);
    r.Field("stagePrefab", &ShopGenerator::stagePrefab);
    r.Field("vButtonPrefab", &ShopGenerator::vButtonPrefab);
    r.Field("sButtonPrefab", &ShopGenerator::sButtonPrefab);
    r.Field("cButtonPrefab", &ShopGenerator::cButtonPrefab);
}

void ShopGenerator::Awake() { instance = Ref<ShopGenerator>(this); }

// ---- Building the row -----------------------------------------------------------

void ShopGenerator::GenerateShopForVehicle(Vehicle* v) {
    // Without a vehicle, an upgrade area or a stage template the method returns before touching
    // anything, so the earlier row stays in use.
    if (!v) return;
    if (!parent || !stagePrefab) {
        Log::ErrorOnce("ShopGenerator.templates", "ShopGenerator: no upgrade area or stage template; no upgrade row");
        return;
    }
    // 1.
    GameObject* stageObject = Instantiate(stagePrefab, &parent->transform());
    if (!stageObject) return;
    stageObject->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    auto* stage = stageObject->AddComponent<VehicleStage>();
    stageObject->name = ToString(v->type) + " Stage";
    // Must be set before CreateButtons, which passes it to each upgrade button; their maximum
    // level and video placement depend on it.
    stage->type = v->type;
    // 2.
    if (auto* rt = stageObject->GetComponent<RectTransform>()) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        rt->SetAnchoredPosition3D({0, 0, 0});
    }
    // 3.
    std::vector<Button*> row;
    if (multiButton) {
        multiButton->gameObject().SetActive(true);
        // Reused rather than created anew, so it has to leave the earlier stage for this one.
        // Being pushed first makes it the leftmost button.
        multiButton->transform().SetParent(&stageObject->transform(), false);
        row.push_back(multiButton.Get());
    }
    // 4.
    for (Button* b : CreateButtons(*v, *stage)) row.push_back(b);
    // 5.
    SetButtonPositions(row);
    currentRow.assign(row.begin(), row.end());
    // 6. Hidden while the first-run tutorial is up; shown after an unlock in a run.
    bool tutorialUp = Onboarding::instance && Onboarding::instance->tutorial;
    if (UIManager::instance) UIManager::instance->SetShopScreen(!tutorialUp);
    // 7.
    currentStage = Ref<VehicleStage>(stage);
}

std::vector<Button*> ShopGenerator::CreateButtons(Vehicle& v, VehicleStage& stage) {
    // 1. Marked now, gone at the end of the frame: a purchase that triggered
    //    this rebuild still finishes its steps. Hidden rows go too.
    Scene& scene = gameObject().scene();
    // Has to run before the new buttons are created, because the search covers the whole scene and
    // would mark them for destruction too. The multiplier button is spared, as it is already part
    // of the new row.
    for (Button* b : scene.FindObjectsOfType<Button>(true))
        if (b != multiButton.Get()) scene.Destroy(&b->gameObject());
    std::vector<Button*> row;
    // 2.
    if (sButtonPrefab) {
        for (const ShopButtonConfig& config : v.sConfigs) {
            auto* button = Instantiate<ShopButton>(sButtonPrefab, &stage.transform());
            // A button that could not be created is left out of the row, and the others close up,
            // since positions are computed from the final count.
            if (!button) continue;
            button->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
            button->Setup(config, stage.type);
            // This list is what the video upgrade walks; a button missing from it would never get
            // the free level.
            stage.upgradeButtons.emplace_back(button);
            row.push_back(button);
        }
    } else if (!v.sConfigs.empty()) {
        Log::ErrorOnce("ShopGenerator.sButtonPrefab", "ShopGenerator: no upgrade button template; the row has no upgrades");
    }
    // 3.
    if (v.type == VehicleType::FuturisticJet) {
        // This vehicle is the last, so there is nothing to unlock after it and the colour button
        // takes the end of the row.
        if (auto* button = cButtonPrefab ? Instantiate<ColorButton>(cButtonPrefab, &stage.transform()) : nullptr) {
            button->gameObject().name = "Color Button";
            row.push_back(button);
        } else {
            Log::ErrorOnce("ShopGenerator.cButtonPrefab", "ShopGenerator: no colour button template");
        }
    } else if (auto* button = vButtonPrefab ? Instantiate<VehicleButton>(vButtonPrefab, &stage.transform()) : nullptr) {
        button->Setup(v.vConfig);
        // The + 1 stays within the vehicle types because the last one took the branch above. Only
        // the object's name comes from it; the vehicle unlocked is the one in vConfig.
        button->gameObject().name = ToString(VehicleType(int(v.type) + 1)) + " Button";
        row.push_back(button);
        currentVehicleButton = Ref<VehicleButton>(button);
        if (button->anim) button->anim->Play("ButtonPopup");
    } else {
        Log::ErrorOnce("ShopGenerator.vButtonPrefab", "ShopGenerator: no vehicle button template; no unlock");
    }
    return row;
}

float ShopGenerator::ButtonX(int count, int index, float dist) {
    // An even row has no middle button, so it shifts by half a step to stay centred on 0. With
    // dist 270, three buttons stand at -270, 0 and 270; four start at 135 - 540 = -405 and go on
    // to -135, 135 and 405.
    float evenShift = count % 2 == 0 ? dist * 0.5f : 0.0f;
    return evenShift - dist * float(count / 2) + dist * float(index);
}

void ShopGenerator::SetButtonPositions(const std::vector<Button*>& buttons) {
    const int n = int(buttons.size());
    for (int i = 0; i < n; ++i) {
        Button& b = *buttons[size_t(i)];
        Vector3 p{ButtonX(n, i, buttonDist), buttonYPos, 0};
        b.transform().SetLocalPosition(p);
        // An interface element is placed by its anchored position, so this is set after the local
        // position and has the last word.
        if (auto* rt = b.GetComponent<RectTransform>()) rt->SetAnchoredPosition3D(p);
        b.effPos = EffectPosFromCountAndIndex(n, i);
        // The slot set just above selects the effect, so it must be known first. Buttons without
        // hasEffect keep their eff as it was.
        if (b.hasEffect && Manager::instance) b.eff = Manager::instance->EffectFromButtonPos(b.effPos);
    }
}

EffectPos ShopGenerator::EffectPosFromCountAndIndex(int count, int index) {
    // Relies on the slots of one row size being consecutive in EffectPos: index 2 of four is
    // FourOne + 2. Other row sizes, and indices outside the row, fall back to ThreeTwo.
    if (count == 3 && index >= 0 && index < 3) return EffectPos(int(EffectPos::ThreeOne) + index);
    if (count == 4 && index >= 0 && index < 4) return EffectPos(int(EffectPos::FourOne) + index);
    return EffectPos::ThreeTwo;
}

// ---- Video upgrade ----------------------------------------------------------------

void ShopGenerator::UpdateButtonsAfterRV(const std::string& s) {
    // Runs when the video ends, which may be after a vehicle switch. The placement names the
    // vehicle type, so buttons of another vehicle do not match and gain nothing.
    if (!currentStage) return;
    for (const Ref<ShopButton>& ref : currentStage->upgradeButtons) {
        ShopButton* b = ref.Get();
        if (!b || s != b->RVPlacement()) continue;
        // The offer goes from every matching button, even one at its maximum. Those below it then
        // get Unlock directly instead of Buy, so no new offer is earned; each adds 0.5 to the
        // speed multiplier, so a row of two adds 1.
        b->SetRV(false);
        // A button at its maximum stays there: the video upgrades the others.
        if (b->CanBuyMore()) b->Unlock();
    }
}

}  // namespace up
