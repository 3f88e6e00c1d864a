/*
 * Simulates an ad network on the world's real-time clock. Loads, rewards and close callbacks wait
 * in pending_ with a due time; at frame start the due ones are sorted, written to the transcript
 * if they carry an event, and passed to a courier thread that posts them to the world's queue
 * while the frame waits. Banners sit in a list found by ticket, and shown_ holds at most one
 * full-screen ad, which blocks the game's input while it is up. The process-wide mode decides
 * whether a request is filled, filled late or failed.
 */
#include "sdk/adservice/AdService.h"

#include <algorithm>
#include <atomic>

#include "engine/codec/Describe.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/EnumNames.h"
#include "engine/meta/Json.h"

namespace adservice {
namespace {
// Mode and auto-close belong to the process, not to a service, so they carry over from one world
// to the next until they are set again or reset.
std::atomic<Mode> g_mode{Mode::Fill};
std::atomic<bool> g_autoClose{true};
// no reset: tickets stay unique for the whole process, across worlds
std::atomic<uint64_t> g_nextTicket{1};

// Counting starts at 1, which leaves 0 free to mean no ticket: the ad classes store it when no
// load is running, and cancel ignores it.
AdService::Ticket nextTicket() { return g_nextTicket.fetch_add(1); }
}  // namespace

std::optional<Mode> parseMode(std::string_view name) { return engine::meta::enumFromName<Mode>(name); }

void setMode(Mode m) { g_mode = m; }
Mode mode() { return g_mode; }
void setAutoClose(bool on) { g_autoClose = on; }
bool autoClose() { return g_autoClose; }

void resetForTests() {
  g_mode = Mode::Fill;
  g_autoClose = true;
}
const engine::ProcessReset kResetForTests{&resetForTests};

void Settings::describe(engine::meta::TypeBuilder<Settings>& t) {
  t.field("loadDelay", &Settings::loadDelay)
      .field("slowLoadDelay", &Settings::slowLoadDelay)
      .field("videoSeconds", &Settings::videoSeconds)
      .field("interstitialCloseAfter", &Settings::interstitialCloseAfter)
      .field("videoCloseAfter", &Settings::videoCloseAfter)
      .field("rewardType", &Settings::rewardType)
      .field("rewardAmount", &Settings::rewardAmount)
      .field("placements", &Settings::placements);
}

// ---- the service -----------------------------------------------------------------------------

AdService::AdService(engine::World& world) : world_(world) {
  // Without the resource the defaults in settings_ stand. The values are copied one by one, so a
  // new setting has to be added here as well as in describe.
  if (const Settings* s = engine::ResourceLoader::load<Settings>("AdService")) {
    settings_.loadDelay = s->loadDelay;
    settings_.slowLoadDelay = s->slowLoadDelay;
    settings_.videoSeconds = s->videoSeconds;
    settings_.interstitialCloseAfter = s->interstitialCloseAfter;
    settings_.videoCloseAfter = s->videoCloseAfter;
    settings_.rewardType = s->rewardType;
    settings_.rewardAmount = s->rewardAmount;
    settings_.placements = s->placements;
  }
  // The hook captures this, so the destructor removes it before anything else.
  hook_ = world_.addHook(engine::Stage::FrameStart, [this] { onFrameStart(); });
}

AdService::~AdService() {
  world_.removeHook(hook_);
  // An ad still up would otherwise leave the world's input blocked after the service is gone.
  if (shown_) world_.input().setBlocked(false);
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the courier cannot miss it between testing its condition and going
    // to sleep.
    stop_ = true;
  }
  cv_.notify_all();
  // The thread exists only if a batch was ever handed over. It must be joined, since destroying a
  // joinable std::thread ends the program.
  if (thread_.joinable()) thread_.join();
}

AdService& AdService::get() { return engine::World::current().service<AdService>(); }

AdService* AdService::find() {
  return engine::World::exists() ? engine::World::current().findService<AdService>() : nullptr;
}

double AdService::now() const { return world_.time().realTime; }

void AdService::emit(std::string_view event, const Unit& unit) { emit(event, unit, engine::Json::object()); }

