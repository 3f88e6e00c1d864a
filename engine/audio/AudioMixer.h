#pragma once
// Renders every playing voice into one stereo buffer. Two threads meet here:
//   the main thread opens channels (one per audio source), sets their mix and requests playback;
//   the device thread (or, headless, the main thread itself) calls render().
// Requests travel through a fixed single-producer single-consumer ring; a channel's mix (gains,
// pitch, mute, loop) is published in atomics, so a mute reaches voices already playing at the next
// block and can never be lost to a full ring. render() takes no lock and allocates nothing.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;

/// A channel of the mixer: one per audio source. The all-zero channel is none.
struct AudioChannel {
  uint32_t index = 0;
  uint32_t generation = 0;
  [[nodiscard]] bool isNull() const { return generation == 0; }
};

/// How a channel sounds; values are clamped to their ranges when set.
struct ChannelMix {
  float volume = 1;  // 0..1
  float pan = 0;     // -1 (left) .. 1 (right)
  float pitch = 1;   // playback rate; 0 holds the voice in place
  bool mute = false;
  bool loop = false;  // for the channel's own clip; one-shots never loop
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 64;
  static constexpr uint32_t kMaxChannels = 256;
  static constexpr size_t kQueueCapacity = 1024;  // a power of two
  static constexpr int kRampFrames = 64;          // gain changes glide over this many frames: no clicks

  explicit AudioMixer(int sampleRate = 48000);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  [[nodiscard]] int sampleRate() const { return sampleRate_; }

  // ---- main thread -----------------------------------------------------------------------------
  /// A fresh channel, or a null one when all are in use.
  AudioChannel openChannel();
  /// Silences the channel's voices at the next block and frees it for reuse.
  void closeChannel(AudioChannel ch);
  void setMix(AudioChannel ch, const ChannelMix& mix);
  /// Plays `clip` once at `volumeScale` beside whatever the channel already plays. The mixer keeps
  /// the clip alive from here on. Returns false when the request could not be queued.
  bool playOnce(AudioChannel ch, const std::shared_ptr<const AudioClip>& clip, float volumeScale, int priority);
  /// Starts (or restarts) the channel's own clip, `startSeconds` into it (wrapped round the clip
  /// when the channel loops; a clip that does not loop and starts past its end plays nothing).
  /// Own-clip requests are state, not queued: only the latest one counts, and none is ever refused.
  void play(AudioChannel ch, const std::shared_ptr<const AudioClip>& clip, int priority, double startSeconds = 0);
  /// Stops the channel's own clip; one-shots play on.
  void stop(AudioChannel ch);
  /// Stops the own clip and every one-shot of the channel.
  void stopAll(AudioChannel ch);
  /// Whether the channel's own clip plays: the last request until the mixer has taken it, then
  /// what the mixer reports (a clip that is not looping stops by itself at its end).
  [[nodiscard]] bool isPlaying(AudioChannel ch) const;

  /// One-shots refused because the ring was full (nothing rendered for a long time).
  [[nodiscard]] uint64_t droppedRequests() const { return dropped_; }

  // ---- render thread ---------------------------------------------------------------------------
  /// Mixes `frames` stereo frames (interleaved left, right) into `out`, overwriting it.
  void render(float* out, size_t frames) noexcept;
  /// Moves everything on by `frames` as render() would (requests taken, voices started, moved and
  /// ended at the same frames) without computing a sample: for a device that nobody listens to.
  void advance(size_t frames) noexcept;

  // ---- any thread ------------------------------------------------------------------------------
  [[nodiscard]] int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
  /// Voices taken over by a request of higher priority (or equal, newest wins) when all were busy.
  [[nodiscard]] uint64_t stolenVoices() const { return stolen_.load(std::memory_order_relaxed); }
  [[nodiscard]] uint64_t renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }

 private:
  struct Command {  // a one-shot
    uint32_t channel = 0;
    uint32_t generation = 0;
    uint32_t cut = 0;  // the channel's cut count when asked: a later stopAll ends it too
    const AudioClip* clip = nullptr;
    float scale = 1;
    int priority = 128;
  };
  struct Channel {
    std::atomic<uint32_t> generation{0};  // 0 while closed
    std::atomic<float> gainLeft{1}, gainRight{1}, pitch{1};
    std::atomic<bool> mute{false}, loop{false};
    std::atomic<uint32_t> cut{0};         // bumped by stopAll: voices started before it end
    std::atomic<uint64_t> ownRequest{0};  // seq << 1 | play, written by the main thread
    std::atomic<const AudioClip*> ownClip{nullptr};
    std::atomic<int> ownPriority{128};
    std::atomic<double> ownStart{0};  // seconds into the clip
    std::atomic<uint64_t> ownAck{0};  // seq << 1 | playing, written by the render thread
  };
  struct Voice {
    const AudioClip* clip = nullptr;
    uint32_t channel = 0, generation = 0, cut = 0;
    uint64_t seq = 0;  // own voice: the request that started it
    double pos = 0;
    float scale = 1, gainLeft = 0, gainRight = 0;
    int priority = 128;
    uint64_t order = 0;
    bool active = false, own = false, fresh = true;
  };
  struct MainSide {  // per channel, main thread only
    uint64_t seq = 0;
    bool wanted = false;
  };

  bool push(const Command& c);
  void retain(const std::shared_ptr<const AudioClip>& clip);
  [[nodiscard]] bool valid(AudioChannel ch) const;
  void drain() noexcept;
  void applyOwnRequests() noexcept;
  Voice* allocate(int priority) noexcept;
  void start(Voice& v, const Command& c, bool own) noexcept;
  void endVoice(Voice& v) noexcept;
  /// With `out` null the voice only moves on in time.
  void mixVoice(Voice& v, float* out, size_t frames) noexcept;
  template <int Channels>
  void mixFrames(Voice& v, float* out, size_t frames, float targetLeft, float targetRight, double rate,
                 bool loop) noexcept;

  const int sampleRate_;
  std::array<Channel, kMaxChannels> channels_;
  std::array<Voice, kMaxVoices> voices_;
  std::array<Command, kQueueCapacity> ring_;
  alignas(64) std::atomic<size_t> head_{0};  // next slot the main thread writes
  alignas(64) std::atomic<size_t> tail_{0};  // next slot the render thread reads
  std::atomic<int> activeVoices_{0};
  std::atomic<uint32_t> channelsUsed_{0};  // one past the highest channel index ever opened
  std::atomic<uint64_t> stolen_{0}, rendered_{0};
  // Render thread.
  uint64_t order_ = 0;
  std::array<uint64_t, kMaxChannels> appliedOwn_{};
  std::array<int, kMaxChannels> ownVoice_{};  // index into voices_, -1 for none

  // Main thread.
  std::array<MainSide, kMaxChannels> main_;
  std::array<uint32_t, kMaxChannels> generations_{};
  std::vector<uint32_t> free_;
  std::vector<std::shared_ptr<const AudioClip>> retained_;
  uint64_t dropped_ = 0;
};

}  // namespace engine
