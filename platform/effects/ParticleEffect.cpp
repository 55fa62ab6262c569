/*
 * Runs a particle emitter as one step, Advance, which first ages and moves the live particles,
 * then emits new ones over the elapsed part of the cycle, and last runs the stop action if it is
 * due. OnFrame feeds it frame time and Simulate any time the caller gives. The live particles fill
 * the front of one buffer, so both emission and removal work at the end of that run. Play, Stop
 * and Clear only change the state that the next Advance reads. The size, colour and world position
 * of a particle are worked out on request from its age and the object's pose.
 */
#include "platform/effects/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScreenOutput.h"
#include "platform/core/Transform.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// A cycle shorter than this (seconds) is treated as this long, so a frame walks few cycles.
constexpr float kMinDuration = 1e-3f;
// Cycles one Simulate call may walk through; a longer call drops the rest of its emission.
constexpr int kMaxCyclesPerCall = 64;

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

// The lifetime, startSpeed and startSize pairs carry no Range here; the value check in
// RegisterParticles tests them, since it must also compare min with max.
void ParticleEffect::DeclareFields(FieldVisitor& v) {
    v("playOnEnable", playOnEnable);
    v("loop", loop);
    v("duration", duration, Range{0.001, 600});
    v("maxParticles", maxParticles, Range{1, kMaxParticleCap});
    v("emissionRate", emissionRate, Range{0, 10000});
    v("burstTimes", burstTimes);
    v("burstCounts", burstCounts);
    v("lifetime", lifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("shapeRadius", shapeRadius, Range{0, 100});
    v("startVelocity", startVelocity);
    v("gravity", gravity);
    v("sizeOverLife", sizeOverLife);
    v("startColour", startColour);
    v("endColour", endColour);
    v("simulationSpace", simulationSpace);
    v("stopAction", stopAction);
    v("material", material);
    v("seed", seed);
}

void ParticleEffect::OnCreate() {
    _particles.resize(static_cast<std::size_t>(std::clamp(maxParticles, 1, kMaxParticleCap)));
}

void ParticleEffect::OnEnable() {
    if (!playOnEnable) return;
    // An effect taken from a pool starts afresh each time its object is switched on.
    Clear();
    // Play returns at once while a cycle is running, so it restarts the cycle here only because
    // Clear has just reset _playing.
    Play();
}

void ParticleEffect::OnFrame() {
    Advance(Time().FrameDeltaTime(), IsDrawn(GetScene()));
}

// Passes true for drawn, so particles are placed and moved even where OnFrame would only age them.
void ParticleEffect::Simulate(float seconds) { Advance(seconds, true); }

void ParticleEffect::Play() {
    if (_playing) return;
    _playing = true;
    _stopActionPending = false;
    _time = 0.0f;
    _emitCarry = 0.0f;
}

void ParticleEffect::Stop() {
    if (!_playing) return;
    _playing = false;
    // The action itself waits for Advance to find no live particle; a Play before then cancels it.
    _stopActionPending = true;
}

void ParticleEffect::Clear() {
    _playing = false;
    _stopActionPending = false;
    _count = 0;
    _time = 0.0f;
    _emitCarry = 0.0f;
}

void ParticleEffect::SetMaterial(std::shared_ptr<Material> replacement, std::string name) {
    material.Assign(std::move(name), std::move(replacement));
}

float ParticleEffect::Draw01() {
    // Seeding waits for the first draw and happens once: Clear and Play carry the sequence on, and
    // a later change of `seed` has no effect.
    if (!_seeded) {
        _seeded = true;
        _rngState = seed != 0 ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed))
                              : std::hash<std::string>{}(Object().Name());
    }
    // The shift leaves 24 bits, which a float holds exactly; times 2^-24 the largest result is
    // just below 1, so 1 itself never comes out.
    return static_cast<float>(SplitMix64(_rngState) >> 40) * (1.0f / 16777216.0f);
}

