#include "game/rivals/Bot.h"

#include <cmath>

#include "game/economy/Money.h"
#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/ManualBoost.h"
#include "game/player/Ragdoll.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/rivals/BotManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Segment.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/ColorUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
bool RoadMoving() { return World::instance && World::instance->isMoving; }
float ActualSpeed() { return Speed::instance ? Speed::instance->actualSpeed : 0.0f; }

void SetLayerInTree(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (Transform* c : t.children()) SetLayerInTree(*c, layer);
}

// Random colour of a rival's paint: any hue, saturation 0.2..1, value 0.3..1, opaque.
Color RivalColor() {
    float h = Random::Range(0.0f, 1.0f);
    float s = Random::Range(0.2f, 1.0f);
    float v = Random::Range(0.3f, 1.0f);
    return HSVToRGB(h, s, v);
}
}  // namespace

void Bot::Reflect(Reflector<Bot>& r) {
    r.Field("coinReward", &Bot::coinReward);
    r.Field("hud", &Bot::hud);
    r.Field("txt_Name", &Bot::txt_Name);
    r.Field("img_Icon", &Bot::img_Icon);
    r.Field("bg", &Bot::bg);
    r.Field("bgArrow", &Bot::bgArrow);
    r.Field("moneyPackage", &Bot::moneyPackage);
}

// ---- Set-up ------------------------------------------------------------------

void Bot::Setup(Vehicle* v, float spd, float x, float z, const std::shared_ptr<Sprite>& icon, const std::string& name) {
    // 1. The vehicle copy at the template's own local position; the rider at (x, 0, z).
    GameObject* copy = v ? Instantiate(&v->gameObject(), &transform()) : nullptr;
    if (!copy) Log::ErrorOnce("bot-vehicle", "Bot: no vehicle to copy; the rival rides without one");
    transform().SetLocalPosition({x, 0, z});
    if (copy) copy->transform().SetLocalRotation(EulerDegrees({0, 180, 0}));

    // 2. Marker, speed and the spawn point.
    if (img_Icon) {
        img_Icon->sprite = icon;
        img_Icon->gameObject().SetActive(icon != nullptr);
    }
    if (txt_Name) txt_Name->text = name;
    speed = spd;
    hudYPos = hud ? hud->position().y : 0;
    spawnZPos = BotManager::instance ? BotManager::instance->zStartPos : z;
    SetBending();
    if (!copy) return;

    // 3. A live rival: tagged for the player's contact dispatch, on the rivals'
    // layer, its box a trigger on a kinematic body of its own.
    Vehicle* vc = copy->GetComponent<Vehicle>();
    copy->tag = "Bot";
    copy->layer = kRivalLayer;
    if (vc) {
        vehicle_ = Ref<Vehicle>(vc);
        vc->bot = Ref<Bot>(this);
    }
    copy->SetActive(true);
    if (BoxCollider* box = copy->GetComponent<BoxCollider>()) box->isTrigger = true;
    Rigidbody* rb = copy->GetComponent<Rigidbody>();
    if (!rb) rb = copy->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    if (vc) vc->StartWalking();  // the rider is on the move from the first frame

    // 4. Own colours; the marker ends in the last one.
    if (!vc) return;
    for (const auto& mat : vc->mats) {
        if (!mat) continue;
        Color c = RivalColor();
        mat->SetColor(c);
        if (bg) bg->color = c;
        if (bgArrow) bgArrow->color = c;
    }
}

void Bot::SetBending() {
    if (!hud || !Manager::instance || !Manager::instance->useCurvature) return;
    Vector3 p = hud->position();
    hud->SetPosition({p.x, hudYPos - Manager::instance->Bend(p.z), p.z});
}

// ---- Driving -----------------------------------------------------------------

float Bot::RunInSpeed(float z) const {
    float f = Mathf::InverseLerp(decelerationFinishZPos, spawnZPos, z);
    return speed * (1 - f * fullSpeedMultiplier);
}

void Bot::Update() {
    if (RoadMoving()) Drive();
}

void Bot::Drive() {
    float z = transform().position().z;
    // 1. Left behind.
    if (z < kRemoveBehindZ && isAlive) {
        Destroy(&gameObject());
        return;
    }
    float dt = Time::deltaTime;
    if (isAlive) {
        // 2. Races in, then drifts by the difference to the player's speed.
        transform().Translate({0, 0, -(ActualSpeed() - RunInSpeed(z)) * dt});
        SetBending();
        if (World::instance && World::instance->goalGenerated && Goal::instance &&
            Goal::instance->IsPastBarrier(transform().position().z))
            FallOver();
    } else {
        // 3. A wreck goes with the road.
        transform().Translate({0, 0, -ActualSpeed() * dt});
    }
}

// ---- Knock-off and fall-over ---------------------------------------------------

