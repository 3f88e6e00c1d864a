#pragma once
// The simulated ad network behind both ad SDKs. It fills ad requests after a delay of real time
// (or slowly, or never), puts banners and full-screen ads on a pretend screen, runs video
// countdowns and rewards, and closes full-screen ads the way a player would in headless runs.
//
// Like a real ad network it answers off the main thread: each frame (at the frame's start) the
// service collects the events that are due on the world's real-time clock, in the order of their
// due time and then of their request, and its own thread hands them to the main thread through
// World::post. The frame waits for that hand-over, so every event reaches the game at the start
// of the next frame, and the same script always gives the same transcript.
//
// One service per world (World::service<AdService>()); the mode and the auto-close switch are
// process-wide, set by the program before the world starts.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/app/ResourceLoader.h"
#include "engine/core/World.h"
#include "engine/meta/EnumNames.h"
#include "engine/meta/JsonFwd.h"

namespace adservice {

/// How the pretend network answers: fill after `loadDelay`, fill after `slowLoadDelay`, or never.
enum class Mode { Fill, Slow, Offline };
[[nodiscard]] std::optional<Mode> parseMode(std::string_view name);
/// The program's --ads switch. Read at each request, so it may change while a game runs.
void setMode(Mode m);
[[nodiscard]] Mode mode();
/// Headless runs close full-screen ads by themselves after the settings' times (on by default);
/// the desktop turns this off and closes them through closeFullScreen() when the player clicks.
void setAutoClose(bool on);
[[nodiscard]] bool autoClose();

enum class Network { AdMob, Placement };
enum class Kind { Banner, Interstitial, Rewarded, Video };
enum class Position { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

/// Density-independent pixels across the screen's width: the width of a common phone. Banners are
/// sized in them; a screen has its width over this many pixels per dp.
inline constexpr float kDpAcross = 360;

/// A banner's size in density-independent pixels; a full-width banner spans the screen.
struct BannerSize {
  int width = 320;
  int height = 50;
  bool fullWidth = false;
  constexpr bool operator==(const BannerSize&) const = default;
};

struct Reward {
  std::string type;
  double amount = 0;
};

/// Tunables of the pretend network (assets/Resources/AdService.json; a fresh record when missing).
class Settings : public engine::ConfigAsset {
 public:
  double loadDelay = 1.0;               // real seconds from a request to its fill
  double slowLoadDelay = 20.0;          // the same with --ads slow
  double videoSeconds = 5.0;            // length of a rewarded or placement video
  double interstitialCloseAfter = 3.0;  // headless: the player closes an interstitial after this
  double videoCloseAfter = 1.0;         // headless: ... a video this long after it ended
  std::string rewardType = "coins";
  double rewardAmount = 10;
  /// Placements the placement network loads as soon as it is initialised.
  std::vector<std::string> placements{"video", "rewardedVideo", "banner"};

  static void describe(engine::meta::TypeBuilder<Settings>& t);
};

/// A banner on the pretend screen (loaded and not hidden).
struct BannerOnScreen {
  uint64_t id = 0;
  Network network = Network::AdMob;
  std::string unit;  // ad unit id or placement id
  Position position = Position::TopCenter;
  BannerSize size;
  bool test = false;
};

/// The full-screen ad on the pretend screen.
struct FullScreenOnScreen {
  Network network = Network::AdMob;
  Kind kind = Kind::Interstitial;
  std::string unit;
  double remaining = 0;  // seconds left of the video; 0 for an interstitial and once a video ended
  bool rewardEarned = false;
  bool test = false;
};

class AdService final : public engine::Service {
 public:
  using Ticket = uint64_t;  // unique in the process; 0 is no ticket

  explicit AdService(engine::World& world);
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  /// The service of the current world, made on first use. Main thread only.
  static AdService& get();
  /// The service of the current world if it has been made; nullptr otherwise.
  static AdService* find();

  /// Read once when the service is made; tests may change them.
  Settings& settings() { return settings_; }

  // ---- for the simulated SDKs (main thread) -------------------------------------------------
  struct Unit {
    Network network = Network::AdMob;
    Kind kind = Kind::Banner;
    std::string id;  // ad unit id or placement id
  };
  /// Asks for an ad. `onFilled` runs on the main thread when the ad is filled; when the network is
  /// offline, `onFailed` runs instead, `loadDelay` after the request, with the error's text. Neither
  /// runs for an empty unit id, nor after cancel().
  Ticket requestFill(const Unit& unit, std::function<void()> onFilled,
                     std::function<void(const std::string& error)> onFailed = nullptr);
  void cancel(Ticket t);

