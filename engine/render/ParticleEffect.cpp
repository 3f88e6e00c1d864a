/*
 * Simulates one effect's particles. play() resets the playback state and emits the burst; onTick()
 * then ages and moves the live particles, drops the expired ones and emits new ones for the time
 * that passed. Particles hold world positions, so moving the transform affects only those emitted
 * later. When the duration ends, only emission halts: onTick() keeps moving what is left.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/codec/Describe.h"
#include "engine/core/Transform.h"
#include "engine/meta/Meta.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleEffect::play() {
  // A private generator: effects must not shift the game's shared random sequence.
  rng_ = seed ? seed : 1;
  particles_.clear();
  particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
  playing_ = true;
  time_ = 0;
  emitCarry_ = 0;
  for (int i = 0; i < burst; ++i) emit();
}

void ParticleEffect::stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

float ParticleEffect::random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and never rounds up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::emit() {
  // At the limit the new particle is dropped, not postponed, which keeps the vector within the
  // storage play() reserved for that limit.
  if (particles_.size() >= static_cast<size_t>(std::max(0, maxParticles))) return;
  const Transform& t = transform();
  // 90 degrees is the local up axis: a spread of 60 gives angles from 60 up to 120.
  float angle = (90 + (random01() - 0.5f) * spread) * 3.14159265358979f / 180.0f;
  Vector3 dir = t.rotation().rotate({std::cos(angle), std::sin(angle), 0});
  particles_.push_back({t.position(), dir * speed, 0, lifetime});
}

float ParticleEffect::sizeOf(const Particle& p) const {
  // k goes from 0 at birth to 1 at the end of life; a zero lifetime counts as finished, which
  // avoids 0 / 0.
  float k = p.lifetime > 0 ? p.age / p.lifetime : 1;
  return startSize + (endSize - startSize) * k;
}

Color ParticleEffect::colorOf(const Particle& p) const {
  float k = p.lifetime > 0 ? p.age / p.lifetime : 1;
  auto mix = [k](float a, float b) { return a + (b - a) * k; };
  return {mix(startColor.r, endColor.r), mix(startColor.g, endColor.g), mix(startColor.b, endColor.b),
          mix(startColor.a, endColor.a)};
}

void ParticleEffect::onEnable() {
  // The base call enters this effect in Renderables; without it the effect would not be listed for
  // drawing.
  Renderer::onEnable();
  if (playOnEnable) play();
}

void ParticleEffect::onTick() {
  float dt = Time::deltaTime();
  if (dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so gravity already counts in this step's movement.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  time_ += dt;
  // With duration 1, time_ at 0.9 and dt 0.3, time_ reaches 1.2, so dt is cut to 0.1 and playback
  // ends.
  if (!loop && time_ >= duration) {
    // Emit only what falls inside the duration.
    dt -= time_ - duration;
    time_ = duration;
    playing_ = false;
  } else if (loop && duration > 0 && time_ >= duration) {
    // fmod, not one subtraction, because a long step may span several loops.
    time_ = std::fmod(time_, duration);
  }
  // Fractions carry over: 20 per second at dt 0.02 adds 0.4 a tick, so the first particle comes on
  // the third tick.
  emitCarry_ += emissionRate * std::max(0.0f, dt);
  while (emitCarry_ >= 1) {
    emitCarry_ -= 1;
    emit();
  }
}

void ParticleEffect::describe(meta::TypeBuilder<ParticleEffect>& t) {
  t.base<Renderer>()
      .field("duration", &ParticleEffect::duration)
      .field("loop", &ParticleEffect::loop)
      .field("playOnEnable", &ParticleEffect::playOnEnable)
      .field("emissionRate", &ParticleEffect::emissionRate)
      .field("burst", &ParticleEffect::burst)
      .field("lifetime", &ParticleEffect::lifetime)
      .field("speed", &ParticleEffect::speed)
      .field("spread", &ParticleEffect::spread)
      .field("gravity", &ParticleEffect::gravity)
      .field("startSize", &ParticleEffect::startSize)
      .field("endSize", &ParticleEffect::endSize)
      .field("startColor", &ParticleEffect::startColor)
      .field("endColor", &ParticleEffect::endColor)
      .field("maxParticles", &ParticleEffect::maxParticles)
      .field("seed", &ParticleEffect::seed)
      .field("sprite", &ParticleEffect::sprite);
}

}  // namespace engine
