#include "game/player/Movement.h"

#include <algorithm>
#include <cmath>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/economy/VehicleButton.h"
#include "game/finish/Chest.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Boost.h"
#include "game/player/CameraFollow.h"
#include "game/player/Jumper.h"
#include "game/player/Ragdoll.h"
#include "game/player/Skidline.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PowerupManager.h"
#include "game/rivals/Bot.h"
#include "game/ui/UIManager.h"
#include "game/world/Coin.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

namespace {
constexpr float kMovedFingerFraction = 0.01f;  // of the screen width
constexpr float kHoldStartsAfter = 0.5f;       // seconds
constexpr float kKnockOffForward = 10, kKnockOffSide = 5;  // velocity changes of a knocked-off rival's bodies
constexpr float kGateReach = 1;                // world units sideways
constexpr float kRampSideLimit = 0.5f;         // vehicle x - ramp x below this jumps
constexpr float kTreadmillRayLift = 0.5f, kTreadmillRayLength = 1;
// Slack around the ray's box for the physics world's collision margin (0.04) and rounding.
constexpr float kTreadmillNearMargin = 0.1f;
constexpr float kLaunchForceMin = 120, kLaunchForceMax = 700;
constexpr float kLaunchSpeedFloor = 10;        // mph at or below which the launch is weakest
constexpr float kLaunchSpeedTopShare = 0.8f;   // of World::maxWorldSpeed, at or above which it is strongest
// The flight ends with the hip past the runway's start, down and at rest, at least a second after the launch.
constexpr float kFlightEndPastRunway = 1, kFlightEndHeight = 1, kFlightEndRestSpeed = 0.05f, kFlightMinSeconds = 1;
// A rider at rest anywhere else (short of the runway, caught on the barrier)
// ends the flight after this many seconds, with the first tile's reward.
constexpr float kFlightEndRestTimeout = 3;
// A fall of the thrown rider's hip faster than this (units per second) that
// turns upward or stops within a frame is a hit on the runway: the bounce sound.
constexpr float kBounceMinFall = 2.5f;
constexpr float kBounceMinGap = 0.2f;  // seconds between two bounce sounds

float PointerX() { return Pointer::position.x; }
// A modal popup holds the ride: the offline earnings, or the powerup offer
// (which stops the road as well, so no coin is taken while it shows).
bool PopupOpen() {
    return (Money::instance && Money::instance->offlineEarningsPopupActive) ||
           (PowerupManager::instance && PowerupManager::instance->PopupOpen());
}
bool RoadMoving() { return World::instance && World::instance->isMoving; }
void Haptic(HapticKind kind) {
    if (Haptics::instance) Haptics::instance->Haptic(kind);
}
}  // namespace

void Movement::Reflect(Reflector<Movement>& r) {
    r.Field("steeringAmount", &Movement::steeringAmount);
    r.Field("steeringSpeed", &Movement::steeringSpeed);
    r.Field("lookAmount", &Movement::lookAmount);
    r.Field("lookSpeed", &Movement::lookSpeed);
    r.Field("rampCoinReward", &Movement::rampCoinReward);
    r.Field("treadmillLayer", &Movement::treadmillLayer);
    r.Field("anim", &Movement::anim);
    r.Field("fx_Transformation", &Movement::fx_Transformation);
    r.Field("zOffset", &Movement::zOffset);
    r.Field("launchForceActivationCurve", &Movement::launchForceActivationCurve);
    r.Field("selectedMaterial", &Movement::selectedMaterial);
    r.Method("Effect", &Movement::Effect);
    r.Method("ShowSkidlines", &Movement::ShowSkidlinesEvent);
}

void Movement::Awake() {
    instance = Ref<Movement>(this);
    // Filled from direct children in child order. GetVehicleCost indexes this list by type number,
    // so the children must stand in VehicleType order.
    vehicles.clear();
    for (Transform* child : transform().children())
        if (Vehicle* v = child->gameObject().GetComponent<Vehicle>()) vehicles.emplace_back(v);
    // At least 1, because drags are divided by it.
    screenWidth = float(std::max(1, Screen::width));
}

// ---- Frame update ------------------------------------------------------------