float ParticleEffect::DrawRange(const Vec2& range) {
    return range.x + (range.y - range.x) * Draw01();
}

void ParticleEffect::Emit(int count, bool placed) {
    const auto cap = static_cast<std::size_t>(std::clamp(maxParticles, 1, kMaxParticleCap));
    // Follows a maxParticles changed at run time. A smaller cap drops the live particles beyond
    // it, and this is the one place after OnCreate where the buffer is resized.
    if (_particles.size() != cap) {
        _particles.resize(cap);
        _count = std::min(_count, static_cast<int>(cap));
    }
    if (!placed) {
        // Only the lives matter off screen (they time the stop action); the other six draws
        // are still made, so the generator stays where a drawn run would have it.
        for (int i = 0; i < count && _count < static_cast<int>(cap); ++i) {
            Particle& p = _particles[static_cast<std::size_t>(_count++)];
            p.age = 0.0f;
            p.lifetime = std::max(1e-3f, DrawRange(lifetime));
            DrawRange(startSpeed);
            p.startSize = std::max(0.0f, DrawRange(startSize));
            for (int k = 0; k < 5; ++k) Draw01();
        }
        return;
    }
    const Transform& t = GetTransform();
    const bool world = simulationSpace == ParticleSpace::World;
    // In local space the pose is left out here, because ParticleWorldPosition applies the object's
    // current one when asked; applying it here too would count it twice.
    const Vec3 origin = world ? t.Position() : Vec3(0.0f);
    const Quat rotation = world ? t.Rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count && _count < static_cast<int>(cap); ++i) {
        Particle& p = _particles[static_cast<std::size_t>(_count++)];
        // Eight draws per particle, always in this order, so an effect replays identically.
        p.age = 0.0f;
        p.lifetime = std::max(1e-3f, DrawRange(lifetime));
        const float speed = DrawRange(startSpeed);
        p.startSize = std::max(0.0f, DrawRange(startSize));
        // A uniform height with a uniform angle around the axis gives directions spread evenly
        // over the sphere; two uniform angles would crowd them at the poles.
        const float dz = 2.0f * Draw01() - 1.0f;
        const float dphi = kTwoPi * Draw01();
        const float dr = std::sqrt(std::max(0.0f, 1.0f - dz * dz));
        const Vec3 direction(dr * std::cos(dphi), dz, dr * std::sin(dphi));
        const float oz = 2.0f * Draw01() - 1.0f;
        const float ophi = kTwoPi * Draw01();
        const float orr = std::sqrt(std::max(0.0f, 1.0f - oz * oz));
        // The cube root spreads positions evenly through the volume: a draw of 0.125 gives half
        // the radius, and the inner half-radius ball holds an eighth of the volume.
        const float radius = shapeRadius * std::cbrt(Draw01());
        const Vec3 offset = Vec3(orr * std::cos(ophi), oz, orr * std::sin(ophi)) * radius;
        p.position = origin + rotation * offset;
        p.velocity = rotation * (direction * speed + startVelocity);
    }
}