void AdService::emit(std::string_view event, const Unit& unit, const engine::Json& extra) {
  if (!engine::Transcript::enabled()) return;
  engine::Json fields = {{"network", engine::meta::enumName(unit.network)},
                         {"kind", engine::meta::enumName(unit.kind)},
                         {"unit", unit.id}};
  // Extra fields are written last, so one named network, kind or unit would replace the standard
  // value.
  if (extra.is_object())
    for (auto it = extra.begin(); it != extra.end(); ++it) fields[it.key()] = it.value();
  engine::Transcript::emit(event, fields);
}

void AdService::schedule(double due, Ticket ticket, std::function<void()> fn, std::string event, Unit unit,
                         engine::Json extra) {
  // The running number records the order of scheduling and decides between entries with the same
  // due time.
  pending_.push_back({due, ++seq_, ticket, std::move(fn), std::move(event), std::move(unit),
                      std::make_shared<const engine::Json>(std::move(extra))});
}

AdService::Ticket AdService::requestFill(const Unit& unit, std::function<void()> onFilled,
                                         std::function<void(const std::string&)> onFailed) {
  Ticket t = nextTicket();
  // The mode is read once per request, so a later setMode does not change loads already running.
  Mode m = mode();
  if (unit.id.empty()) {
    // Like a real network: a request without an ad unit id is never filled.
    emit("ad_request", unit, {{"mode", engine::meta::enumName(m)}, {"error", "no ad unit id"}});
    // The caller still gets a ticket, but neither callback will run; cancelling it later finds
    // nothing and does no harm.
    return t;
  }
  emit("ad_request", unit, {{"mode", engine::meta::enumName(m)}});
  if (m == Mode::Offline) {
    // A phone without a network hears of it after the request times out.
    if (onFailed) {
      const std::string error = "network unreachable";
      schedule(now() + std::max(0.0, settings_.loadDelay), t, [f = std::move(onFailed), error] { f(error); },
               "ad_failed", unit, {{"error", error}});
    }
    return t;
  }
  double delay = m == Mode::Slow ? settings_.slowLoadDelay : settings_.loadDelay;
  // A negative delay counts as zero. Even then the callback does not run inside this call but
  // waits for a frame start.
  schedule(now() + std::max(0.0, delay), t, std::move(onFilled), "ad_loaded", unit, engine::Json::object());
  return t;
}

void AdService::cancel(Ticket t) {
  // Rewards and close callbacks are scheduled under ticket 0, so without this test cancel(0) would
  // wipe out all of them.
  if (t == 0) return;
  // Reaches only entries still waiting here. A callback already passed to the world's queue still
  // runs, so callers need their own check for a destroyed ad.
  std::erase_if(pending_, [&](const Pending& p) { return p.ticket == t; });
}

// Returns null for an unknown or removed ticket. The pointer aims into banners_, so use it before
// the list changes.
AdService::Banner* AdService::banner(Ticket id) {
  auto it = std::find_if(banners_.begin(), banners_.end(), [&](const Banner& b) { return b.id == id; });
  return it == banners_.end() ? nullptr : &*it;
}
const AdService::Banner* AdService::banner(Ticket id) const {
  auto it = std::find_if(banners_.begin(), banners_.end(), [&](const Banner& b) { return b.id == id; });
  return it == banners_.end() ? nullptr : &*it;
}

AdService::Ticket AdService::addBanner(const Unit& unit, Position position, BannerSize size, bool test,
                                       std::function<void()> onClosed) {
  Ticket id = nextTicket();
  // A new banner starts visible but neither loaded nor reported, so it takes no place on screen
  // until setBannerLoaded.
  banners_.push_back({id, unit, position, size, test, false, true, false, std::move(onClosed)});
  return id;
}

void AdService::setBannerLoaded(Ticket id) {
  // Does not report by itself: the caller runs its load handlers first and then calls
  // reportBanner.
  if (Banner* b = banner(id)) b->loaded = true;
}

void AdService::setBannerVisible(Ticket id, bool visible) {
  Banner* b = banner(id);
  if (!b) return;
  b->visible = visible;
  report(*b);
}

