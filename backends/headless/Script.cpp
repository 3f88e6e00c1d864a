/*
 * Reads timed input actions from text and plays them into a world. loadScriptFile reads the file
 * and hands it to parseScript, which checks each line and returns the actions sorted by time;
 * ScriptPlayer then walks that list from a frame-start hook. Key names and ad modes are checked
 * while parsing, so such mistakes stop the run early, whereas a click on a missing object shows
 * only during play, as a warning.
 */
#include "backends/headless/Script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/core/World.h"
#include "sdk/adservice/AdService.h"

namespace backends {
namespace {

// In bytes, measured before the comment is cut off, so a long comment counts too.
constexpr size_t kMaxLine = 4096;

// The words are views into the line, not copies; the click action relies on this to find its place
// in the line. A carriage return counts as a blank, so files with CRLF line ends parse alike.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool number(std::string_view s, double& out) {
  // Plain decimal numbers only: strtod alone would also take leading spaces, a '+' and hex (not every
  // C++ library has a floating-point from_chars). The C locale is never changed, so '.' is the point.
  size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
  // An empty text or a lone "-" stops at the size test, before s[digits] is read. Words such as
  // "nan" and "inf" stop at the digit test.
  if (s.size() <= digits || !(std::isdigit(static_cast<unsigned char>(s[digits])) || s[digits] == '.')) return false;
  if (s.size() > digits + 1 && s[digits] == '0' && (s[digits + 1] == 'x' || s[digits + 1] == 'X')) return false;
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  // The whole text must be used up, so "5s" fails, and so does a single ".", from which strtod
  // reads nothing.
  return errno != ERANGE && end == text.c_str() + text.size() && std::isfinite(out);
}

std::string lower(std::string_view s) {
  std::string o(s);
  std::transform(o.begin(), o.end(), o.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return o;
}

}  // namespace

// The table is in lower case and the name is lowered before the search, so "Left" and "LEFT" both
// match "left".
engine::Key keyByName(std::string_view name) {
  using engine::Key;
  static const std::pair<const char*, Key> names[] = {
      {"left", Key::Left},     {"up", Key::Up},   {"down", Key::Down}, {"right", Key::Right}, {"d", Key::D},
      {"f", Key::F},           {"j", Key::J},     {"k", Key::K},       {"space", Key::Space}, {"enter", Key::Enter},
      {"escape", Key::Escape}, {"tab", Key::Tab}, {"f1", Key::F1},     {"f2", Key::F2},       {"f3", Key::F3}};
  std::string n = lower(name);
  for (auto& [k, v] : names)
    if (n == k) return v;
  return Key::None;
}

std::vector<ScriptAction> parseScript(std::string_view text) {
  std::vector<ScriptAction> out;
  int lineNo = 0;
  size_t pos = 0;
  // The bound includes text.size(), so an empty text or one that ends in a newline gets a last,
  // empty round, which breaks out below.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Throws, so the code after a failed check is not reached. The message is escaped as a whole
    // because it may quote the script.
    auto fail = [&](const std::string& why) -> void {
      throw ScriptError("script line " + std::to_string(lineNo) + ": " + engine::escapeForTerminal(why));
    };
    // The empty piece after a final newline is not counted as a line, so a file of exactly
    // kMaxScriptLines lines that ends in a newline passes.
    if (lineNo > kMaxScriptLines && !(line.empty() && end == text.size()))
      throw ScriptError("the script has more than " + std::to_string(kMaxScriptLines) + " lines");
    if (line.size() > kMaxLine) fail("line too long");
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    ScriptAction a;
    a.line = lineNo;
    // number accepts a minus sign for pointer positions, so a negative time has to be refused
    // here.
    if (!number(w[0], a.at) || a.at < 0) fail("expected a time in seconds, found '" + std::string(w[0]) + "'");
    if (w.size() < 2) fail("expected an action after the time");
    std::string verb = lower(w[1]);
    // n counts the words after the time and the verb: "1.2 press Space" has three words and passes
    // args(1).
    auto args = [&](size_t n) {
      if (w.size() != n + 2) fail("'" + verb + "' takes " + std::to_string(n) + " argument(s)");
    };
    if (verb == "click") {
      if (w.size() < 3) fail("'click' takes an object name");
      // Names may contain spaces: the rest of the line is the name.
      size_t from = static_cast<size_t>(w[2].data() - line.data());
      // The name runs from the first to the last word, inner blanks included: in "0.5 click Start
      // Button" from is 10 and to is 22, which gives "Start Button".
      size_t to = static_cast<size_t>(w.back().data() + w.back().size() - line.data());
      a.kind = ScriptAction::Kind::Click;
      a.target = std::string(line.substr(from, to - from));
    } else if (verb == "key" || verb == "press" || verb == "release") {
      args(1);
      a.kind = verb == "key"     ? ScriptAction::Kind::Key
               : verb == "press" ? ScriptAction::Kind::Press
                                 : ScriptAction::Kind::Release;
      a.key = keyByName(w[2]);
      if (a.key == engine::Key::None) fail("unknown key '" + std::string(w[2]) + "'");
    } else if (verb == "pointer") {
      args(2);
      double x = 0, y = 0;
      if (!number(w[2], x) || !number(w[3], y)) fail("'pointer' takes two numbers");
      a.kind = ScriptAction::Kind::Pointer;
      a.position = {static_cast<float>(x), static_cast<float>(y)};
    } else if (verb == "pause" || verb == "resume" || verb == "quit") {
      args(0);
      a.kind = verb == "pause"    ? ScriptAction::Kind::Pause
               : verb == "resume" ? ScriptAction::Kind::Resume
                                  : ScriptAction::Kind::Quit;
    } else if (verb == "ads") {
      args(1);
      // Only checked here; the text is kept and parsed again when the action is applied.
      if (!adservice::parseMode(w[2])) fail("'ads' takes fill, slow or offline");
      a.kind = ScriptAction::Kind::Ads;
      a.target = std::string(w[2]);
    } else {
      fail("unknown action '" + std::string(w[1]) + "'");
    }
    out.push_back(std::move(a));
    if (end == text.size()) break;
  }
  // The sort must be stable so that actions at the same time keep their file order, such as a
  // press written before its release. The player needs the list in time order, as it stops at the
  // first action not yet due.
  std::stable_sort(out.begin(), out.end(), [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
  return out;
}

std::vector<ScriptAction> loadScriptFile(const std::string& path) {
  std::string text;
  if (std::error_code ec = engine::readRegularFile(path, text, kMaxScriptBytes))
    throw ScriptError("script " + engine::escapeForTerminal(path) + " " +
                      engine::describeReadError(ec, kMaxScriptBytes));
  return parseScript(text);
}

ScriptPlayer::ScriptPlayer(engine::World& world, std::vector<ScriptAction> actions, Clicker click)
    : world_(world), actions_(std::move(actions)), click_(std::move(click)) {
  // The hook captures this, so the player must stay at its address, and the world must outlive it
  // for the destructor to remove the hook.
  hook_ = world_.addHook(engine::Stage::FrameStart, [this] {
    // A long frame applies several actions at once. The small tolerance covers rounding: a clock
    // built from steps of 1/60 may stand just under 0.5 when an action at 0.5 is due. next_ moves
    // on before apply runs.
    double now = world_.time().realTime;
    while (next_ < actions_.size() && actions_[next_].at <= now + 1e-9) apply(actions_[next_++]);
  });
}

ScriptPlayer::~ScriptPlayer() { world_.removeHook(hook_); }

void ScriptPlayer::apply(const ScriptAction& a) {
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::Click: {
      // The click happens at the script's moment, not at the frame that noticed it.
      engine::Input::MomentScope at(world_.input(), a.at);
      engine::SceneObject* found = nullptr;
      // Several objects may share a name: the first active one visited is taken, and the test on
      // found keeps later ones from replacing it.
      world_.forEachLoaded([&](engine::SceneObject& o) {
        if (!found && o.activeInScene() && o.name() == a.target) found = &o;
      });
      // Warns when no object matches, when no click function was given, or when that function
      // returns false; the script goes on in each case.
      if (!found || !click_ || !click_(*found))
        engine::DebugLog::warning("script line " + std::to_string(a.line) + ": no active button named '" + a.target +
                                  "'");
      break;
    }
    case K::Key:
      // Both events carry the same time, so the press must be queued first.
      world_.input().queue(engine::KeyEvent{a.key, true, a.at});
      world_.input().queue(engine::KeyEvent{a.key, false, a.at});
      break;
    case K::Press:
      // The key stays down until a release action for it; the player does not let go of it by
      // itself.
      world_.input().queue(engine::KeyEvent{a.key, true, a.at});
      break;
    case K::Release:
      world_.input().queue(engine::KeyEvent{a.key, false, a.at});
      break;
    case K::Pointer:
      world_.input().queue(engine::PointerEvent{engine::PointerEvent::Kind::Press, a.position, 0, a.at});
      world_.input().queue(engine::PointerEvent{engine::PointerEvent::Kind::Release, a.position, 0, a.at});
      break;
    case K::Pause:
      world_.sendPause(true);
      break;
    case K::Resume:
      world_.sendPause(false);
      break;
    case K::Quit:
      world_.sendQuit();
      break;
    case K::Ads:
      // Tested again because the player accepts a list of actions that did not come from
      // parseScript.
      if (auto m = adservice::parseMode(a.target)) adservice::setMode(*m);
      break;
  }
}

}  // namespace backends