void Movement::Update() {
    // Must precede steering, or the first frame of a press would measure its drag from the
    // previous press.
    RecordPress();
    isHolding = Pointer::held && !(Manager::instance && Manager::instance->mouseOverUI);
    SteerAndLook();
    // The isFlying test keeps the barrier from being hit a second time during the flight.
    if (RoadMoving() && !isFlying && currentVehicle && Goal::instance) {
        float z = currentVehicle->transform().position().z + currentVehicle->barrierOffset;
        if (Goal::instance->IsPastBarrier(z)) CollideBarrier();
    }
    if (isFlying) CheckFlightEnd();
}

void Movement::LateUpdate() {
    // Kept for the next frame, where SteerAndLook takes the sideways speed from the difference.
    if (currentVehicle) lastXPos = currentVehicle->transform().localPosition().x;
}

void Movement::RecordPress() {
    // Recorded even over interface elements: a drag that starts on a button
    // and leaves it is measured from where the finger went down. Once per
    // press: whoever asks first in the press frame records it.
    if (!Pointer::pressedThisFrame || pressFrame == Time::frameCount) return;
    pressFrame = Time::frameCount;
    timeAtDown = float(Time::time);
    fingerDownPos = PointerX();
    // Steering is relative to this x, so touching down away from the vehicle does not pull it to
    // the finger.
    if (currentVehicle) xPosAtFingerDown = currentVehicle->transform().position().x;
}

void Movement::SteerAndLook() {
    if (!currentVehicle) return;
    Vehicle& v = *currentVehicle;
    Transform& m = v.transform();
    const float dt = Time::deltaTime;

    float x = m.localPosition().x;
    float lookTarget = 0;
    if (isHolding && !PopupOpen()) {
        // The drag is a share of the screen width. On a screen 1000 wide, with a steeringAmount of
        // 6, a drag of 250 puts the target 1.5 units from the x at the press, before the clamp to
        // xRange.
        float drag = (PointerX() - fingerDownPos) / screenWidth;
        float targetX = Mathf::Clamp(xPosAtFingerDown + drag * steeringAmount, -v.xRange, v.xRange);
        // Each frame closes the share steeringSpeed * dt of the remaining gap. Lerp clamps that
        // share, so a long frame lands on the target instead of passing it.
        x = Mathf::Lerp(m.position().x, targetX, steeringSpeed * dt);
        // The dt test avoids a division by zero when time stands still. Without a hold lookTarget
        // stays 0, and the vehicle eases back to facing straight ahead.
        if (canMove && dt > 0) lookTarget = (x - lastXPos) * lookAmount * v.lookMultiplier / dt;
    }
    lookTarget = WrapDegrees(lookTarget);

    // Every model is turned a half turn about y; yaw is measured from there.
    float currentYaw = WrapDegrees(m.localEulerAngles().y - 180);
    // Both angles are within -180..180 by now: a model reading -170 degrees gives -350, which
    // wraps to 10, so a small turn stays a small number.
    float yaw = Mathf::Lerp(currentYaw, lookTarget, lookSpeed * dt);
    yaw = Mathf::Clamp(yaw, -v.maxLookAngle, v.maxLookAngle);
    m.SetLocalRotation(EulerDegrees({0, yaw + 180, 0}));

    // Height is kept and z is pinned to zOffset. While canMove is off, the yaw above still eases
    // but the vehicle keeps its place.
    if (canMove) m.SetLocalPosition({x, m.localPosition().y, zOffset});
}

float Movement::WrapDegrees(float deg) {
    // The yaw is read back from the rotation each frame, so a value that is not finite would spoil
    // the later ones too; it becomes straight ahead instead.
    if (!std::isfinite(deg)) return 0;
    // For example 190 gives -170 and 725 gives 5.
    if (deg > 180 || deg < -180) deg = std::remainder(deg, 360.0f);  // whole turns off, into -180..180
    return deg;
}

// Tells a drag or a long hold from a short tap. On a screen 1000 wide a move of 11 counts in
// either direction and one of 10 does not; after half a second the press counts without a move.
bool Movement::MovedFingerWhileHolding() {
    // A caller may ask before this frame's Update has run. Recording here makes the distance start
    // at the new press, and the frame check stops Update from recording it again.
    RecordPress();
    if (std::fabs(PointerX() - fingerDownPos) / screenWidth > kMovedFingerFraction) return true;
    return float(Time::time) - timeAtDown > kHoldStartsAfter;
}