void AdService::reportBanner(Ticket id) {
  if (Banner* b = banner(id)) report(*b);
}

void AdService::report(Banner& b) {
  // The transcript says what the screen shows: a banner asked for while it loads is not there yet.
  const bool onScreen = b.loaded && b.visible;
  // Only a change is written. A banner hidden before it loads gives no line at all; one that loads
  // visible gives ad_show, a second show() nothing, and a following hide() ad_hide.
  if (onScreen == b.reported) return;
  b.reported = onScreen;
  emit(onScreen ? "ad_show" : "ad_hide", b.unit, {{"position", engine::meta::enumName(b.position)}});
}

void AdService::setBannerPosition(Ticket id, Position position) {
  if (Banner* b = banner(id)) b->position = position;
}

void AdService::removeBanner(Ticket id) {
  std::erase_if(banners_, [&](const Banner& b) { return b.id == id; });
}

bool AdService::hasBanner(Ticket id) const { return banner(id) != nullptr; }

bool AdService::present(Presentation p) {
  if (shown_) {
    emit("ad_show", p.unit, {{"refused", "another full-screen ad is on screen"}});
    return false;
  }
  emit("ad_show", p.unit, {{"video", p.video}, {"rewarded", p.rewarded}});
  double t = now();
  // An endedAt of -1 marks a video still playing. A non-video ad counts as ended the moment it
  // appears, so its auto-close delay runs from there.
  shown_ = Shown{std::move(p), t, -1};
  world_.input().setBlocked(true);  // the ad owns the screen: the game hears no input until it closes
  if (!shown_->p.video) shown_->endedAt = t;
  return true;
}

void AdService::schedule(double due, std::function<void()> fn) {
  // Ticket 0 and an empty event name: such an entry cannot be cancelled and leaves no transcript
  // line when it is handed over.
  schedule(due, 0, std::move(fn), {}, {}, engine::Json::object());
}

void AdService::raise(std::function<void()> fn) { schedule(now(), std::move(fn)); }

std::vector<BannerOnScreen> AdService::banners() const {
  std::vector<BannerOnScreen> out;
  for (const Banner& b : banners_)
    if (b.loaded && b.visible) out.push_back({b.id, b.unit.network, b.unit.id, b.position, b.size, b.test});
  return out;
}

std::optional<FullScreenOnScreen> AdService::fullScreen() const {
  if (!shown_) return std::nullopt;
  const Shown& s = *shown_;
  FullScreenOnScreen f{s.p.unit.network, s.p.unit.kind, s.p.unit.id, 0, false, s.p.test};
  if (s.p.video) {
    // With videoSeconds at 30, a rewarded video shown at 10 ends at 40: at 25 there are 15 seconds
    // left and no reward, at 40 none left and the reward is earned.
    double end = s.shownAt + settings_.videoSeconds;
    f.remaining = std::max(0.0, end - now());
    f.rewardEarned = s.p.rewarded && now() >= end;
  }
  return f;
}

bool AdService::closeFullScreen() {
  if (!shown_) return false;
  close(true);
  return true;
}

bool AdService::closeBanner(uint64_t id) {
  Banner* b = banner(id);
  if (!b || !b->loaded) return false;
  emit("ad_close", b->unit, {{"position", engine::meta::enumName(b->position)}});
  // The banner stays in the list and can be closed again, so its callback is copied, not moved.
  if (b->onClosed) schedule(now(), b->onClosed);
  return true;
}

