#pragma once
// The bridge to Java classes and objects of the running Android application. No device exists on
// our platforms, so the runtime behind it is simulated: it hosts the classes the framework calls
// (the intent class, the engine's player class and its activity, the vibrator service) and behaves
// as they do on a phone, errors included. Whatever the simulated activity starts or the vibrator
// is asked for goes to a host: the headless host records it, the desktop shows it.
//
//   android::JavaClass intentClass("android.content.Intent");
//   android::JavaObject intent = android::JavaObject::create("android.content.Intent");
//   intent.call("setAction", intentClass.getStaticString("ACTION_SEND"));
//   vibrator.call("vibrate", android::JLong{200});
//
// Arguments carry their Java types: JLong, JInt, strings, JLongArray and objects. A class, field or
// method that is not hosted, or arguments that match no signature, raise BridgeError with the
// Java exception's name, as the real bridge does. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace android {

/// A Java exception that crossed the bridge: "java.lang.NoSuchMethodError: ...".
class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JLong {
  int64_t value = 0;
};
struct JInt {
  int32_t value = 0;
};
using JLongArray = std::vector<int64_t>;

namespace detail {
struct Instance;
struct ClassDef;
enum class Want { None, Object, String };  // what a call's caller expects back
}  // namespace detail

class JavaObject;
using JavaValue = std::variant<std::monostate, JInt, JLong, std::string, JLongArray, std::shared_ptr<detail::Instance>>;

/// A handle to a Java object; empty for Java's null.
class JavaObject {
 public:
  JavaObject() = default;
  /// `new className(args...)`. Throws BridgeError when the class or constructor is not hosted.
  template <class... A>
  static JavaObject create(std::string_view className, A&&... args) {
    return construct(className, {toValue(std::forward<A>(args))...});
  }
  static JavaObject construct(std::string_view className, std::vector<JavaValue> args);

  [[nodiscard]] bool isNull() const { return !self_; }
  /// The object's class name; empty for null.
  [[nodiscard]] std::string className() const;
  /// "android.content.Intent#3": the class and the runtime's number for the object.
  [[nodiscard]] std::string label() const;

  /// Calls a method and drops any result.
  template <class... A>
  void call(std::string_view method, A&&... args) const {
    invoke(method, {toValue(std::forward<A>(args))...}, Result::None);
  }
  /// Calls a method that returns an object.
  template <class... A>
  JavaObject callObject(std::string_view method, A&&... args) const {
    return JavaObject(std::get<std::shared_ptr<detail::Instance>>(
        invoke(method, {toValue(std::forward<A>(args))...}, Result::Object)));
  }
  /// Calls a method that returns a String (null reads as empty).
  template <class... A>
  std::string callString(std::string_view method, A&&... args) const {
    JavaValue v = invoke(method, {toValue(std::forward<A>(args))...}, Result::String);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
  }

  bool operator==(const JavaObject& o) const { return self_ == o.self_; }

  // Argument conversions: the Java type is always spelled out, except for strings and objects.
  static JavaValue toValue(JLong v) { return v; }
  static JavaValue toValue(JInt v) { return v; }
  static JavaValue toValue(const char* s) { return std::string(s); }
  static JavaValue toValue(std::string s) { return s; }
  static JavaValue toValue(std::string_view s) { return std::string(s); }
  static JavaValue toValue(JLongArray a) { return a; }
  static JavaValue toValue(const JavaObject& o) { return o.self_; }

 private:
  friend class JavaClass;
  using Result = detail::Want;
  explicit JavaObject(std::shared_ptr<detail::Instance> self) : self_(std::move(self)) {}
  JavaValue invoke(std::string_view method, std::vector<JavaValue> args, Result want) const;
  std::shared_ptr<detail::Instance> self_;
};

/// A handle to a Java class by its full name.
class JavaClass {
 public:
  /// Throws BridgeError ("java.lang.ClassNotFoundException") for a class the runtime does not host.
  explicit JavaClass(std::string_view name);
  [[nodiscard]] const std::string& name() const;

  [[nodiscard]] std::string getStaticString(std::string_view field) const;
  [[nodiscard]] JavaObject getStaticObject(std::string_view field) const;

  template <class... A>
  void callStatic(std::string_view method, A&&... args) const {
    invoke(method, {JavaObject::toValue(std::forward<A>(args))...}, detail::Want::None);
  }
  template <class... A>
  JavaObject callStaticObject(std::string_view method, A&&... args) const {
    return JavaObject(std::get<std::shared_ptr<detail::Instance>>(
        invoke(method, {JavaObject::toValue(std::forward<A>(args))...}, detail::Want::Object)));
  }

 private:
  JavaValue invoke(std::string_view method, std::vector<JavaValue> args, detail::Want want) const;
  const detail::ClassDef* def_;
};

// ---- What the simulated device does, as its hosts see it -------------------------------------------

/// An intent the activity was asked to start, as plain data.
struct IntentData {
  std::string action;
  std::string type;
  std::map<std::string, std::string> extras;  // String extras by key
  std::shared_ptr<const IntentData> target;   // a chooser's EXTRA_INTENT
  /// For a chooser over a plain-text send intent: its text and the chooser's title.
  struct Share {
    std::string text, subject;
  };
  [[nodiscard]] std::optional<Share> share() const;
};

struct VibrationRequest {
  enum class Kind { OneShot, Pattern, Default, Cancel };
  Kind kind = Kind::OneShot;
  int64_t milliseconds = 0;      // OneShot and Default: how long
  std::vector<int64_t> pattern;  // off, on, off, on... in milliseconds
  int32_t repeat = -1;           // index to repeat the pattern from; -1: once
};

/// Where the simulated device's effects go.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;
  virtual void startActivity(const IntentData& intent) = 0;
  virtual void vibrate(const VibrationRequest& request) = 0;
};

// ---- The runtime's configuration --------------------------------------------------------------------

/// Class names of the engine's own Java side.
inline constexpr const char* kPlayerClass = "org.tamble.engine.Player";
inline constexpr const char* kActivityClass = "org.tamble.engine.PlayerActivity";
/// How long the vibrator's argument-less "vibrate" lasts.
inline constexpr int64_t kDefaultVibrationMs = 300;

class Runtime {
 public:
  /// The host that receives intents and vibrations; the headless recording host until set.
  static void setHost(std::shared_ptr<BridgeHost> host);
  static BridgeHost& host();
  /// Simulated device conditions: an activity in the foreground (else "currentActivity" is
  /// null), a vibrator (else "getSystemService" answers null for it).
  static void setActivityRunning(bool running);
  static void setVibratorPresent(bool present);
  /// Records every bridge call as a line of text (off by default: a long run would grow it).
  static void setJournal(bool on);
  static const std::vector<std::string>& journal();
  /// A fresh device: activity running, vibrator present, no journal, the recording host, object
  /// numbers from 1 again. Handles taken before stay valid but refer to the old objects.
  static void reset();
};

}  // namespace android