// ---- Contacts ----------------------------------------------------------------

void Movement::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("Coin"))
        OnCoin(go);
    else if (go.CompareTag("Pickup"))
        OnPickup(go);
    else if (go.CompareTag("Ramp"))
        OnRamp(go);
    else if (go.CompareTag("Bot"))
        OnBot(go);
}

void Movement::OnCoin(GameObject& coin) {
    // With the popup open or the road at rest, the coin is neither popped nor paid.
    if (PopupOpen() || !RoadMoving()) return;
    Haptic(HapticKind::LightImpact);
    if (Coin* c = coin.GetComponentInParent<Coin>()) c->Popout();
    if (Money::instance) Money::instance->AddCoins(1, true, false);
}

void Movement::OnPickup(GameObject& touched) {
    Pickup* gate = touched.GetComponentInParent<Pickup>();
    if (!canMove || PopupOpen() || !RoadMoving()) {
        // A gate met while the ride is held is spent.
        Destroy(gate ? &gate->gameObject() : &touched);
        return;
    }
    if (!gate || !currentVehicle) return;
    const Transform& side = gate->positionParent ? gate->positionParent->transform() : gate->transform();
    if (std::fabs(currentVehicle->transform().localPosition().x - side.localPosition().x) < kGateReach) gate->Collide();
}

void Movement::OnRamp(GameObject& ramp) {
    if (!canMove || PopupOpen() || !RoadMoving() || !currentVehicle) return;
    // Signed on purpose: anywhere left of the ramp's centre jumps.
    if (currentVehicle->transform().position().x - ramp.transform().position().x < kRampSideLimit) {
        currentVehicle->Jump();
        Haptic(HapticKind::MediumImpact);
        if (Manager::instance) Manager::instance->CueSound(SoundCue::Jump);
    }
}

void Movement::OnBot(GameObject& bot) {
    // No test of canMove, the popup or the road: a live rival is knocked off
    // whenever it is touched, and only once (KnockOff ends at a dead one).
    Bot* b = bot.GetComponentInParent<Bot>();
    if (!b || !b->isAlive) return;
    float x = currentVehicle ? currentVehicle->transform().position().x : transform().position().x;
    b->KnockOff(true, x, true, kKnockOffForward, kKnockOffSide);
    if (Speed::instance) Speed::instance->SpeedDisplayGlow();
    if (currentVehicle) currentVehicle->Glow();
    if (Manager::instance) {
        Manager::instance->UpgradeSound();
        Manager::instance->CueSound(SoundCue::Knock);  // the hit itself under the reward arpeggio
    }
    if (Ads::instance) Ads::instance->CheckInterstitialDue(InterstitialType::Midroll);
}

// ---- Vehicles ----------------------------------------------------------------

bool Movement::SetVehicleOverride(const std::string& name, std::string& error) {
    // An unknown name leaves the present override as it was and fills error with the accepted
    // names.
    VehicleType t;
    if (ParseEnum(name, t)) {
        vehicleOverride = t;
        return true;
    }
    error = "unknown vehicle '" + name + "' (one of";
    for (const std::string& n : EnumNames(VehicleType{})) error += " " + n;
    error += ")";
    return false;
}

void Movement::VehicleSetup() {
    // The override goes before the saved vehicle, which is then not read at all.
    if (vehicleOverride) {
        EnableVehicle(*vehicleOverride);
        return;
    }
    int saved = Platform::store ? Platform::store->GetInt(SaveKeys::kCurrentVehicle, 0) : 0;
    // Checked before the cast below: a number outside the enum would match no child, and
    // EnableVehicle would switch them all off.
    if (saved < 0 || saved >= kVehicleTypeCount) {
        Log::ErrorOnce("Movement.CurrentVehicle", "saved \"CurrentVehicle\" " + std::to_string(saved) +
                                                      " is no vehicle; riding the first one");
        saved = 0;
    }
    EnableVehicle(VehicleType(saved));
}