  /// A banner view. It is on screen while loaded and visible (visible from the start).
  Ticket addBanner(const Unit& unit, Position position, BannerSize size, bool test, std::function<void()> onClosed);
  /// Marks the banner loaded; the SDK reports it (reportBanner) once its load handlers have run.
  void setBannerLoaded(Ticket id);
  /// A banner that is not loaded yet appears once it is. Emits show or hide when the banner comes
  /// on or leaves the screen.
  void setBannerVisible(Ticket id, bool visible);
  /// Emits show when a loaded banner left visible is on screen and not yet reported so.
  void reportBanner(Ticket id);
  void setBannerPosition(Ticket id, Position position);
  void removeBanner(Ticket id);
  [[nodiscard]] bool hasBanner(Ticket id) const;

  struct Presentation {
    Unit unit;
    bool video = false;     // plays `videoSeconds` before it can end as watched
    bool rewarded = false;  // a watched video pays `onReward` before the close
    bool test = false;
    std::function<void(const Reward&)> onReward;
    std::function<void(bool watched)> onClosed;  // watched: the video ran to its end
  };
  /// Puts a full-screen ad on screen. False (and nothing happens) while another one is up.
  bool present(Presentation p);

  /// Runs `fn` on the main thread through the service thread, like any other SDK event.
  void raise(std::function<void()> fn);
  /// Writes an "ad_..." line of the --events transcript.
  static void emit(std::string_view event, const Unit& unit, const engine::Json& extra);
  static void emit(std::string_view event, const Unit& unit);

  // ---- for the desktop, headless runs and tests (main thread) --------------------------------
  [[nodiscard]] std::vector<BannerOnScreen> banners() const;
  [[nodiscard]] std::optional<FullScreenOnScreen> fullScreen() const;
  /// The player's close button. A video closed before its end is not watched (no reward).
  /// False when no full-screen ad is up.
  bool closeFullScreen();
  /// The player came back from a banner's page: the banner's closed event is raised.
  bool closeBanner(uint64_t id);
  /// Events scheduled and not yet handed over (tests).
  [[nodiscard]] size_t pendingEvents() const { return pending_.size(); }

 private:
  struct Pending {
    double due = 0;
    uint64_t seq = 0;
    Ticket ticket = 0;  // the fill it belongs to, for cancel()
    std::function<void()> fn;
    std::string event;  // transcript line written when handed over, if any
    Unit unit;
    std::shared_ptr<const engine::Json> extra;  // by pointer: this header is included far and wide
  };
  struct Banner {
    Ticket id = 0;
    Unit unit;
    Position position = Position::TopCenter;
    BannerSize size;
    bool test = false;
    bool loaded = false;
    bool visible = true;
    bool reported = false;  // on screen, as the transcript last said
    std::function<void()> onClosed;
  };
  void report(Banner& b);
  struct Shown {
    Presentation p;
    double shownAt = 0;
    double endedAt = -1;  // when the video ended (or the interstitial appeared); -1 while playing
  };

  /// `event` (with `unit` and `extra`) is written to the transcript when the event is handed over.
  void schedule(double due, Ticket ticket, std::function<void()> fn, std::string event, Unit unit, engine::Json extra);
  void schedule(double due, std::function<void()> fn);
  void onFrameStart();
  void close(bool byPlayer);
  void handOver(std::vector<std::function<void()>>& batch);
  void courier();
  [[nodiscard]] double now() const;
  Banner* banner(Ticket id);
  [[nodiscard]] const Banner* banner(Ticket id) const;

  engine::World& world_;
  engine::World::HookId hook_ = 0;
  Settings settings_;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;
  std::vector<Banner> banners_;
  std::optional<Shown> shown_;
  uint64_t seq_ = 0;

  // The service thread: it posts a batch to the world while the frame waits for it.
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::function<void()>> batch_;
  bool busy_ = false;
  bool stop_ = false;
};

/// Back to fill mode with auto-close on (tests start from a fresh process state).
void resetForTests();

}  // namespace adservice

// The names the transcript, the log and the --ads option use.
ENGINE_ENUM_NAMES(adservice::Mode, "fill", "slow", "offline");
ENGINE_ENUM_NAMES(adservice::Network, "admob", "placement");
ENGINE_ENUM_NAMES(adservice::Kind, "banner", "interstitial", "rewarded", "video");
ENGINE_ENUM_NAMES(adservice::Position, "top-left", "top", "top-right", "center", "bottom-left", "bottom",
                  "bottom-right");
