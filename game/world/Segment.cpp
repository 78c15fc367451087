/*
 * Fills one stretch of road with random content when it is placed, and afterwards only slides it.
 * World calls Setup once after instantiating the segment, then Move on each frame the road runs.
 * Setup draws by the speed and coin frenzy of that moment, so a later change leaves placed
 * segments as they are. Its result tells World whether the next segment may have a treadmill.
 */
#include "game/world/Segment.h"

#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/world/Building.h"
#include "game/world/World.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace up {

namespace {
float CurrentSpeed() { return Speed::instance ? Speed::instance->currentSpeed : 0.0f; }
bool CoinFrenzy() { return Movement::instance && Movement::instance->hasCoinFrenzyPowerup; }
}  // namespace

void Segment::Reflect(Reflector<Segment>& r) {
    r.Field("popuptextCol", &Segment::popuptextCol);
    r.Field("hasCity", &Segment::hasCity);
    r.Field("rampPercentage", &Segment::rampPercentage);
    r.Field("cityMat", &Segment::cityMat);
    r.Field("previewBGCol", &Segment::previewBGCol);
    r.Field("previewRoadCol", &Segment::previewRoadCol);
    r.Field("model", &Segment::model);
    r.Field("coinPrefab", &Segment::coinPrefab);
    r.Field("treadmillPrefab", &Segment::treadmillPrefab);
    r.Field("buildingPrefab", &Segment::buildingPrefab);
    r.Field("rampPrefab", &Segment::rampPrefab);
    r.Field("mrLedge", &Segment::mrLedge);
    r.Field("mrWater", &Segment::mrWater);
    r.Field("mrRoad", &Segment::mrRoad);
}

bool Segment::Setup(float length, float width, float zPos, bool canHaveTreadmill, bool hasRamps) {
    // 1. A unit-cube road model spans 0..length with its top at height 0.
    if (model) {
        model->transform().SetLocalScale({width, 1, length});
        model->transform().SetLocalPosition({0, -0.5f, length * 0.5f});
    }
    // Placed before the coins, because GenerateCoin checks a coin's world z, which depends on the
    // segment's own position.
    transform().SetLocalPosition({0, 0, zPos});
    this->zPos = zPos;

    // 2. Coins: denser and with wider gaps at low speed, where they are easy to reach.
    const float v = CurrentSpeed();
    float density, minGap;
    if (v < 40) {
        density = 7, minGap = 3;
    } else if (v < 80) {
        density = 5, minGap = 2;
    } else {
        density = 3, minGap = 2;
    }
    // This is the chance per candidate, not per segment. At speed 30 and length 40 it is 7 / 40 =
    // 0.175, with candidates 4.5 units apart on average; coin frenzy makes it 0.525.
    float p = length > 0 ? density / length : 0.0f;
    if (CoinFrenzy()) p *= 3;
    for (float s = 0; s < length; s += Random::Range(minGap, 6.0f)) {
        // Nothing is drawn right in front of the player at set-up.
        if (s + zPos > 4 && Random::value() < p) GenerateCoin(width, s);
    }

    // 3. Ramp.
    if (zPos > 20 && hasRamps && Random::Range(0, 100) < rampPercentage) {
        if (GameObject* ramp = Instantiate(rampPrefab, &transform()))
            ramp->transform().SetLocalPosition({Random::Range(-1.7f, 1.7f), 0, length * 0.5f});
    }

    // 4. City.
    if (hasCity) GenerateCity(length, width);

    // 5. Treadmill: common at low speed, rare near the top speed.
    const float maxWorldSpeed = World::instance ? World::instance->maxWorldSpeed : 100.0f;
    // With a top speed of 100 the chance falls between speeds 10 and 80: at 45, t is 0.5 and the
    // chance 17.5, which beats 18 of the 100 possible draws.
    float t = Mathf::InverseLerp(10, 0.8f * maxWorldSpeed, v);
    float chance = 30 + (5 - 30) * t;
    if (zPos > 20 && canHaveTreadmill && chance > float(Random::Range(0, 100))) return GenerateTreadmill();
    return false;
}

bool Segment::GenerateTreadmill() {
    float x = Random::Range(-1.7f, 1.7f);
    int which = Random::Range(0, 2);
    if (size_t(which) >= treadmillPrefab.size()) {
        Log::ErrorOnce("segment-treadmill", "Segment: treadmillPrefab needs two entries (forward, backward)");
        return false;
    }
    const PrefabRef& piece = treadmillPrefab[size_t(which)];
    // A fresh 5..9 before every piece: the strip is 5 to 9 pieces long.
    for (int i = 0; i < Random::Range(5, 10); ++i) {
        // Long strips are rare: the sixth piece needs a draw above 5 and the ninth a draw of 9, so
        // under 4 strips in 100 reach nine pieces.
        if (GameObject* go = Instantiate(piece, &transform())) go->transform().SetLocalPosition({x, 0, 2.0f * i});
    }
    return true;
}

void Segment::Move(float amount) {
    // zPos leads and the position follows, so a change to the transform alone is lost at the next
    // Move.
    zPos -= amount;
    transform().SetLocalPosition({0, 0, zPos});
}

void Segment::GenerateCoin(float width, float z) {
    float r = Random::Range(-width / 2, width / 2);
    GameObject* coin = Instantiate(coinPrefab, &transform());
    if (!coin) return;
    // The factor keeps coins off the edges: on a width of 5, r reaches 2.5 but x only 2.
    coin->transform().SetLocalPosition({0.8f * r, 0, z});
    if (coin->transform().position().z < 2) Destroy(coin);
    if (CoinFrenzy()) coin->transform().Rotate({0, Random::Range(0.0f, 360.0f), 0});
}

void Segment::GenerateCity(float length, float roadWidth) {
    // With a road width of 6 the columns stand at 7 and 14, and a length of 40 gives rows at 0, 16
    // and 32: 12 buildings.
    for (float x = 4 + roadWidth / 2; x < 20; x += 7) {
        for (float z = 0; z < length; z += 16) {
            // One draw serves both sides: the left building mirrors the right one.
            float rx = Random::Range(-1.0f, 1.0f);
            float ry = Random::Range(-2.0f, 2.0f);
            float rz = Random::Range(-1.0f, 1.0f);
            SpawnBuilding({x + rx, ry - 10, z + 20 + rz});
            // The offset rx has the same sign on both sides: with x = 7 and rx = 0.5 the pair
            // stands at 7.5 and -6.5.
            SpawnBuilding({rx - x, ry - 10, z + 20 + rz});
        }
    }
}

void Segment::SpawnBuilding(const Vector3& position) {
    GameObject* go = Instantiate(buildingPrefab, &transform());
    if (!go) return;
    go->transform().SetLocalPosition(position);
    Building* b = go->GetComponent<Building>();
    // Shared, not copied: every building of the environment draws in one batch.
    if (b && b->mr && cityMat) b->mr->SetSharedMaterial(cityMat);
}

}  // namespace up
