// Shared scaffolding of the physics tests: a scene with its world, a frame
// that runs the passes in the main loop's order, and small builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/EngineContext.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace up::test {

// Records every OnTriggerEnter it receives.
struct TriggerLog : Component {
    std::vector<Ref<Collider>> others;
    // Copied during the call, so a name stays readable after the other object is destroyed.
    std::vector<std::string> names;
    void OnTriggerEnter(Collider& other) override {
        others.push_back(Ref<Collider>(&other));
        names.push_back(other.gameObject().name);
    }
    // Compares reference ids and never touches the colliders, so destroyed ones in the log do no
    // harm. Repeated entries all count. The const_cast is there only because Ref is built from a
    // non-const pointer.
    int CountOf(const Collider* c) const {
        int n = 0;
        for (auto& r : others) n += r.id() == Ref<Collider>(const_cast<Collider*>(c)).id();
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineContext::Reset();
        RegisterPhysicsTypes();
    }
    void TearDown() override { EngineContext::Reset(); }

    PhysicsWorld& world() { return PhysicsWorld::For(scene); }

    // One frame of the program's loop, with one fixed step.
    void Frame() { StepFrame(scene, Time::fixedDeltaTime); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // pos is a world position even under a parent, because it is set after the parent is attached.
    // A part at y 3 under a root at y 3 is at 3, not 6.
    GameObject* Make(const std::string& name, const Vector3& pos, Transform* parent = nullptr, int layer = 0) {
        GameObject* go = scene.CreateGameObject(name, parent);
        go->layer = layer;
        go->transform().SetPosition(pos);
        return go;
    }
    BoxCollider* AddBox(GameObject* go, const Vector3& size, bool trigger = false) {
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    // A static box with its collider.
    BoxCollider* StaticBox(const std::string& name, const Vector3& pos, const Vector3& size, int layer = 0,
                           bool trigger = false, Transform* parent = nullptr) {
        return AddBox(Make(name, pos, parent, layer), size, trigger);
    }
    // The mass is passed on unchecked, which lets a test hand in an invalid one.
    Rigidbody* AddBody(GameObject* go, bool kinematic, float mass = 1) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->mass = mass;
        return rb;
    }

    Scene scene;
};

}  // namespace up::test