void ParticleEffect::Advance(float seconds, bool drawn) {
    if (seconds < 0.0f) seconds = 0.0f;
    // Age and move the live particles; the dead are replaced by the last live one. Off
    // screen they only age.
    const Vec3 g = !drawn || simulationSpace == ParticleSpace::World
                       ? gravity
                       : glm::inverse(GetTransform().Rotation()) * gravity;
    for (int i = 0; i < _count;) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The index stays put, because the particle moved into this slot has not been aged yet
            // in this pass.
            p = _particles[static_cast<std::size_t>(--_count)];
            continue;
        }
        if (drawn) {
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, gravity -1 over 0.1 s gives velocity -0.1 and a move of -0.01.
            p.velocity += g * seconds;
            p.position += p.velocity * seconds;
        }
        ++i;
    }

    // Emission over [time, time + seconds) of the cycle, wrapping into the next cycle when
    // looping; a burst fires when its time falls inside the interval.
    const float cycle = std::max(duration, kMinDuration);
    float remaining = seconds;
    for (int walked = 0; _playing && remaining > 0.0f && walked < kMaxCyclesPerCall; ++walked) {
        const float left = cycle - _time;
        const bool wraps = remaining >= left;
        const float end = wraps ? cycle : _time + remaining;
        const std::size_t bursts = std::min(burstTimes.size(), burstCounts.size());
        for (std::size_t b = 0; b < bursts; ++b) {
            // The end is excluded so that a burst on the border of two steps fires once, in the
            // later one. A burst time at or past the cycle length never fires.
            if (burstTimes[b] >= _time && burstTimes[b] < end)
                Emit(static_cast<int>(std::max(0.0f, burstCounts[b])), drawn);
        }
        _emitCarry += std::max(0.0f, emissionRate) * (end - _time);
        const float whole = std::floor(_emitCarry);
        // The fraction is kept for later steps, so low rates still emit: rate 10 over 0.25 s owes
        // 2.5, emits 2 and carries 0.5.
        _emitCarry -= whole;
        Emit(static_cast<int>(whole), drawn);
        if (!wraps) {
            _time = end;
            break;
        }
        remaining -= left;
        if (loop) {
            _time = 0.0f;
        } else {
            _time = cycle;
            _playing = false;
            _stopActionPending = true;
        }
    }

    // Comes after emission, so particles born in this call hold the action back. An effect stopped
    // with none alive is switched off at its next Advance.
    if (_stopActionPending && !_playing && _count == 0) {
        _stopActionPending = false;
        if (stopAction == ParticleStopAction::Disable) Object().SetActive(false);
    }
}

Vec3 ParticleEffect::ParticleWorldPosition(int index) const {
    const Vec3& p = ParticleAt(index).position;
    if (simulationSpace == ParticleSpace::World) return p;
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * p;
}

float ParticleEffect::ParticleSize(int index) const {
    const Particle& p = ParticleAt(index);
    float factor = 1.0f;
    if (!sizeOverLife.empty()) {
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // With keys [1, 1.5, 0] and life 0.75, `at` is 1.5, halfway between keys 1 and 2, so the
        // factor is 0.75. At life 1 `lo` is the last key, and `hi` is capped to it.
        const float at = life * static_cast<float>(sizeOverLife.size() - 1);
        const auto lo = static_cast<std::size_t>(at);
        const std::size_t hi = std::min(lo + 1, sizeOverLife.size() - 1);
        factor = sizeOverLife[lo] + (sizeOverLife[hi] - sizeOverLife[lo]) * (at - static_cast<float>(lo));
    }
    return p.startSize * std::max(0.0f, factor);
}

Vec4 ParticleEffect::ParticleColour(int index) const {
    const Particle& p = ParticleAt(index);
    const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColour + (endColour - startColour) * life;
}

void RegisterParticles(ComponentRegistry& registry) {
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.AddValueCheck("ParticleEffect", [](const Component& values, auto& problems) {
        const auto& e = static_cast<const ParticleEffect&>(values);
        // Advance pairs the two lists only up to the shorter one, so extra entries would otherwise
        // be ignored without a word.
        if (e.burstTimes.size() != e.burstCounts.size())
            problems.push_back({"burstCounts", std::to_string(e.burstCounts.size()) + " counts",
                                std::to_string(e.burstTimes.size()) +
                                    " counts, one per entry of burstTimes"});
        auto badRange = [&](const char* field, const Vec2& r, float least) {
            if (r.x < least || r.y < r.x)
                problems.push_back({field,
                                    "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + "]",
                                    "[min, max] with " + std::to_string(least) + " <= min <= max"});
        };
        badRange("lifetime", e.lifetime, 0.001f);
        badRange("startSpeed", e.startSpeed, 0.0f);
        badRange("startSize", e.startSize, 0.0f);
    });
}

}  // namespace platform
