/*
 * Feeds the page's sound output by pull: start() publishes the device in `active`, and the page
 * then calls the exported C functions, which forward to that device's render() and skip(). One
 * device feeds the page at a time, the latest one started. frame() renders nothing itself, it just
 * prompts the page to top up.
 */
#include "web/WebAudio.h"

#include <emscripten.h>

#include "engine/audio/AudioMixer.h"

namespace {
// no reset: the page's one output
web::WebAudioDevice* active = nullptr;  // the device the page's output is fed from
}  // namespace

// The page's side is Module.tamble.audio (web/page.js).
EM_JS(int, tamble_js_audio_open, (int rate), { return Module.tamble.audio.open(rate) ? 1 : 0; });
EM_JS(void, tamble_js_audio_run, (int on), { Module.tamble.audio.run(!!on); });
EM_JS(void, tamble_js_audio_top_up, (), { Module.tamble.audio.topUp(); });
EM_JS(double, tamble_js_audio_latency, (), { return Module.tamble.audio.outputLatency(); });

extern "C" {
EMSCRIPTEN_KEEPALIVE const float* tamble_audio_render(int frames) { return active ? active->render(frames) : nullptr; }
EMSCRIPTEN_KEEPALIVE void tamble_audio_skip(int frames) {
  if (active) active->skip(frames);
}
}

namespace web {

std::unique_ptr<WebAudioDevice> WebAudioDevice::open(int sampleRate, std::string& error) {
  if (!tamble_js_audio_open(sampleRate)) {
    error = "no AudioWorklet on this page";
    return nullptr;
  }
  // The constructor is private, so std::make_unique can't reach it.
  return std::unique_ptr<WebAudioDevice>(new WebAudioDevice);
}

WebAudioDevice::~WebAudioDevice() { stop(); }

void WebAudioDevice::start(std::shared_ptr<engine::AudioMixer> mixer) {
  mixer_ = std::move(mixer);
  // Set before the page is told to run, so a render call made straight away finds the mixer.
  active = this;
  tamble_js_audio_run(1);
}

void WebAudioDevice::stop() {
  // A device that never started, or was replaced by a later start(), must not silence the one
  // playing.
  if (active != this) return;
  tamble_js_audio_run(0);
  active = nullptr;
  mixer_.reset();
}

void WebAudioDevice::frame(double) {
  if (active == this) tamble_js_audio_top_up();
}

double WebAudioDevice::outputLatencySeconds() const { return tamble_js_audio_latency(); }

void WebAudioDevice::setPaused(bool paused) { tamble_js_audio_run(paused ? 0 : 1); }

const float* WebAudioDevice::render(int frames) {
  if (frames <= 0 || !mixer_) return nullptr;
  // Two floats per frame: 128 frames need 256. Growing may move the buffer, which invalidates
  // earlier pointers.
  buffer_.resize(static_cast<size_t>(frames) * 2);
  mixer_->render(buffer_.data(), static_cast<size_t>(frames));
  return buffer_.data();
}

void WebAudioDevice::skip(int frames) {
  if (frames > 0 && mixer_) mixer_->advance(static_cast<size_t>(frames));
}

}  // namespace web
