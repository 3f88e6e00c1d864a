#pragma once
// A particle effect: plays for `duration` seconds of scaled time (or loops), emitting particles at
// `emissionRate` per second plus an initial `burst`, each living `lifetime` seconds, moving at
// `speed` within `spread` degrees of its transform's up direction, pulled by `gravity`. The
// particles are simulated here (deterministically, from `seed`) and drawn by the desktop renderer.
// Storage is reserved for `maxParticles` when playback starts: ticks do not allocate.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleEffect : public Renderer {
 public:
  float duration = 1;
  bool loop = false;
  bool playOnEnable = true;
  float emissionRate = 20;
  int burst = 0;
  float lifetime = 0.5f;
  float speed = 2;
  float spread = 360;
  float gravity = 0;
  float startSize = 0.1f;
  float endSize = 0;
  Color startColor = Color::white();
  Color endColor = Color::clear();
  int maxParticles = 200;
  uint32_t seed = 1;
  std::shared_ptr<Sprite> sprite;  // none: a square of startSize

  struct Particle {
    Vector3 position;  // world
    Vector3 velocity;
    float age = 0;
    float lifetime = 0;
  };

  /// Starts (or restarts) playback from time 0.
  void play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void stop(bool clear = false);
  /// Emitting: from play() until `duration` has passed (never ends while `loop`).
  [[nodiscard]] bool isPlaying() const { return playing_; }
  /// Emitting, or particles still alive.
  [[nodiscard]] bool isAlive() const { return playing_ || !particles_.empty(); }
  /// Seconds of scaled time since play(), within the current loop.
  [[nodiscard]] float time() const { return time_; }
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  /// Size and colour of a particle at its age, for drawing.
  [[nodiscard]] float sizeOf(const Particle& p) const;
  [[nodiscard]] Color colorOf(const Particle& p) const;

  static void describe(meta::TypeBuilder<ParticleEffect>& t);

 protected:
  void onEnable() override;
  void onTick() override;

 private:
  void emit();
  float random01();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  uint32_t rng_ = 1;
};

}  // namespace engine
