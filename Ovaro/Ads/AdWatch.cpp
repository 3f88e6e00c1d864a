/*
 * Runs delayed calls from the frame loop: arm() files a callback under a ticket, and a FrameStart
 * hook runs it once its real time has come, unless disarm() removes it first. The waiting list
 * belongs to one world's service, while ticket numbers are shared by the process.
 */
#include "Ovaro/Ads/AdWatch.h"

#include <algorithm>

#include "Ovaro/Ads/Monetization.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace Ovaro {
namespace {
// no reset: tickets stay unique for the whole process, across worlds
AdWatch::Ticket g_next = 1;
}  // namespace

AdWatch::AdWatch(engine::World& world) : world_(world) {
  hook_ = world_.addHook(engine::Stage::FrameStart, [this] { check(); });
}

AdWatch::~AdWatch() { world_.removeHook(hook_); }

double AdWatch::timeout() { return Monetization::settings().fullScreenTimeout; }

AdWatch::Ticket AdWatch::arm(double seconds, std::function<void()> onTimeout) {
  AdWatch& w = engine::World::current().service<AdWatch>();
  Ticket t = g_next++;
  // A negative wait counts as 0 and falls due at the next check.
  w.watches_.push_back({t, w.world_.time().realTime + std::max(0.0, seconds), std::move(onTimeout)});
  return t;
}

void AdWatch::disarm(Ticket t) {
  // Ticket 0 stands for no watch; numbering starts at 1.
  if (t == 0 || !engine::World::exists()) return;
  if (AdWatch* w = engine::World::current().findService<AdWatch>())
    std::erase_if(w->watches_, [&](const Watch& x) { return x.ticket == t; });
}

void AdWatch::resetForTests() {
  if (!engine::World::exists()) return;
  if (AdWatch* w = engine::World::current().findService<AdWatch>()) w->watches_.clear();
}
const engine::ProcessReset kResetForTests{&AdWatch::resetForTests};

void AdWatch::check() {
  if (watches_.empty()) return;
  double now = world_.time().realTime;
  // Due watches leave the list before any of them runs, because a callback may arm or disarm
  // others and so change watches_ in the middle of the loop.
  std::vector<Watch> due;
  for (auto it = watches_.begin(); it != watches_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = watches_.erase(it);
    } else {
      ++it;
    }
  }
  for (Watch& w : due) {
    if (!w.onTimeout) continue;
    try {
      w.onTimeout();
    } catch (const std::exception& e) {
      engine::DebugLog::error(std::string("ad close timeout failed: ") + e.what());  // the others still run
    }
  }
}

}  // namespace Ovaro
