/*
 * Emits particles over a single or repeating cycle and moves them on the CPU. Update feeds the
 * frame time to Simulate, which first emits what the elapsed time calls for, through Emit and
 * EmitOne, then moves the live particles and removes the expired ones. Play resets the cycle state
 * and sorts the bursts, an order Simulate depends on. Emission and motion are separate, so live
 * particles carry on after emission stops.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderList.h"

namespace up {

void ParticleBurst::Reflect(Reflector<ParticleBurst>& r) {
    r.Field("time", &ParticleBurst::time);
    r.Field("count", &ParticleBurst::count);
}

ParticleSystem::ParticleSystem() { RenderList<ParticleSystem>::Add(this, renderListSlot_); }
ParticleSystem::~ParticleSystem() { RenderList<ParticleSystem>::Remove(renderListSlot_); }

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.Field("duration", &ParticleSystem::duration);
    r.Field("looping", &ParticleSystem::looping);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake);
    r.Field("startLifetime", &ParticleSystem::startLifetime);
    r.Field("startSpeed", &ParticleSystem::startSpeed);
    r.Field("startSize", &ParticleSystem::startSize);
    r.Field("startRotation", &ParticleSystem::startRotation);
    r.Field("angularVelocity", &ParticleSystem::angularVelocity);
    r.Field("startColor", &ParticleSystem::startColor);
    r.Field("startColorMax", &ParticleSystem::startColorMax);
    r.Field("palette", &ParticleSystem::palette);
    r.Field("gravityModifier", &ParticleSystem::gravityModifier);
    r.Field("drag", &ParticleSystem::drag);
    r.Field("simulationSpace", &ParticleSystem::simulationSpace);
    r.Field("maxParticles", &ParticleSystem::maxParticles);
    r.Field("rateOverTime", &ParticleSystem::rateOverTime);
    r.Field("bursts", &ParticleSystem::bursts);
    r.Field("shape", &ParticleSystem::shape);
    r.Field("shapeRadius", &ParticleSystem::shapeRadius);
    r.Field("shapeAngle", &ParticleSystem::shapeAngle);
    r.Field("boxSize", &ParticleSystem::boxSize);
    r.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    r.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    r.Field("fadeOut", &ParticleSystem::fadeOut);
    r.Field("renderMode", &ParticleSystem::renderMode);
    r.Field("velocityScale", &ParticleSystem::velocityScale);
    r.Field("material", &ParticleSystem::material);
    r.Method("Play", &ParticleSystem::Play);
    r.Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::deltaTime); }

void ParticleSystem::Play() {
    // Simulate walks the bursts with a single index and stops at the first one not yet due, so
    // they must be in time order. Particles already alive are kept on a restart.
    std::stable_sort(bursts.begin(), bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

namespace {
// Uniform over the sphere, because slices of equal height in z have equal surface area. For z =
// 0.6 the circle radius is 0.8; the max keeps rounding from putting a negative number under the
// root.
Vector3 RandomDirection() {
    float z = Random::Range(-1.0f, 1.0f);
    float a = Random::Range(0.0f, 2 * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

void ParticleSystem::EmitOne() {
    Particle p;
    Vector3 dir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Sphere:
            dir = RandomDirection();
            p.position = dir * Random::Range(0.0f, shapeRadius);
            break;
        case ParticleShape::Hemisphere:
            dir = RandomDirection();
            dir.y = std::fabs(dir.y);
            p.position = dir * Random::Range(0.0f, shapeRadius);
            break;
        case ParticleShape::Cone: {
            float a = Random::Range(0.0f, 2 * Mathf::PI);
            // The square root spreads points evenly over the disc; without it they would crowd the
            // centre. A draw of 0.25 gives half the radius, which encloses a quarter of the area.
            float rr = std::sqrt(Random::value()) * shapeRadius;
            float tilt = glm::radians(Random::Range(0.0f, std::clamp(shapeAngle, 0.0f, 90.0f)));
            p.position = Vector3(std::cos(a) * rr, std::sin(a) * rr, 0);
            // Shares the position's angle, so particles fan outward from the axis.
            dir = Vector3(std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt), std::cos(tilt));
            break;
        }
        case ParticleShape::Box:
            p.position = Vector3(Random::Range(-0.5f, 0.5f) * boxSize.x, Random::Range(-0.5f, 0.5f) * boxSize.y,
                                 Random::Range(-0.5f, 0.5f) * boxSize.z);
            break;
        case ParticleShape::Point: dir = RandomDirection(); break;
    }
    p.velocity = dir * Random::Range(startSpeed.x, startSpeed.y);
    // Keeps the lifetime above zero, so that age / lifetime can be computed.
    p.lifetime = std::max(1e-3f, Random::Range(startLifetime.x, startLifetime.y));
    p.size = Random::Range(startSize.x, startSize.y);
    p.rotation = Random::Range(startRotation.x, startRotation.y);
    p.angularVelocity = Random::Range(angularVelocity.x, angularVelocity.y);
    if (!palette.empty())
        p.color = palette[size_t(Random::Range(0, int(palette.size())))];
    else
        p.color = Mathf::Lerp(startColor, startColorMax, Random::value());
    // Converted once, at emission, so later moves of the object leave the particle alone. w = 1
    // applies the translation to the position; w = 0 leaves it out of the velocity, though the
    // object's rotation and scale still count.
    if (simulationSpace == ParticleSpace::World) {
        const Matrix4& m = transform().localToWorldMatrix();
        p.position = Vector3(m * Vector4(p.position, 1));
        p.velocity = Vector3(m * Vector4(p.velocity, 0));
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    if (playing_) {
        float cycle = std::max(1e-3f, duration);
        float t = time_ + dt;
        // Bursts and steady emission of this cycle, then of any cycles the step crosses.
        while (true) {
            // With duration 1, time_ 0.9 and a step of 0.3, the first pass covers 0.9 to 1 and,
            // when looping, the second covers 0 to 0.2. Bursts timed after the cycle's end do not
            // fire.
            float end = std::min(t, cycle);
            while (nextBurst_ < int(bursts.size()) && bursts[size_t(nextBurst_)].time <= end)
                Emit(bursts[size_t(nextBurst_++)].count);
            // At 10 per second and steps of 0.016 s the carry grows by 0.16, so the seventh step
            // reaches 1.12, emits one and keeps 0.12.
            emitCarry_ += rateOverTime * (end - time_);
            int n = int(emitCarry_ + 1e-4f);  // rounding of accumulated steps must not drop a particle
            if (n > 0) {
                Emit(n);
                // Subtracts the full n even if Emit hit maxParticles, so dropped particles are not
                // made up later.
                emitCarry_ -= float(n);
            }
            if (t < cycle) {
                time_ = t;
                break;
            }
            if (!looping) {
                playing_ = false;
                time_ = cycle;
                break;
            }
            t -= cycle;
            time_ = 0;
            nextBurst_ = 0;
        }
    }
    const float g = 9.81f * gravityModifier;
    // Clamped so that a long step stops a particle and does not reverse it: with drag 2, a dt of
    // 0.1 keeps 0.8 of the speed and a dt of 0.6 keeps none.
    const float keep = std::max(0.0f, 1 - drag * dt);
    // Velocity changes before position. Particles emitted in this step also age and move by the
    // full dt.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

}  // namespace up
