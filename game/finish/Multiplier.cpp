/*
 * Lights a runway tile as the flying rider's hip nears it. Setup paints the tile grey, stores its
 * reward and label height and may place a chest; Update then watches the hip, calls SetHighlighted
 * at the pass and raises the glow over the following frames. isHighlighting and isHighlighted
 * carry that progress: both false means waiting, the first alone means glowing, the second alone
 * means at rest. The label runs apart from this, its world point bent in Update and its size and
 * visibility set in LateUpdate.
 */
#include "game/finish/Multiplier.h"

#include <algorithm>
#include <string>

#include "game/finish/Chest.h"
#include "game/finish/Goal.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Vehicle.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
const Color kUnlit{0.5f, 0.5f, 0.5f, 1};
constexpr float kChestSide = 1.65f, kChestHeight = 0.5f;  // local position of a chest on its tile
constexpr float kLabelMaxScale = 1.5f;

// The hip of the player's flying rider, or null.
Rigidbody* FlyingHip() {
    Movement* m = Movement::instance.Get();
    if (!m || !m->isFlying || !m->currentVehicle || !m->currentVehicle->ragdoll) return nullptr;
    return m->currentVehicle->ragdoll->GetHip();
}
}  // namespace

void Multiplier::Reflect(Reflector<Multiplier>& r) {
    r.Field("txt", &Multiplier::txt);
    r.Field("txtAnchor", &Multiplier::txtAnchor);
    r.Field("mr", &Multiplier::mr);
    r.Field("chestPrefab", &Multiplier::chestPrefab);
    r.Field("highlightSpeed", &Multiplier::highlightSpeed);
    r.Field("highlightAmount", &Multiplier::highlightAmount);
    r.Field("labelDepthScale", &Multiplier::labelDepthScale);
    r.Field("labelMaxDepth", &Multiplier::labelMaxDepth);
}

std::string Multiplier::RewardText(int coinAmount) { return std::to_string(coinAmount) + " <sprite=0>"; }

void Multiplier::Start() {
    // Setup may have taken the material already; that painted instance is then kept.
    if (mr && !mat) mat = mr->material();
}

void Multiplier::Setup(Color col, int coinAmount, bool withChest) {
    // 1.
    if (mr) mat = mr->material();
    realCol = col;
    if (mat) mat->SetColor(kUnlit);
    // 2.
    if (txt) txt->text = RewardText(coinAmount);
    // 3.
    hasChest = withChest;
    coinReward = coinAmount;
    if (hasChest) GenerateChest();
    // 4.
    txtNormalYPos = txtAnchor ? txtAnchor->position().y : 0;
    SetBending();
}

void Multiplier::GenerateChest() {
    if (!chestPrefab) return;
    float x = Random::value() > 0.5f ? kChestSide : -kChestSide;
    GameObject* go = Instantiate(chestPrefab, &transform());
    if (!go) return;
    go->transform().SetLocalPosition({x, kChestHeight, 0});
    go->transform().SetLocalRotation(EulerDegrees({0, 180, 0}));
    // Stays null when the prefab's root has no Chest, so hasChest alone does not prove there is
    // one.
    if (Chest* c = go->GetComponent<Chest>()) chest = Ref<Chest>(c);
}

void Multiplier::SetBending() {
    if (!txtAnchor) return;
    float z = txtAnchor->position().z;
    float drop = Manager::instance ? Manager::instance->Bend(z) : 0;
    // Worked from the stored height, so calls on every frame do not add up the drop.
    txtAnchor->SetPosition({0, txtNormalYPos - drop, z});
}

void Multiplier::Update() {
    // 1. Passed by the flying rider: a tile counts once the hip is within `offset` of it.
    if (!isHighlighting) {
        // With offset 2.2, a tile at z 100 lights once the hip is beyond z 97.8.
        if (Rigidbody* hip = FlyingHip(); hip && hip->transform().position().z + offset > transform().position().z)
            SetHighlighted();
    }
    // 2.
    if (Manager::instance && Manager::instance->useCurvature) SetBending();
    // 3. The glow rises at highlightSpeed until it reaches highlightAmount, then rests.
    if (isHighlighting && !isHighlighted) {
        // From 1 to 3 at 6 per second takes about a third of a second; the test precedes the step,
        // so the glow can rest slightly above highlightAmount.
        if (highlightAmount > currentHighlight) {
            currentHighlight += Time::deltaTime * highlightSpeed;
            if (mat) mat->SetFloat("_Bloom", currentHighlight);
        } else {
            isHighlighting = false;
            isHighlighted = true;
        }
    }
}

void Multiplier::SetHighlighted() {
    // Update calls this again after the glow rests, while the hip is still past the tile; those
    // calls end here.
    if (isHighlighted) return;
    if (mat) mat->SetColor(realCol);
    isHighlighting = true;
    if (Goal::instance) Goal::instance->highestReachedMultiplier = Ref<Multiplier>(this);
    if (hasChest && chest) {
        chest->ShowPreview();
        if (Movement::instance) Movement::instance->lastPassedChest = chest;
    }
}

void Multiplier::LateUpdate() { ScaleLabel(); }

void Multiplier::ScaleLabel() {
    if (!txt || !txtAnchor) return;
    if (!labelShown_) {
        if (txt->enabled()) txt->SetEnabled(false);
        return;
    }
    Camera* cam = Camera::main();
    if (!cam) return;
    float depth = cam->WorldToScreenPoint(txtAnchor->position()).z;
    bool shown = depth > 0 && depth <= labelMaxDepth;
    if (txt->enabled() != shown) txt->SetEnabled(shown);
    if (!shown) return;
    // Depth 24 gives 12 / 24 = 0.5, and nearer than depth 8 the cap of 1.5 holds. The depth > 0
    // test above rules out a division by zero.
    float s = std::min(kLabelMaxScale, labelDepthScale / depth);
    txt->transform().SetLocalScale({s, s, 1});
}

}  // namespace up
