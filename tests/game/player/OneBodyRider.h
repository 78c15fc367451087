// A rider of one box body on the current vehicle, one unit above it, as the
// vehicle's ragdoll: enough to be launched, fly, land and come to rest where
// a test wants without the ten-body humanoid's joints.
#pragma once

#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Vehicle.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace up::test {

// Mounts the rider (`mass` kilograms, a cube `size` units wide) on
// movement.currentVehicle and returns its body.
inline Rigidbody* MountOneBodyRider(Movement& movement, float mass, float size) {
    Transform& seat = movement.currentVehicle->transform();
    GameObject* rider = seat.gameObject().scene().CreateGameObject("TestRider", &seat);
    rider->transform().SetLocalPosition({0, 1, 0});
    Rigidbody* body = rider->AddComponent<Rigidbody>();
    body->mass = mass;
    rider->AddComponent<BoxCollider>()->size = {size, size, size};
    movement.currentVehicle->ragdoll = Ref<Ragdoll>(rider->AddComponent<Ragdoll>());
    return body;
}

}  // namespace up::test
