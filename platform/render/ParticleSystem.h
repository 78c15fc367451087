// CPU particles: bursts, sparkles, confetti, speed lines. Simulated in Update
// with the game's scaled frame time, so they freeze while time stands still.
// Per-particle variety draws from Random (the game's one generator), which
// keeps runs reproducible because the simulation runs in every mode, with or
// without a window. Systems sharing a material draw in one call.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Gradient.h"
#include "platform/render/Material.h"

namespace up {

UPSHIFT_ENUM(ParticleShape, Sphere, Hemisphere, Cone, Box, Point)
UPSHIFT_ENUM(ParticleSpace, Local, World)
// Billboard: square facing the camera. Stretched: drawn along the velocity
// (speed lines). Flat: lies in the object's xz plane.
UPSHIFT_ENUM(ParticleRenderMode, Billboard, Stretched, Flat)

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;  // particles emitted at once
    static void Reflect(Reflector<ParticleBurst>& r);
};

struct Particle {
    Vector3 position{0};  // in the simulation space
    Vector3 velocity{0};  // units per second
    Color color = Color::White();
    float size = 1;
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
    float age = 0;              // seconds
    float lifetime = 1;         // seconds
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Timing
    float duration = 1;            // 1, seconds of one emission cycle
    bool looping = true;           // true, cycles repeat
    bool playOnAwake = true;       // true, starts playing when created
    // Start values: uniform in [x, y].
    Vector2 startLifetime{1, 1};   // seconds
    Vector2 startSpeed{2, 2};      // units per second along the shape's direction
    Vector2 startSize{0.2f, 0.2f};  // world units
    Vector2 startRotation{0, 0};    // degrees
    Vector2 angularVelocity{0, 0};  // degrees per second
    Color startColor = Color::White();     // colours lerp at random between these two
    Color startColorMax = Color::White();
    std::vector<Color> palette;             // when set, each particle takes one of these instead
    // Motion
    float gravityModifier = 0;     // 0, multiples of 9.81 units/s^2 downward
    float drag = 0;                // 0, fraction of speed lost per second
    ParticleSpace simulationSpace = ParticleSpace::Local;  // Local particles move with the object
    int maxParticles = 200;        // 200, further emissions are dropped
    // Emission
    float rateOverTime = 10;       // 10, particles per second while playing
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;      // 0.1, sphere / cone base radius
    float shapeAngle = 25;         // 25, cone half angle in degrees (0 = straight along +z)
    Vector3 boxSize{1, 1, 1};      // box emitter size
    // Over lifetime (t = age / lifetime); empty curve = 1, default gradient = white.
    AnimationCurve sizeOverLifetime;
    Gradient colorOverLifetime;
    bool fadeOut = true;           // true, alpha falls to 0 over the last 30 % of life
    // Drawing
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float velocityScale = 0.05f;   // 0.05, Stretched: extra length per unit of speed
    std::shared_ptr<Material> material;  // null = soft additive dots

    void Play();
    void Stop(bool clear = false);  // stops emitting; particles alive finish unless `clear`
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances by `dt` seconds (Update does this with Time::deltaTime).
    void Simulate(float dt);

    void Awake() override;
    void Update() override;

    static void Reflect(Reflector<ParticleSystem>& r);

    int renderListSlot_ = -1;  // RenderList bookkeeping

private:
    void EmitOne();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;         // seconds into the current cycle
    float emitCarry_ = 0;    // fractional particles owed by rateOverTime
    int nextBurst_ = 0;
};

}  // namespace up
