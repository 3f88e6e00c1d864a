/*
 * Runs named video placements and one banner on top of AdService, from a single process-wide
 * state. Initialising requests a fill for every configured placement; the fill callback marks it
 * ready, show() hands it to the service, and the close handler requests the next fill before
 * reporting the result. A refused show is written to the transcript and reported later, like other
 * results. The generation number ties callbacks to the state they were made under, so leftovers
 * from before a reset change nothing in the new one.
 */
#include "sdk/placement/Placement.h"

#include <map>

#include "engine/core/ProcessState.h"
#include "engine/core/Transcript.h"
#include "engine/meta/EnumNames.h"
#include "engine/meta/Json.h"
#include "sdk/adservice/AdService.h"

namespace placement {
namespace {

using adservice::AdService;
using adservice::Kind;
using adservice::Network;

struct PlacementState {
  bool ready = false;
  AdService::Ticket load = 0;
};

struct State {
  bool initialized = false;
  bool test = false;
  std::string gameId;
  std::map<std::string, PlacementState, std::less<>> placements;
  BannerPosition bannerPosition = BannerPosition::TOP_LEFT;
  AdService::Ticket banner = 0;
  uint64_t generation = 1;  // fills requested before a reset are ignored
};

State& state() {
  static State s;
  return s;
}

AdService::Unit unitOf(std::string_view placementId, Kind kind = Kind::Video) {
  return {Network::Placement, kind, std::string(placementId)};
}

adservice::Position toScreen(BannerPosition p) {
  switch (p) {
    case BannerPosition::TOP_LEFT:
      return adservice::Position::TopLeft;
    case BannerPosition::TOP_CENTER:
      return adservice::Position::TopCenter;
    case BannerPosition::TOP_RIGHT:
      return adservice::Position::TopRight;
    case BannerPosition::BOTTOM_LEFT:
      return adservice::Position::BottomLeft;
    case BannerPosition::BOTTOM_CENTER:
      return adservice::Position::BottomCenter;
    case BannerPosition::BOTTOM_RIGHT:
      return adservice::Position::BottomRight;
    case BannerPosition::CENTER:
      return adservice::Position::Center;
  }
  return adservice::Position::TopLeft;
}

// Starts a fresh fill for a placement, adding it to the table if it is new. An earlier request is
// cancelled and the ready flag drops until the new fill arrives.
void load(const std::string& placementId) {
  State& s = state();
  PlacementState& p = s.placements[placementId];
  AdService& svc = AdService::get();
  svc.cancel(p.load);
  p.ready = false;
  uint64_t generation = s.generation;
  p.load = svc.requestFill(unitOf(placementId), [placementId, generation] {
    State& st = state();
    if (st.generation != generation) return;
    // Looked up again by id, because the map may have changed since the request; find() keeps a
    // late fill from adding an entry.
    auto it = st.placements.find(placementId);
    if (it == st.placements.end()) return;
    it->second.ready = true;
    it->second.load = 0;
  });
}

/// Delivers Failed like every other result: later, on the main thread.
void fail(std::string_view placementId, const std::function<void(ShowResult)>& onResult, const char* why) {
  AdService::emit("ad_show", unitOf(placementId), {{"refused", why}});
  // The callback is copied into the task, since the caller's reference may be gone when it runs.
  if (onResult) AdService::get().raise([onResult] { onResult(ShowResult::Failed); });
}

}  // namespace

void Ads::initialize(const std::string& gameId, bool testMode) {
  State& s = state();
  if (s.initialized) return;
  if (engine::Transcript::enabled())
    engine::Transcript::emit(
        "ad_init", {{"network", "placement"}, {"gameId", gameId}, {"testMode", testMode}, {"ok", !gameId.empty()}});
  // An empty id is recorded with ok false but leaves the state untouched, so a later call with a
  // real id still initialises.
  if (gameId.empty()) return;
  s.initialized = true;
  s.test = testMode;
  s.gameId = gameId;
  for (const std::string& p : AdService::get().settings().placements) load(p);
}

bool Ads::isInitialized() { return state().initialized; }
bool Ads::testMode() { return state().test; }
const std::string& Ads::gameId() { return state().gameId; }

// Asking has a side effect: an id not yet in the table gets an entry and a request, and the answer
// is false this time. Later calls just read the flag, so polling does not restart the load.
bool Ads::isReady(std::string_view placementId) {
  State& s = state();
  if (!s.initialized || placementId.empty()) return false;
  auto it = s.placements.find(placementId);
  if (it == s.placements.end()) {
    load(std::string(placementId));
    return false;
  }
  return it->second.ready;
}

void Ads::setBannerPosition(BannerPosition position) {
  State& s = state();
  s.bannerPosition = position;
  if (AdService* svc = AdService::find(); svc && s.banner) svc->setBannerPosition(s.banner, toScreen(position));
}

void Ads::showBanner(std::string_view placementId) {
  State& s = state();
  if (!isReady(placementId)) {
    AdService::emit("ad_show", unitOf(placementId, Kind::Banner), {{"refused", "placement not ready"}});
    return;
  }
  AdService& svc = AdService::get();
  if (!s.banner || !svc.hasBanner(s.banner)) {
    s.banner =
        svc.addBanner(unitOf(placementId, Kind::Banner), toScreen(s.bannerPosition), {320, 50, false}, s.test, nullptr);
    // The placement's own fill stands in for the banner's, so it is marked loaded without a
    // request.
    svc.setBannerLoaded(s.banner);
  } else {
    svc.setBannerPosition(s.banner, toScreen(s.bannerPosition));
  }
  svc.setBannerVisible(s.banner, true);
}

void Ads::show(std::string_view placementId) { show(placementId, nullptr); }

void Ads::show(std::string_view placementId, const std::function<void(ShowResult)>& onResult) {
  State& s = state();
  if (!s.initialized) return fail(placementId, onResult, "not initialised");
  if (!isReady(placementId)) return fail(placementId, onResult, "placement not ready");
  AdService& svc = AdService::get();
  std::string id(placementId);
  uint64_t generation = s.generation;
  AdService::Presentation p;
  p.unit = unitOf(placementId);
  p.video = true;
  p.test = s.test;
  // Runs after show() has returned, hence the captures by value. After a reset the result is still
  // reported, but the refill is skipped.
  p.onClosed = [id, generation, onResult](bool watched) {
    ShowResult r = watched ? ShowResult::Finished : ShowResult::Skipped;
    AdService::emit("ad_result", unitOf(id), {{"result", engine::meta::enumName(r)}});
    // The network refills a placement once its ad has been used.
    if (state().generation == generation && state().initialized) load(id);
    if (onResult) onResult(r);
  };
  if (!svc.present(std::move(p))) {
    if (onResult) svc.raise([onResult] { onResult(ShowResult::Failed); });
    return;
  }
  // The ad counts as used once the service has accepted it; a refused presentation leaves the
  // placement ready for another try.
  s.placements[id].ready = false;
}

void Ads::resetForTests() {
  State& s = state();
  if (AdService* svc = AdService::find()) {
    for (auto& [name, p] : s.placements) svc->cancel(p.load);
    if (s.banner) svc->removeBanner(s.banner);
  }
  // The count survives the wipe: a fill requested under generation 1 finds 2 afterwards and
  // returns early. Starting again at 1 would let it through.
  uint64_t generation = s.generation + 1;
  s = State{};
  s.generation = generation;
}
const engine::ProcessReset kResetForTests{&Ads::resetForTests};

}  // namespace placement
