/*
 * Turns SDL events into the engine's pointer and key events, stamped with the world's clock and
 * queued on the world's input. handle() takes one event at a time and returns an Action for what
 * its caller must do itself, such as quitting or adapting to a new size. Presses, moves and
 * key-downs are offered to the ad overlay first, if there is one, and reach the game only when it
 * declines them. Focus and minimise events just set flags, which settle() later turns into a pause
 * or a resume.
 */
#include "backends/sdl/WindowInput.h"

#include <algorithm>

#include "backends/sdl/AdOverlay.h"
#include "engine/core/World.h"
#include "engine/time/Clock.h"

namespace backends::sdl {

using engine::Key;
using PK = engine::PointerEvent::Kind;

// Works on scancodes, so a key is chosen by its position on the keyboard, whatever the layout.
// Both Return codes and the keypad's Enter become one key; Key::None makes handle() drop the
// event.
Key keyFor(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_F:
      return Key::F;
    case SDL_SCANCODE_J:
      return Key::J;
    case SDL_SCANCODE_K:
      return Key::K;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_F1:
      return Key::F1;
    case SDL_SCANCODE_F2:
      return Key::F2;
    case SDL_SCANCODE_F3:
      return Key::F3;
    default:
      return Key::None;
  }
}

// Gives a finger a small index that stays the same while it is down. If A and B hold 0 and 1 and A
// lifts, the next finger takes 0 and B keeps 1. Only a finger-down claims, so the moves and
// release of an ignored finger yield -1 too.
int WindowInput::fingerSlot(SDL_FingerID finger, bool claim) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingerUsed_[static_cast<size_t>(i)] && fingers_[static_cast<size_t>(i)] == finger) return i;
  if (!claim) return -1;
  for (int i = 0; i < kMaxFingers; ++i)
    if (!fingerUsed_[static_cast<size_t>(i)]) {
      fingerUsed_[static_cast<size_t>(i)] = true;
      fingers_[static_cast<size_t>(i)] = finger;
      return i;
    }
  return -1;  // more fingers than the engine follows: this one is ignored
}

// The tick count and the clock reading are taken together as the common origin from which
// momentOf() converts timestamps.
WindowInput::WindowInput(engine::World& world, AdOverlay* ads)
    : world_(world), ads_(ads), ticksAtStart_(SDL_GetTicks()), clockAtStart_(world.clock().now()) {}

// With a start at tick 5000 and clock 2.0, an event stamped 5250 happened at 2.25 s. A stamp from
// before the start wraps to a huge difference, which the min turns into the present time.
double WindowInput::momentOf(const SDL_Event& e) const {
  // Unsigned difference: the 32-bit tick count wraps after 49 days.
  const Uint32 since = e.common.timestamp - ticksAtStart_;
  // Both readings are whole milliseconds, so the stamp can lie up to 1 ms ahead of the clock.
  return std::min(clockAtStart_ + since / 1000.0, world_.clock().now());
}

// `id` indexes gameHolds_, which therefore needs an entry for the mouse (0) and for each finger (1
// to kMaxFingers).
void WindowInput::pointer(PK kind, engine::Vector2 at, int id, double time) {
  engine::PointerEvent e{kind, at, id, time};
  const auto slot = static_cast<size_t>(id);
  if (ads_ && ads_->pointer(e, view_.viewport())) {
    // A press the game saw before the ad came up still needs its release, away from every button so
    // that it clicks nothing.
    if (kind == PK::Release && gameHolds_[slot]) {
      // Cleared so that the game gets this substitute release only once per press.
      gameHolds_[slot] = false;
      world_.input().queue(engine::PointerEvent{PK::Release, {-1e6f, -1e6f}, id, time});
    }
    return;
  }
  if (kind == PK::Press) gameHolds_[slot] = true;
  if (kind == PK::Release) gameHolds_[slot] = false;
  world_.input().queue(e);
}

// Compares the flags with the last state sent, so the world hears of changes only. A focus loss
// and gain handled between two calls cancel out and send nothing.
WindowInput::Action WindowInput::settle() {
  bool want = !focused_ || minimized_;
  if (want == paused_) return Action::None;
  paused_ = want;
  world_.sendPause(want);
  return want ? Action::Paused : Action::Resumed;
}

WindowInput::Action WindowInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return Action::Quit;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return Action::Quit;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          return Action::None;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          return Action::None;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          return Action::None;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          return Action::None;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          return Action::Resized;
        default:
          return Action::None;
      }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as finger events of their own; SDL's mouse copies of them are dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return Action::None;
      pointer(e.type == SDL_MOUSEBUTTONDOWN ? PK::Press : PK::Release,
              view_.fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0, momentOf(e));
      return Action::None;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
      pointer(PK::Move, view_.fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0,
              momentOf(e));
      return Action::None;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int slot = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return Action::None;
      PK kind = e.type == SDL_FINGERDOWN ? PK::Press : e.type == SDL_FINGERUP ? PK::Release : PK::Move;
      // Shifted by one because id 0 is the mouse's.
      pointer(kind, view_.fromTouch(e.tfinger.x, e.tfinger.y), slot + 1, momentOf(e));
      // Freed only after the release has gone out under its id; from here another finger may claim
      // the slot.
      if (e.type == SDL_FINGERUP) fingerUsed_[static_cast<size_t>(slot)] = false;
      return Action::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return Action::None;  // a held key is one press
      Key k = keyFor(e.key.keysym.scancode);
      if (k == Key::None) return Action::None;
      engine::KeyEvent ke{k, e.type == SDL_KEYDOWN, momentOf(e)};
      // Releases always pass: a key held when an ad came up must not stay down for the game.
      if (ke.down && ads_ && ads_->key(ke)) return Action::None;
      // F1 is queued for the game like other keys, besides toggling the debug lines on its press.
      world_.input().queue(ke);
      return k == Key::F1 && ke.down ? Action::ToggleDebugLines : Action::None;
    }
    default:
      return Action::None;
  }
}

}  // namespace backends::sdl