// The order of the steps matters: the old x and the analytics event need the vehicle being left,
// while everything after the loop works on the new one.
void Movement::EnableVehicle(VehicleType t) {
    // 1. Where the old vehicle stood.
    float oldX = currentVehicle ? currentVehicle->transform().localPosition().x : 0;
    // 2. Analytics: every switch, the one at scene start included.
    if (Platform::analytics) {
        // Sent before currentVehicle changes, so the event carries the number of the vehicle being
        // left, or 1 when there is none yet.
        float speed = Speed::instance ? Speed::instance->currentSpeed : 0;
        Platform::analytics->LevelCompleted(GetCurrentVehicleNumber(), "Speed_" + FloatToText(speed), "");
    }
    // 3. Exactly the vehicles of type t are on; the new one keeps the old x within its range.
    for (const Ref<Vehicle>& ref : vehicles) {
        Vehicle* v = ref.Get();
        if (!v) continue;
        if (v->type == t) {
            v->gameObject().SetActive(true);
            currentVehicle = ref;
            Transform& vt = v->transform();
            Vector3 p = vt.localPosition();
            // An old x of 2.5 with an xRange of 2 puts the new vehicle at 2. Its own y and z stay.
            vt.SetLocalPosition({Mathf::Clamp(oldX, -v->xRange, v->xRange), p.y, p.z});
        } else {
            v->gameObject().SetActive(false);
        }
    }
    if (!currentVehicle) return;
    Vehicle& cv = *currentVehicle;
    // 4. The readout rides on the jumper (which leaves the ground on ramps) or the vehicle.
    if (Speed::instance)
        Speed::instance->SetSpeedDisplay(cv.jumper ? &cv.jumper->transform() : &cv.transform());
    // 5. The upgrade row of the new vehicle.
    if (ShopGenerator::instance) ShopGenerator::instance->GenerateShopForVehicle(&cv);
    // 6.
    if (RoadMoving()) cv.StartWalking();
    // 7.
    cv.SetMaterial(selectedMaterial);
    // 8.
    if (Money::instance) Money::instance->UpdateButtonAvailability();
}

// Counts from one: the type with value 0 gives 1, and so does having no vehicle.
int Movement::GetCurrentVehicleNumber() const { return currentVehicle ? int(currentVehicle->type) + 1 : 1; }

float Movement::GetVehicleCost() const {
    // The unlock button on screen, else the one of the current upgrade row,
    // else the price of the last unlock (the vehicle before the last sells the last type).
    std::vector<VehicleButton*> shown = gameObject().scene().FindObjectsOfType<VehicleButton>();
    if (!shown.empty()) return float(shown.front()->cost);
    if (ShopGenerator::instance && ShopGenerator::instance->currentVehicleButton)
        return float(ShopGenerator::instance->currentVehicleButton->cost);
    // With ten types this would be index 8, the last but one. The bounds test below covers a scene
    // with fewer vehicles than types.
    const size_t beforeLast = size_t(kVehicleTypeCount - 2);
    if (beforeLast < vehicles.size() && vehicles[beforeLast]) return float(vehicles[beforeLast]->vConfig.cost);
    return 0;
}

float Movement::GetTreadmillFactor() const {
    if (!currentVehicle) return 0;
    Vector3 origin = currentVehicle->transform().position() + Vector3(0, kTreadmillRayLift, 0);
    // Most of the road has no belt, and the ray syncs the whole physics world
    // first: cast it only when a collider it can hit comes near.
    AABox ray = AABox::FromMinMax(origin - Vector3(0, kTreadmillRayLength, 0), origin);
    ray.extents += Vector3(kTreadmillNearMargin);
    if (!Physics::MayTouch(ray, treadmillLayer)) return 0;
    RaycastHit hit;
    if (!Physics::Raycast(origin, {0, -1, 0}, kTreadmillRayLength, treadmillLayer, &hit) || !hit.collider) return 0;
    const GameObject& go = hit.collider->gameObject();
    if (go.CompareTag("TreadmillForward")) return 1;
    if (go.CompareTag("TreadmillBackward")) return -1;
    return 0;
}

