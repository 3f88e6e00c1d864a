#pragma once
// The debug log: plain, warning and error lines, rich-text colour tags, pluggable sinks.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;  // as written, colour tags included
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogLine& line) = 0;
};

/// Keeps every line in memory; tests read `lines`.
class MemoryLogSink : public LogSink {
 public:
  void write(const LogLine& line) override;
  [[nodiscard]] std::vector<LogLine> lines() const;
  [[nodiscard]] bool contains(std::string_view text) const;  // any line containing `text`
  [[nodiscard]] size_t count(LogLevel level) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

/// Writes to stderr; colour tags become ANSI colours when `ansi` is set, else are stripped.
class ConsoleLogSink : public LogSink {
 public:
  explicit ConsoleLogSink(bool ansi);
  void write(const LogLine& line) override;

 private:
  bool ansi_;
};

/// Appends to a file with colour tags stripped.
class FileLogSink : public LogSink {
 public:
  explicit FileLogSink(const std::string& path);
  ~FileLogSink() override;
  void write(const LogLine& line) override;

 private:
  std::FILE* file_ = nullptr;
};

class DebugLog {
 public:
  static void info(std::string_view text);
  static void warning(std::string_view text);
  static void error(std::string_view text);
  /// Composite formatting with fmt's "{0}" placeholders.
  template <class... A>
  static void infoFormat(fmt::format_string<A...> f, A&&... a) {
    info(fmt::format(f, std::forward<A>(a)...));
  }
  static void write(LogLevel level, std::string_view text);

  /// Sinks receive every line; the console sink is installed by the program, not by default.
  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  static void clearSinks();

  /// Removes "<color=...>" and "</color>" tags (and b, i, size tags) from rich text.
  static std::string stripTags(std::string_view text);
  /// Turns colour tags into ANSI escapes (named colours and #RRGGBB or #RRGGBBAA).
  static std::string toAnsi(std::string_view text);
};

}  // namespace engine