GameObject* Bot::MarkerObject() const {
    if (!bgArrow) return nullptr;
    Transform* p = bgArrow->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

void Bot::ThrowVessel(const Vector3& velocityChange) {
    Vehicle* v = vehicle_.Get();
    GameObject* vessel = v ? v->vessel.Get() : nullptr;
    if (!vessel) return;
    if (!vessel->GetComponent<MeshCollider>()) vessel->AddComponent<MeshCollider>()->convex = true;
    Rigidbody* rb = vessel->GetComponent<Rigidbody>();
    if (!rb) rb = vessel->AddComponent<Rigidbody>();
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->AddForce(velocityChange, ForceMode::VelocityChange);
    SetLayerInTree(vessel->transform(), kKnockedOffLayer);
}

void Bot::KnockOff(bool useRagdoll, float playerXPos, bool dropCoins, float forwardForce, float sideForce) {
    // 1. Once.
    if (!isAlive) return;
    isAlive = false;
    if (BotManager::instance) ++BotManager::instance->knockedOffCount;
    Vehicle* v = vehicle_.Get();
    // The copy's own trigger leaves the rivals' layer too: a wreck never touches the player again.
    if (v) v->gameObject().layer = kKnockedOffLayer;
    // 2. Thrown away from the player.
    side_ = transform().position().x < playerXPos ? -1.0f : 1.0f;
    // 3.
    forwardForce += 0.2f * ActualSpeed();
    const Vector3 right{1, 0, 0}, forward{0, 0, 1};
    // 4. The vessel flies as a body of its own.
    if (useRagdoll && v && v->vessel) ThrowVessel(right * side_ * 2.0f + forward * forwardForce);
    // 5. The rider goes limp and flies; every body on the knocked-off layer,
    // the hip's subtree included, which the switch took out from under the vehicle.
    if (v && v->hasHumanoid && v->ragdoll) {
        Ragdoll& rd = *v->ragdoll;
        rd.Setup(v->manAnim.Get(), true);
        rd.Force(forward * forwardForce + right * side_ * sideForce);
        rd.SetLayer(kKnockedOffLayer);
    }
    // 6.
    if (GameObject* marker = MarkerObject()) Destroy(marker);
    // 7. The coin burst stays where the rider was.
    if (dropCoins && moneyPackage) {
        if (GameObject* burst = Instantiate(moneyPackage, &transform())) {
            burst->transform().SetLocalPosition({0, 0, 0});
            burst->transform().SetParent(nullptr, true);
            m_ = Ref<Transform>(&burst->transform());
        }
    }
    // 8.
    if (ManualBoost::instance)
        ManualBoost::instance->ShortBoost();
    else
        Log::ErrorOnce("bot-boost", "Bot: no ManualBoost in the scene; a knock-off gives no boost");
    // 9.
    Invoke(&Bot::HandOverToRoad, 0.3f);
    // 10.
    float multiplier = Money::instance ? Money::instance->currentMultiplier : 1.0f;
    int amount = Mathf::FloorToInt(multiplier * float(coinReward));
    if (Money::instance) Money::instance->AddCoins(float(amount), false, false);
    // 11.
    if (UIManager::instance)
        UIManager::instance->CoinPopup(transform().position(), amount, false,
                                       Random::Range(0, 2) == 0 ? "Nice One! " : "Wow! ");
    // 12.
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
}

void Bot::HandOverToRoad() {
    if (!World::instance || World::instance->currentSegments.size() < 3) return;
    Segment* seg = World::instance->currentSegments[2].Get();
    Vehicle* v = vehicle_.Get();
    if (!seg || !v) return;
    Transform& road = seg->transform();
    if (v->vessel) v->vessel->transform().SetParent(&road, true);
    v->transform().SetParent(&road, true);
    if (v->hasHumanoid && v->ragdoll)
        if (Rigidbody* hip = v->ragdoll->GetHip()) hip->transform().SetParent(&road, true);
    handedOver_ = true;
}

void Bot::FallOver() {
    // 1.
    isAlive = false;
    Vehicle* v = vehicle_.Get();
    if (v) v->gameObject().layer = kKnockedOffLayer;
    Transform* goal = Goal::instance ? &Goal::instance->transform() : nullptr;
    // 2. The vessel tips over where it stands (side is still 0) and stays with the finish.
    if (v && v->vessel) {
        ThrowVessel(Vector3(1, 0, 0) * side_ * 2.0f);
        if (goal) v->vessel->transform().SetParent(goal, true);
    }
    // 3. The rider is thrown up and forward over the runway like the player.
    if (v && v->hasHumanoid && v->ragdoll) {
        Ragdoll& rd = *v->ragdoll;
        rd.Setup(v->manAnim.Get(), true);
        float d = float(Random::Range(100, 400));
        rd.Velocity({0, 0.7f * d, d});
        if (Rigidbody* hip = rd.GetHip(); hip && goal) hip->transform().SetParent(goal, true);
        rd.SetLayer(kKnockedOffLayer);
    }
    // 4. No coins.
    if (GameObject* marker = MarkerObject()) Destroy(marker);
}

}  // namespace up