void Movement::Effect() {
    if (!fx_Transformation) return;
    float x = currentVehicle ? currentVehicle->transform().localPosition().x : 0;
    // Follows the vehicle sideways only; y and z go back to the parent's origin.
    fx_Transformation->transform().SetLocalPosition({x, 0, 0});
    fx_Transformation->Play();
}

void Movement::ShowSkidlines(float time) {
    if (!currentVehicle) return;
    if (Skidline* s = currentVehicle->GetComponentInChildren<Skidline>()) s->ShowSkidlines(time);
}

// Registered under the name ShowSkidlines in Reflect. It takes the seconds as text and leaves
// reading them to the Skidline.
void Movement::ShowSkidlinesEvent(const std::string& seconds) {
    if (!currentVehicle) return;
    if (Skidline* s = currentVehicle->GetComponentInChildren<Skidline>()) s->ShowSkidlinesEvent(seconds);
}

// ---- Finish ------------------------------------------------------------------

float Movement::LaunchForce(float actualSpeed, float maxWorldSpeed) const {
    // With a maximum of 60 the top of the range is 48, so a speed of 29 gives 0.5, and a
    // straight-line curve turns that into a force of 410.
    float s = Mathf::InverseLerp(kLaunchSpeedFloor, maxWorldSpeed * kLaunchSpeedTopShare, actualSpeed);
    // Lerp clamps its fraction, so a curve beyond 0..1 still gives 120..700.
    return Mathf::Lerp(kLaunchForceMin, kLaunchForceMax, launchForceActivationCurve.Evaluate(s));
}

void Movement::CollideBarrier() {
    if (World::instance) World::instance->isMoving = false;
    if (Speed::instance && Speed::instance->speedDisplay) Speed::instance->speedDisplay->gameObject().SetActive(false);
    if (UIManager::instance && World::instance)
        UIManager::instance->CompleteLevelProgressBar(World::instance->thisLevelLength);
    Haptic(HapticKind::Success);
    if (Manager::instance) Manager::instance->CueSound(SoundCue::Launch);
    float actual = Speed::instance ? Speed::instance->actualSpeed : 0;
    float maxSpeed = World::instance ? World::instance->maxWorldSpeed : 0;
    float force = LaunchForce(actual, maxSpeed);
    if (currentVehicle) currentVehicle->Launch(force);
    isFlying = true;
    if (Boost::instance) Boost::instance->DisableBoosts();
    // After the launch: it may have made the ragdoll.
    if (CameraFollow::instance && currentVehicle && currentVehicle->ragdoll)
        CameraFollow::instance->StartFollow(currentVehicle->ragdoll->GetHip());
}

void Movement::CheckFlightEnd() {
    Rigidbody* hip = currentVehicle && currentVehicle->ragdoll ? currentVehicle->ragdoll->GetHip() : nullptr;
    if (!hip || !Goal::instance) return;
    Vector3 p = hip->transform().position();
    const float vy = hip->velocity().y;
    if (lastHipFall_ < -kBounceMinFall && vy > lastHipFall_ * 0.5f && Time::time - lastBounceTime_ >= kBounceMinGap) {
        lastBounceTime_ = Time::time;
        if (Manager::instance) Manager::instance->CueSound(SoundCue::Bounce);
    }
    lastHipFall_ = vy;
    bool pastRunwayStart = p.z > Goal::instance->GetMultiplierStartPos() + kFlightEndPastRunway;
    bool down = p.y <= kFlightEndHeight;
    bool resting = glm::length(hip->velocity()) < kFlightEndRestSpeed;
    bool settled = float(Time::time) > timeAtLaunch + kFlightMinSeconds;
    if (!(resting && settled)) restingSince = -1;
    else if (restingSince < 0) restingSince = Time::time;
    bool restedElsewhere = restingSince >= 0 && Time::time - restingSince >= kFlightEndRestTimeout;
    if (!(pastRunwayStart && down && resting && settled) && !restedElsewhere) return;
    restingSince = -1;
    if (EndOfLevel::instance) EndOfLevel::instance->EnableEndOfLevelUI(Goal::instance->ReachedCoinReward(), lastPassedChest);
    if (Boost::instance) Boost::instance->UpdateSpeedLines(false);
    Haptic(HapticKind::MediumImpact);
    isFlying = false;
}

}  // namespace up
