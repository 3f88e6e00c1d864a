#include "game/MusicClockTamble.h"

#include <algorithm>
#include <cmath>

#include "Ovaro/Audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/meta/Json.h"
#include "engine/time/Time.h"
#include "game/PlayRecord.h"
#include "game/SettingsTamble.h"

namespace {
double ms(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }
}  // namespace

MusicClockTamble::MusicClockTamble(engine::World& world) : world_(world) {
  // At the frame's start, when its clock has been read: time stands still in this frame exactly
  // when the track must.
  world.addHook(engine::Stage::FrameStart, [this] { hold(!engine::Time::running()); });
}

double MusicClockTamble::now() const { return world_.time().scaledTime; }

double MusicClockTamble::at(double moment) const {
  const engine::TimeState& t = world_.time();
  const double rate = t.paused ? 0.0 : static_cast<double>(t.timeScale);
  const double played = now() + (moment - t.realTime) * rate;
  return std::max(played, now() - static_cast<double>(t.deltaTime));
}

double MusicClockTamble::atInput() const { return at(world_.input().moment()); }

void MusicClockTamble::startTrack(const std::shared_ptr<engine::AudioClip>& clip, double bpm, double firstBeat,
                                  double lead) {
  const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic;
  if (!clip || bpm <= 0 || !src || clip->length() <= 0) return;
  const double beat = 60.0 / bpm, bar = 4 * beat;
  const double bars = std::max(0.0, std::ceil((lead - firstBeat) / bar - 1e-9));
  const double atLead = firstBeat + bars * bar;
  // Music heard late by the offset is played that much ahead.
  const double offset = SettingsTamble::instance().audioOffsetSeconds();
  const double length = clip->length();
  double start = std::fmod(atLead - lead + offset, length);
  if (start < 0) start += length;
  heldAt_ = -1;  // a new start ends any hold
  if (src->pitch() == 0) src->setPitch(1);
  src->setClip(clip);
  src->setLoop(true);
  src->play(start);
  // The first beat heard from now on, on the transcript's clock.
  const double nowReal = world_.time().realTime;
  double first = std::fmod(firstBeat - (start - offset), beat);
  if (first < 0) first += beat;
  track_ = {clip->name, bpm, nowReal + first};
  gameEvent("music", {{"clip", track_.clip},
                      {"bpm", track_.bpm},
                      {"firstBeat", ms(track_.firstBeat)},
                      {"start", ms(start)},
                      {"offsetMs", SettingsTamble::instance().audioOffsetMs}});
}

void MusicClockTamble::hold(bool held) {
  const engine::Ref<engine::AudioSource>& src = Ovaro::Audio::backgroundMusic;
  if (!src) return;
  const double nowReal = world_.time().realTime;
  // A pitch of 0 keeps the music's place; the volume glides down so the held sample does not buzz.
  if (held && heldAt_ < 0) {
    heldAt_ = nowReal;
    volume_ = src->volume();
    src->setVolume(0);
    src->setPitch(0);
  } else if (!held && heldAt_ >= 0) {
    const double stood = nowReal - heldAt_;
    heldAt_ = -1;
    src->setPitch(1);
    src->setVolume(volume_);
    if (!hasTrack()) return;
    track_.firstBeat += stood;
    // The first beat from now on, as a track that starts here would say.
    const double beat = 60.0 / track_.bpm;
    if (track_.firstBeat < nowReal) track_.firstBeat += std::ceil((nowReal - track_.firstBeat) / beat) * beat;
    gameEvent("music", {{"clip", track_.clip},
                        {"bpm", track_.bpm},
                        {"firstBeat", ms(track_.firstBeat)},
                        {"resumed", true},
                        {"offsetMs", SettingsTamble::instance().audioOffsetMs}});
  }
}