void AdService::close(bool byPlayer) {
  double t = now();
  // Needs shown_ to be set; both callers check it. The ad is moved out before the reset because
  // its callbacks are still needed below.
  Shown s = std::move(*shown_);
  shown_.reset();
  world_.input().setBlocked(false);
  // A video whose end has come counts as watched even when this frame has not marked it yet.
  bool watched = !s.p.video || t >= s.shownAt + settings_.videoSeconds;
  // onFrameStart sets endedAt when it schedules the reward, so a negative value here means it has
  // not been paid yet. This keeps one video from paying twice.
  if (watched && s.p.video && s.endedAt < 0 && s.p.rewarded && s.p.onReward) {
    Reward r{settings_.rewardType, settings_.rewardAmount};
    // Due at the video's end, not at the close, so the reward sorts first. With an end at 40 and a
    // close at 40.2 they are due in that order; if both fall on 40, the reward's lower sequence
    // number puts it ahead.
    schedule(s.shownAt + settings_.videoSeconds, 0, [f = s.p.onReward, r] { f(r); }, "ad_reward", s.p.unit,
             {{"type", r.type}, {"amount", r.amount}});
  }
  emit("ad_close", s.p.unit, {{"watched", watched}, {"by", byPlayer ? "player" : "auto"}});
  if (s.p.onClosed) schedule(t, [f = std::move(s.p.onClosed), watched] { f(watched); });
}

// The full-screen ad is handled before the pending list, so a reward or close scheduled here can
// go out in this same pass.
void AdService::onFrameStart() {
  double t = now();
  if (shown_) {
    Shown& s = *shown_;
    if (s.endedAt < 0 && t >= s.shownAt + settings_.videoSeconds) {
      // Uses the exact end, not this frame's time, so a long frame does not push back the
      // auto-close.
      s.endedAt = s.shownAt + settings_.videoSeconds;
      if (s.p.rewarded && s.p.onReward) {
        Reward r{settings_.rewardType, settings_.rewardAmount};
        schedule(s.endedAt, 0, [f = s.p.onReward, r] { f(r); }, "ad_reward", s.p.unit,
                 {{"type", r.type}, {"amount", r.amount}});
      }
    }
    if (autoClose() && s.endedAt >= 0) {
      double after = s.p.video ? settings_.videoCloseAfter : settings_.interstitialCloseAfter;
      // An end at 40 with a delay of 2 closes in the first frame at 42 or later. close empties
      // shown_, so s must not be used after it.
      if (t >= s.endedAt + std::max(0.0, after)) close(false);
    }
  }

  if (pending_.empty()) return;
  due_.clear();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= t) {
      due_.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due_.empty()) return;
  // pending_ is in order of scheduling, not of time: a slow load due at 8 may stand before a quick
  // one due at 5, and when one frame collects both, the one due at 5 must run first.
  std::sort(due_.begin(), due_.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  std::vector<std::function<void()>> batch;
  batch.reserve(due_.size());
  for (Pending& p : due_) {
    // Written at the hand-over and not when scheduled, so a cancelled load leaves no ad_loaded
    // line.
    if (!p.event.empty()) emit(p.event, p.unit, *p.extra);
    batch.push_back(std::move(p.fn));
  }
  due_.clear();
  handOver(batch);
}

void AdService::handOver(std::vector<std::function<void()>>& batch) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // No threads in this browser page: the batch reaches the world's queue as the courier would
  // hand it over, at the same point of the frame.
  for (auto& fn : batch)
    if (fn) world_.post(std::move(fn));
  batch.clear();
#else
  // Started with the first batch, so a service that has nothing to deliver runs no thread.
  if (!thread_.joinable()) thread_ = std::thread([this] { courier(); });
  std::unique_lock lock(mutex_);
  // The courier left batch_ empty after its last round, so the swap also empties the caller's
  // vector.
  batch_.swap(batch);
  busy_ = true;
  cv_.notify_all();
  // The frame waits for the hand-over, so the events reach the next frame whatever the threads do.
  cv_.wait(lock, [&] { return !busy_; });
#endif
}

void AdService::courier() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Both sides wait on the same condition variable with their own test. Waiting releases the
    // mutex, which lets handOver fill the batch.
    cv_.wait(lock, [&] { return busy_ || stop_; });
    // Tested before stopping, so a batch already handed over is still posted when stop_ is set as
    // well.
    if (busy_) {
      for (auto& fn : batch_)
        if (fn) world_.post(std::move(fn));
      batch_.clear();
      // Cleared only after the last post, because this is what lets the waiting frame go on.
      busy_ = false;
      cv_.notify_all();
      continue;
    }
    return;
  }
}

}  // namespace adservice
