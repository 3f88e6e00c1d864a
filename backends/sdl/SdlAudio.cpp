#include "backends/sdl/SdlAudio.h"

#include <cstring>

#include "engine/audio/AudioMixer.h"

namespace backends::sdl {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int sampleRate, std::string& error, int bufferFrames) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return nullptr;
  }
  d->ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &SdlAudioDevice::callback;
  want.userdata = d.get();
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts to the card's own format, so the mixer always sees its own rate.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (d->device_ == 0) {
    error = std::string("no audio device: ") + SDL_GetError();
    return nullptr;  // the destructor gives the subsystem back
  }
  d->sampleRate_ = sampleRate;
  d->bufferFrames_ = got.samples ? got.samples : bufferFrames;
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::start(std::shared_ptr<engine::AudioMixer> mixer) {
  SDL_LockAudioDevice(device_);
  mixer_ = std::move(mixer);
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::stop() {
  SDL_PauseAudioDevice(device_, 1);
  SDL_LockAudioDevice(device_);  // once held, no callback is running, and a paused device starts none
  mixer_.reset();
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::setPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::callback(void* self, Uint8* stream, int len) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  const size_t frames = static_cast<size_t>(len) / (2 * sizeof(float));
  if (d->mixer_)
    d->mixer_->render(reinterpret_cast<float*>(stream), frames);
  else
    std::memset(stream, 0, static_cast<size_t>(len));
  d->callbacks_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace backends::sdl
