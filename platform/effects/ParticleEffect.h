#pragma once
// A particle effect on its scene object: emits particles at a constant rate and in timed
// bursts over a cycle of `duration` seconds (repeated while `loop`), moves them by their start
// velocity and `gravity`, and ages them out after their lifetime. Size and colour follow the
// particle's age. The simulation runs in OnFrame on frame time, headless too (where nothing
// is drawn, platform::IsDrawn, particles only age: their lives still time the stop action and
// the generator makes the same draws, but nothing is placed or moved); the renderer
// draws the live particles as camera-facing soft dots with a bright core, all effects in one
// instanced draw, in the material's colour times the particle's colour (alpha blended).
//
// Randomness (start speed, size, lifetime, direction, position in the emitter sphere) comes
// from a generator of the effect's own, seeded from `seed`: an effect never draws from the
// level's shared generator, so what is on screen cannot change a level's layout.
//
// Cost: particles live in one buffer of `maxParticles` slots reserved when the effect is
// created; a frame's simulation is one pass over the live ones and allocates nothing.
//
// Scene-file form (component "ParticleEffect"; every field optional):
//   {"type": "ParticleEffect",
//    "playOnEnable": true, "loop": true, "duration": 1.0,      // seconds per cycle, > 0
//    "maxParticles": 100,                                      // cap, 1 ... 4096
//    "emissionRate": 10,                                       // particles per second, >= 0
//    "burstTimes": [0.0], "burstCounts": [20],                 // same length; time in cycle
//    "lifetime": [0.5, 1.0], "startSpeed": [0.2, 0.6],         // [min, max] ranges
//    "startSize": [0.05, 0.1],                                 // world units (dot diameter)
//    "shapeRadius": 0.1,                                       // emitter sphere, world units
//    "startVelocity": [0, 0.5, 0],                             // added to every particle
//    "gravity": [0, -1, 0],                                    // world units / s^2
//    "sizeOverLife": [1, 1.5, 0],                              // factors, keys evenly spaced
//    "startColour": [1, 1, 1, 1], "endColour": [1, 1, 1, 0],   // interpolated over life
//    "simulationSpace": "Local" | "World",
//    "stopAction": "None" | "Disable",
//    "material": "Spark",                                      // a "materials" asset
//    "seed": 0}                                                // 0: from the object's name
// Directions are uniform over the sphere; in local space particles move with the object, in
// world space they stay where they were emitted.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/effects/Material.h"

namespace platform {

class ComponentRegistry;

enum class ParticleSpace { Local, World };
enum class ParticleStopAction { None, Disable };

template <>
struct EnumNames<ParticleSpace> {
    static constexpr const char* values[] = {"Local", "World"};
};
template <>
struct EnumNames<ParticleStopAction> {
    static constexpr const char* values[] = {"None", "Disable"};
};

struct Particle {
    Vec3 position{0.0f};  // in the simulation space (local to the object, or world)
    Vec3 velocity{0.0f};  // same space, world units per second
    float age = 0.0f;     // seconds since emission
    float lifetime = 1.0f;
    float startSize = 0.1f;
};

class ParticleEffect : public Component {
public:
    static constexpr int kMaxParticleCap = 4096;

    bool playOnEnable = true;
    bool loop = true;
    float duration = 1.0f;          // seconds of one emission cycle, > 0
    int maxParticles = 100;         // live particles at most, 1 ... kMaxParticleCap
    float emissionRate = 10.0f;     // particles per second, >= 0
    std::vector<float> burstTimes;  // seconds into the cycle
    std::vector<float> burstCounts; // particles per burst, same length as burstTimes
    Vec2 lifetime{1.0f, 1.0f};      // seconds, [min, max], > 0
    Vec2 startSpeed{0.5f, 0.5f};    // world units per second, [min, max]
    Vec2 startSize{0.1f, 0.1f};     // world units, [min, max]
    float shapeRadius = 0.0f;       // emitter sphere radius, world units
    Vec3 startVelocity{0.0f};       // added to each particle's random velocity
    Vec3 gravity{0.0f};             // world units per second squared
    std::vector<float> sizeOverLife;  // size factors at evenly spaced ages; empty = 1
    Vec4 startColour{1.0f};
    Vec4 endColour{1.0f};
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    AssetRef<Material> material;
    int seed = 0;

    void DeclareFields(FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

    // Starts a cycle at time 0; particles still alive are kept. Does nothing while playing.
    void Play();
    // Ends emission; live particles finish their lives. The stop action runs once the last
    // one has died.
    void Stop();
    // Stops and removes every particle at once (no stop action).
    void Clear();
    // True from Play until Stop, or until a cycle ends without `loop`.
    bool IsPlaying() const { return _playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || _count > 0; }

    // The constant emission rate ("rate over time"); a change applies from the next frame.
    float EmissionRate() const { return emissionRate; }
    void SetEmissionRate(float perSecond) { emissionRate = perSecond < 0.0f ? 0.0f : perSecond; }

    // The renderer's material, shared; may be replaced at run time (null hides the effect).
    Material* GetMaterial() const { return material.Get(); }
    const AssetRef<Material>& MaterialAsset() const { return material; }
    void SetMaterial(const AssetRef<Material>& replacement) { material = replacement; }
    void SetMaterial(std::shared_ptr<Material> replacement, std::string name = "");

    // Advances the effect by `seconds` as a frame would (tests and tools; OnFrame calls it).
    void Simulate(float seconds);

    // Live particles, in no particular order.
    int ParticleCount() const { return _count; }
    const Particle& ParticleAt(int index) const { return _particles[static_cast<std::size_t>(index)]; }
    Vec3 ParticleWorldPosition(int index) const;
    // Size (world units) and colour (before the material's) of a live particle now.
    float ParticleSize(int index) const;
    Vec4 ParticleColour(int index) const;
    // Seconds into the current cycle.
    float CycleTime() const { return _time; }

private:
    // Emits `count` particles, placed and moving when `placed` (else only their lives).
    void Emit(int count, bool placed);
    void Advance(float seconds, bool drawn);
    float Draw01();  // own generator, [0, 1)
    float DrawRange(const Vec2& range);

    std::vector<Particle> _particles;  // maxParticles slots; [0, _count) are live
    int _count = 0;
    bool _playing = false;
    bool _stopActionPending = false;
    float _time = 0.0f;          // seconds into the cycle
    float _emitCarry = 0.0f;     // fractional particles owed by the rate
    std::uint64_t _rngState = 0;
    bool _seeded = false;
};

// Registers the "ParticleEffect" component (with its burst-list check).
void RegisterParticles(ComponentRegistry& registry);

}  // namespace platform
