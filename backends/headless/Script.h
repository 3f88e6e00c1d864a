#pragma once
// Scripted input: timed actions read from a text file, one per line.
//
//   # seconds  action   argument        (blank lines and # comments are ignored)
//   0.5        click    StartButton     press, release and click on the active object of that name
//   1.0        key      Left            press and release a key (Left Up Down Right D F J K Space Enter Escape)
//   1.2        press    Space           hold a key down ...
//   1.4        release  Space           ... and let it go
//   2.0        pointer  540 960         press and release at a screen position in pixels
//   5.0        pause                    the application loses the foreground
//   6.0        resume                   ... and regains it
//   30         ads      fill            the simulated ad network answers so from now on (fill slow offline)
//   60         quit                     the application quits (records are saved)
//
// Times are seconds of real time since start-up, in any order; actions at the same time run in file
// order. Bad lines are errors that name the line.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace backends {

struct ScriptAction {
  enum class Kind { Click, Key, Press, Release, Pointer, Pause, Resume, Quit, Ads } kind = Kind::Click;
  double at = 0;
  std::string target;  // object name for Click; the ad network's mode for Ads
  engine::Key key = engine::Key::None;
  engine::Vector2 position;
  int line = 0;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Scripts are typed by hand or made by small tools; these bounds keep a mistaken or hostile file
/// from running for days (each pause is a saved file).
inline constexpr size_t kMaxScriptBytes = size_t{1} << 20;
inline constexpr int kMaxScriptLines = 20000;

/// Parses script text; throws ScriptError naming the line of the first bad one (the line's text
/// echoed with control bytes escaped), or saying the script has too many lines.
std::vector<ScriptAction> parseScript(std::string_view text);
/// Reads and parses the script file at `path`: a regular file of at most kMaxScriptBytes. Throws
/// ScriptError naming the file.
std::vector<ScriptAction> loadScriptFile(const std::string& path);
/// The key called `name` (case-insensitive), or Key::None.
engine::Key keyByName(std::string_view name);

/// Plays a script into a world: actions are applied at the start of the frame in which their time
/// has come, before input is read.
class ScriptPlayer {
 public:
  using Clicker = std::function<bool(engine::SceneObject&)>;
  ScriptPlayer(engine::World& world, std::vector<ScriptAction> actions, Clicker click);
  ~ScriptPlayer();
  [[nodiscard]] bool finished() const { return next_ >= actions_.size(); }

 private:
  void apply(const ScriptAction& a);
  engine::World& world_;
  std::vector<ScriptAction> actions_;
  Clicker click_;
  size_t next_ = 0;
  size_t hook_ = 0;
};

}  // namespace backends
