/*
 * Steps a scene by one frame, calling the modules in a set order. Input comes before the clocks
 * and the scene's updates, so game code sees this frame's pointer. The fixed-step time left over
 * is kept in Time between frames.
 */
#include "platform/app/FrameLoop.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"

namespace up {

namespace {

void RunFixedSteps(Scene& scene, int maxSteps) {
    // With a fixed step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s into the
    // next frame.
    Time::fixedTimeCarry += Time::deltaTime;
    int steps = 0;
    while (Time::fixedTimeCarry >= Time::fixedDeltaTime - 1e-6 && steps < maxSteps) {
        Time::fixedTimeCarry -= Time::fixedDeltaTime;
        ++steps;
        Time::inFixedStep = true;
        // Code in a fixed step reads the step's length from deltaTime; the frame's own value is
        // put back before Update.
        float frameDelta = Time::deltaTime;
        Time::deltaTime = Time::fixedDeltaTime;
        scene.RunFixedUpdate();
        if (PhysicsWorld* physics = PhysicsWorld::Find(scene)) physics->Step(Time::fixedDeltaTime);
        Time::deltaTime = frameDelta;
        Time::inFixedStep = false;
    }
    if (steps == maxSteps) Time::fixedTimeCarry = 0;  // falling behind: drop the backlog rather than spiral
}

}  // namespace

void StepFrame(Scene& scene, float frameSeconds, const FrameOptions& options) {
    // 1. Input, then the clocks.
    if (options.readInput) options.readInput();
    else Pointer::Update();
    if (options.afterInput) options.afterInput(frameSeconds);
    if (options.pointerEvents) UISystem::Update(scene);
    Time::Advance(frameSeconds);
    // 2.
    RunFixedSteps(scene, options.maxFixedSteps);
    // 3-6.
    scene.RunStartAndUpdate();
    scene.RunScheduler();
    AnimationSystem::Update(scene);
    scene.RunLateUpdate();
    // 7.
    if (options.render) options.render(scene);
    AudioDevice::Update();
    // 8.
    scene.EndFrame();
}

}  // namespace up
