#pragma once
// Turns the window's events into the engine's: mouse and touch become pointer events in the
// engine's screen pixels (through the letterbox), the game's keys become key events, losing focus or
// minimising the window is the application's pause and getting it back the resume, closing it the
// quit. The test ads come first: while one covers the screen it takes the taps and keys.
#include <SDL.h>

#include <array>
#include <bitset>

#include "backends/sdl/View.h"
#include "engine/core/Input.h"

namespace engine {
class World;
}

namespace backends::sdl {

class AdOverlay;

/// The engine key for a physical key, or Key::None for keys the game does not use. Letters go by
/// their place on the keyboard, so D F J K sit under the fingers on any layout.
[[nodiscard]] engine::Key keyFor(SDL_Scancode code);

class WindowInput {
 public:
  enum class Action { None, Quit, Paused, Resumed, Resized, ToggleDebugLines };
  static constexpr int kMaxFingers = 10;

  WindowInput(engine::World& world, AdOverlay* ads);
  void setView(const View& view) { view_ = view; }
  [[nodiscard]] const View& view() const { return view_; }
  [[nodiscard]] bool paused() const { return paused_; }

  /// Queues what `e` means into the world's input and tells the window loop what it has to do itself.
  /// Focus and minimising are only noted: see settle().
  Action handle(const SDL_Event& e);
  /// The moment SDL stamped on `e`, on the world's clock.
  [[nodiscard]] double momentOf(const SDL_Event& e) const;

  /// After a batch of events: sends the application's pause or resume if the window went to the
  /// background or came back (Paused, Resumed), else None. A focus that flickers within one batch
  /// (as window managers do while mapping a window) is no pause.
  Action settle();

 private:
  void pointer(engine::PointerEvent::Kind kind, engine::Vector2 at, int id, double time);
  int fingerSlot(SDL_FingerID finger, bool claim);

  engine::World& world_;
  AdOverlay* ads_;
  // SDL's tick count and the world's clock read together: event stamps are ticks.
  Uint32 ticksAtStart_ = 0;
  double clockAtStart_ = 0;
  View view_;
  std::array<SDL_FingerID, kMaxFingers> fingers_{};
  std::bitset<kMaxFingers> fingerUsed_;
  std::bitset<kMaxFingers + 1> gameHolds_;  // pointers whose press the game has seen (0: the mouse)
  bool focused_ = true, minimized_ = false, paused_ = false;
};

}  // namespace backends::sdl
