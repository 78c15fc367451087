/*
 * Spawns prefab copies at a steady frame interval and moves objects toward -z until they cross a
 * line. Static totals, shared by all instances, record both ends.
 */
#include "game/demo/TemplateSpawner.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace up {

void TemplateSpawner::Reflect(Reflector<TemplateSpawner>& r) {
    r.Field("prefab", &TemplateSpawner::prefab);
    r.Field("everyFrames", &TemplateSpawner::everyFrames);
    r.Field("halfWidth", &TemplateSpawner::halfWidth);
}

void TemplateSpawner::Update() {
    // With everyFrames 5 the first spawn comes on the fifth Update; 1 or less spawns every frame.
    if (++counter_ < everyFrames) return;
    counter_ = 0;
    Vector3 at = transform().position() + Vector3(Random::Range(-halfWidth, halfWidth), 0, 0);
    if (Instantiate(prefab, at, Quaternion(1, 0, 0, 0), &transform())) ++spawned;
}

void LineMover::Reflect(Reflector<LineMover>& r) {
    r.Field("speed", &LineMover::speed);
    r.Field("lineZ", &LineMover::lineZ);
}

void LineMover::Update() {
    transform().Translate(Vector3(0, 0, -speed * Time::deltaTime));
    // The mark check keeps an object already awaiting destruction from being counted twice.
    if (transform().position().z < lineZ && !gameObject().IsMarkedForDestroy()) {
        ++destroyed;
        checksum += transform().position().x;
        Destroy(&gameObject());
    }
}

}  // namespace up
