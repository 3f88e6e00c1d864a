/*
 * Carries each log line to the registered sinks and turns rich-text tags into ANSI colours or
 * removes them. DebugLog::write hands the text, tags intact, to every sink in a snapshot of the
 * shared list, and each sink treats the tags its own way: memory keeps them, the file strips them,
 * the console does either. Both conversions run through one scanner, transform. With no sink
 * added, a line goes nowhere.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> list;
};
Sinks& sinks() {
  // no reset: the program's log outputs
  static Sinks s;
  return s;
}

// The tag names a rich-text line may carry; anything else is left as text.
bool parseTag(std::string_view text, size_t at, size_t& end, std::string& name, std::string& value, bool& closing) {
  if (text[at] != '<') return false;
  size_t close = text.find('>', at);
  if (close == std::string_view::npos) return false;
  std::string_view body = text.substr(at + 1, close - at - 1);
  // For "</color>" the body is "/color", which gives closing = true, name "color" and an empty
  // value; "<color=red>" gives name "color" and value "red".
  closing = !body.empty() && body[0] == '/';
  if (closing) body.remove_prefix(1);
  size_t eq = body.find('=');
  name = std::string(body.substr(0, eq));
  value = eq == std::string_view::npos ? "" : std::string(body.substr(eq + 1));
  static const char* known[] = {"color", "b", "i", "size"};
  // In "a < b > c" the name is " b " with its spaces, which is not known, so the text stays. The
  // end is set only on success.
  if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return name == k; })) return false;
  end = close + 1;
  return true;
}

// Gives the escape that sets a 24-bit text colour, or an empty string for a value it does not
// know. Quotes around the value are dropped first. "#FF8000" becomes 255;128;0, and the alpha
// digits of an eight-digit colour are ignored.
std::string ansiFor(std::string value) {
  if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
  static const std::map<std::string, std::string> named = {
      {"red", "255;0;0"},       {"green", "0;128;0"},    {"blue", "0;0;255"},    {"yellow", "255;255;0"},
      {"white", "255;255;255"}, {"black", "0;0;0"},      {"cyan", "0;255;255"},  {"magenta", "255;0;255"},
      {"orange", "255;165;0"},  {"grey", "128;128;128"}, {"gray", "128;128;128"}};
  if (auto it = named.find(value); it != named.end()) return "\x1b[38;2;" + it->second + "m";
  if (value.size() >= 7 && value[0] == '#') {
    auto hex = [&](size_t i) { return std::strtol(value.substr(i, 2).c_str(), nullptr, 16); };
    return fmt::format("\x1b[38;2;{};{};{}m", hex(1), hex(3), hex(5));
  }
  return "";
}

std::string transform(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size());
  // The escapes of the colours still open, innermost last.
  std::vector<std::string> colours;
  for (size_t i = 0; i < text.size();) {
    size_t end;
    std::string name, value;
    bool closing;
    if (text[i] == '<' && parseTag(text, i, end, name, value, closing)) {
      if (ansi && name == "color") {
        if (closing) {
          if (!colours.empty()) colours.pop_back();
          // The ANSI reset ends all colouring, so the enclosing colour has to be sent again: when
          // blue closes inside red, the output is a reset followed by red.
          out += "\x1b[0m";
          if (!colours.empty()) out += colours.back();
        } else {
          // An unknown colour is pushed as an empty string, so that its closing tag pops its own
          // entry and not the enclosing one.
          colours.push_back(ansiFor(value));
          out += colours.back();
        }
      }
      i = end;
    } else {
      // Only one character is passed over, so a tag right after a stray '<' is still found:
      // "<<b>x" becomes "<x".
      out += text[i++];
    }
  }
  // Keeps a colour left open from running on into later output.
  if (ansi && !colours.empty()) out += "\x1b[0m";
  return out;
}

}  // namespace

void MemoryLogSink::write(const LogLine& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
}
// Returns a copy, which stays valid while other threads go on logging.
std::vector<LogLine> MemoryLogSink::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
bool MemoryLogSink::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}
size_t MemoryLogSink::count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}
void MemoryLogSink::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

ConsoleLogSink::ConsoleLogSink(bool ansi) : ansi_(ansi) {}
void ConsoleLogSink::write(const LogLine& line) {
  const char* prefix = line.level == LogLevel::Error     ? (ansi_ ? "\x1b[31merror:\x1b[0m " : "error: ")
                       : line.level == LogLevel::Warning ? (ansi_ ? "\x1b[33mwarning:\x1b[0m " : "warning: ")
                                                         : "";
  std::string text = ansi_ ? DebugLog::toAnsi(line.text) : DebugLog::stripTags(line.text);
  std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
}

// Mode "a" keeps what earlier runs wrote. If the file cannot be opened, file_ is null and write
// drops its lines.
FileLogSink::FileLogSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}
FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}
void FileLogSink::write(const LogLine& line) {
  if (!file_) return;
  const char* prefix = line.level == LogLevel::Error ? "error: " : line.level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(file_, "%s%s\n", prefix, DebugLog::stripTags(line.text).c_str());
  // Flushed after each line, so the lines already written are not lost in the stdio buffer if the
  // program crashes.
  std::fflush(file_);
}

void DebugLog::info(std::string_view text) { write(LogLevel::Info, text); }
void DebugLog::warning(std::string_view text) { write(LogLevel::Warning, text); }
void DebugLog::error(std::string_view text) { write(LogLevel::Error, text); }

void DebugLog::write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  Sinks& s = sinks();
  std::vector<std::shared_ptr<LogSink>> copy;
  {
    std::lock_guard lock(s.mutex);
    // The sinks run outside the lock, so one may itself log or change the list without a deadlock.
    // The copied pointers keep a sink alive if it is removed meanwhile, and it may still receive
    // this line. Two threads can be in the same sink at once, so a sink has to guard its own
    // state.
    copy = s.list;
  }
  for (auto& sink : copy) sink->write(line);
}

void DebugLog::addSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(sinks().mutex);
  // A sink added twice receives each line twice.
  sinks().list.push_back(std::move(sink));
}
void DebugLog::removeSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(sinks().mutex);
  auto& l = sinks().list;
  // Drops every entry for this sink; one that was not added changes nothing.
  l.erase(std::remove(l.begin(), l.end(), sink), l.end());
}
void DebugLog::clearSinks() {
  std::lock_guard lock(sinks().mutex);
  sinks().list.clear();
}

std::string DebugLog::stripTags(std::string_view text) { return transform(text, false); }
std::string DebugLog::toAnsi(std::string_view text) { return transform(text, true); }

}  // namespace engine
