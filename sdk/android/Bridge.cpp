/*
 * Answers Java calls made through JavaObject and JavaClass from a small table of hosted classes
 * written in C++, with no Java machine involved. A call is first spelled out as a journal line,
 * then resolved by name and exact argument types, checked against the kind of result the caller
 * wants, and run as a C++ function. Started activities and vibrations are passed on to the current
 * BridgeHost. Failures are thrown as BridgeError with the name of the Java exception in front. The
 * class table, host, journal and object numbers live in one process-wide State, made on first use;
 * Runtime::reset() restores the rest of it but keeps the class table.
 */
#include "sdk/android/Bridge.h"

#include <functional>

#include "engine/core/ProcessState.h"
#include "engine/meta/EnumNames.h"
#include "sdk/android/RecordingHost.h"

namespace android {
namespace detail {

// The order must match the ENGINE_ENUM_NAMES list below, which gives the spelling of each type in
// messages. There is no member for an empty value, since no parameter can have that type.
enum class JType { Int, Long, String, LongArray, Object };
// What a method is declared to return. checkResult() compares this with what the caller wants
// before the method runs.
enum class Returns { Void, String, Object };

}  // namespace detail
}  // namespace android

// The Java spelling of each parameter type, as signatures in messages show it.
ENGINE_ENUM_NAMES(android::detail::JType, "int", "long", "String", "long[]", "Object");

namespace android {
namespace detail {

using Args = std::vector<JavaValue>;
using Fn = std::function<JavaValue(const std::shared_ptr<Instance>& self, const Args& args)>;

// One overload of a method or constructor. Overloads share a name and differ in params, and
// resolve() takes the first entry that fits.
struct MethodDef {
  std::string name;
  std::vector<JType> params;
  Returns returns = Returns::Void;
  // May be null only for a constructor, where construct() tests for it; both invoke() functions
  // call it untested. For a static method, self is null.
  Fn fn;
};

// A hosted class. An empty constructors list means that construct() refuses to make it, as with
// the activity and the vibrator, which are reached through other calls.
struct ClassDef {
  std::string name;
  // Functions rather than stored values, because currentActivity depends on the state at the
  // moment it is read. The std::less<> comparison lets a string_view be looked up without building
  // a string.
  std::map<std::string, std::function<JavaValue()>, std::less<>> statics;
  std::vector<MethodDef> constructors, methods, staticMethods;
};

// A Java object. Copies of its shared_ptr refer to the same object, as Java references do, so a
// change made through one is seen through the others.
struct Instance {
  // Points into State::classes and does not own the class, so entries there must outlive every
  // instance.
  const ClassDef* cls = nullptr;
  // Tells objects apart in the journal, as in "android.content.Intent#2". It counts over all
  // classes together, not per class.
  uint64_t number = 0;
  // An intent keeps "action", "type" and one "extra:<name>" entry per extra here. The prefix keeps
  // an extra named "type" from overwriting the intent's own type.
  std::map<std::string, JavaValue, std::less<>> fields;
};

}  // namespace detail

namespace {

using detail::Args;
using detail::ClassDef;
using detail::Instance;
using detail::JType;
using detail::MethodDef;
using detail::Returns;
using Ptr = std::shared_ptr<Instance>;

// Serves both as the key in the class table and as the name the cast checks compare with, so an
// intent is recognised by this text.
constexpr const char* kIntent = "android.content.Intent";
constexpr const char* kVibrator = "android.os.Vibrator";
constexpr const char* kActionSend = "android.intent.action.SEND";
constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
constexpr const char* kExtraText = "android.intent.extra.TEXT";
constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
constexpr const char* kExtraTitle = "android.intent.extra.TITLE";

// What the whole bridge shares. A new field that tests can change also needs a line in
// Runtime::reset().
struct State {
  // A std::map keeps its entries at fixed addresses, which Instance::cls and JavaClass::def_ rely
  // on. Another container could leave them dangling when it grows.
  std::map<std::string, ClassDef, std::less<>> classes;
  // Never null once state() has returned, because setHost() replaces null by a new RecordingHost.
  // The hosted methods call it without a test.
  std::shared_ptr<BridgeHost> host;
  bool activityRunning = true;
  bool vibratorPresent = true;
  bool journalOn = false;
  std::vector<std::string> journal;
  uint64_t nextNumber = 1;
  Ptr activity, vibrator;  // made when first reached
};

// Declared ahead because state() calls it, while the functions it stores call state() in turn.
void defineClasses(State& s);

// Builds the state on the first call. The class functions may call state() only when they are
// invoked: a call from defineClasses() itself would enter this initialiser again before it has
// finished.
State& state() {
  static State s = [] {
    State fresh;
    defineClasses(fresh);
    fresh.host = std::make_shared<RecordingHost>();
    return fresh;
  }();
  return s;
}

// Puts the exception's Java name in front of the message, as in "java.lang.ClassNotFoundException:
// a.b.C". Being noreturn, it lets resolve() and findClass() end on it without a return value.
[[noreturn]] void raise(const std::string& javaException, const std::string& message) {
  throw BridgeError(javaException + ": " + message);
}

// Makes an object without running a constructor. The class must be in the table, since the result
// of find() is used untested; callers pass the names of hosted classes.
Ptr make(std::string_view className) {
  State& s = state();
  auto it = s.classes.find(className);
  auto p = std::make_shared<Instance>();
  p->cls = &it->second;
  p->number = s.nextNumber++;
  return p;
}

// A null reference gives "null", so that it can be journalled as a target or an argument without a
// test by the caller.
std::string label(const Ptr& p) { return p ? p->cls->name + "#" + std::to_string(p->number) : "null"; }

std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The escaping backslash goes out first and the character itself follows at the end of the
    // loop.
    if (c == '"' || c == '\\') out += '\\';
    // A line break is written as a backslash and an n, which keeps a journal entry on one line.
    // The continue stops the real line break from being added as well.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Spells a value as the journal shows it. The forms differ by type, so 40 is an int, 40L a long
// and "40" a String, and the line shows which overload was asked for.
std::string text(const JavaValue& v) {
  struct {
    std::string operator()(std::monostate) const { return "void"; }
    std::string operator()(JInt i) const { return std::to_string(i.value); }
    std::string operator()(JLong l) const { return std::to_string(l.value) + "L"; }
    std::string operator()(const std::string& s) const { return quote(s); }
    std::string operator()(const JLongArray& a) const {
      std::string out = "long[]{";
      for (size_t i = 0; i < a.size(); ++i) out += (i ? ", " : "") + std::to_string(a[i]);
      return out + "}";
    }
    std::string operator()(const Ptr& p) const { return label(p); }
  } visit;
  return std::visit(visit, v);
}

std::string signature(const std::string& name, const std::vector<JType>& params) {
  std::string out = name + "(";
  for (size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + std::string(engine::meta::enumName(params[i]));
  return out + ")";
}

// Types must be equal; nothing is widened as Java would do, so a JInt does not fit a long
// parameter. A null object still fits Object, because the variant holds a null Ptr, but it does
// not fit String.
bool matches(const std::vector<JType>& params, const Args& args) {
  if (params.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    const JavaValue& a = args[i];
    bool ok = false;
    switch (params[i]) {
      case JType::Int:
        ok = std::holds_alternative<JInt>(a);
        break;
      case JType::Long:
        ok = std::holds_alternative<JLong>(a);
        break;
      case JType::String:
        ok = std::holds_alternative<std::string>(a);
        break;
      case JType::LongArray:
        ok = std::holds_alternative<JLongArray>(a);
        break;
      case JType::Object:
        ok = std::holds_alternative<Ptr>(a);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The reverse of matches(), used to spell a failed call in the error text. Whatever is not one of
// the four tested types, an empty value included, is shown as Object.
std::vector<JType> typesOf(const Args& args) {
  std::vector<JType> out;
  for (const JavaValue& a : args) {
    if (std::holds_alternative<JInt>(a))
      out.push_back(JType::Int);
    else if (std::holds_alternative<JLong>(a))
      out.push_back(JType::Long);
    else if (std::holds_alternative<std::string>(a))
      out.push_back(JType::String);
    else if (std::holds_alternative<JLongArray>(a))
      out.push_back(JType::LongArray);
    else
      out.push_back(JType::Object);
  }
  return out;
}

// Finds the overload or raises NoSuchMethodError. Overloads with the right name but other
// parameters are collected for the message: vibrate with one JInt gives "no method vibrate(int) in
// android.os.Vibrator; there is vibrate(long), vibrate(long[], int), vibrate()". The reference
// returned points into the class table.
const MethodDef& resolve(const ClassDef& cls, const std::vector<MethodDef>& list, const std::string& name,
                         const Args& args, bool isStatic) {
  std::string offered;
  for (const MethodDef& m : list) {
    if (m.name != name) continue;
    if (matches(m.params, args)) return m;
    offered += (offered.empty() ? "" : ", ") + signature(m.name, m.params);
  }
  std::string what =
      std::string(isStatic ? "static method " : "method ") + signature(name, typesOf(args)) + " in " + cls.name;
  raise("java.lang.NoSuchMethodError", offered.empty() ? "no " + what : "no " + what + "; there is " + offered);
}

// Does nothing while the journal is off, though callers have built the line by then.
void record(std::string line) {
  State& s = state();
  if (s.journalOn) s.journal.push_back(std::move(line));
}

std::string argList(const Args& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + text(args[i]);
  return out;
}

/// Runs a call, journals it with its result or the exception it raised.
JavaValue run(const std::string& line, const std::function<JavaValue()>& body) {
  try {
    JavaValue v = body();
    // The line is written after the body has run, since it ends in the result, as in getType() ->
    // "text/plain". An empty value adds no arrow, so a void call and a String getter that found
    // nothing look alike.
    record(std::holds_alternative<std::monostate>(v) ? line : line + " -> " + text(v));
    return v;
  } catch (const BridgeError& e) {
    // Only BridgeError is journalled. Other exceptions, such as one thrown by a host, pass through
    // without a line.
    record(line + " threw " + e.what());
    throw;
  }
}

// Must run before the method's function, so that a call with the wrong result type has no effect
// at all. A caller that wants nothing may call any method, whatever it returns.
void checkResult(const MethodDef& m, detail::Want want, const std::string& owner) {
  bool ok = want == detail::Want::None || (want == detail::Want::Object && m.returns == Returns::Object) ||
            (want == detail::Want::String && m.returns == Returns::String);
  if (!ok)
    raise("java.lang.NoSuchMethodError", signature(m.name, m.params) + " of " + owner + " returns " +
                                             (m.returns == Returns::Void     ? "void"
                                              : m.returns == Returns::String ? "a String"
                                                                             : "an object") +
                                             ", not " + (want == detail::Want::Object ? "an object" : "a String"));
}

// ---- the hosted classes ----------------------------------------------------------------------------

const std::string& str(const Args& a, size_t i) { return std::get<std::string>(a[i]); }
// Like str(), needs arguments that matches() has accepted, which settles both the index and the
// type. The object itself may still be null, so callers test it.
const Ptr& obj(const Args& a, size_t i) { return std::get<Ptr>(a[i]); }

// Copies an intent into the plain record that the host receives, so later changes to the Java
// object do not reach it. The intent inside a chooser is converted by the same function. That
// recursion ends because putExtra takes only strings and createChooser wraps an existing intent in
// a new one, so no intent can contain itself.
std::shared_ptr<IntentData> intentData(const Instance& i) {
  auto d = std::make_shared<IntentData>();
  for (const auto& [key, value] : i.fields) {
    if (key == "action")
      d->action = std::get<std::string>(value);
    else if (key == "type")
      d->type = std::get<std::string>(value);
    else if (key.rfind("extra:", 0) == 0) {
      // Cuts off the six characters of "extra:", so "extra:android.intent.extra.TEXT" becomes
      // "android.intent.extra.TEXT".
      std::string name = key.substr(6);
      if (auto* s = std::get_if<std::string>(&value))
        d->extras[name] = *s;
      else if (auto* p = std::get_if<Ptr>(&value); p && *p && name == kExtraIntent)
        d->target = intentData(**p);
    }
  }
  return d;
}

// Fills the class table. Each function stored here runs inside run(), with arguments already
// matched to the parameter list beside it, so that list and the function's reads of its arguments
// must change together.
void defineClasses(State& s) {
  // The inner lambda captures a copy of the string, because v may refer to a temporary that is
  // gone when the constant is read.
  auto constant = [](const std::string& v) { return [v] { return JavaValue(v); }; };

  // android.content.Intent
  ClassDef intent;
  intent.name = kIntent;
  // Only the first entry names std::pair; it fixes the element type for the bare braces after it.
  for (auto [field, value] : {std::pair{"ACTION_SEND", kActionSend},
                              {"ACTION_CHOOSER", kActionChooser},
                              {"EXTRA_TEXT", kExtraText},
                              {"EXTRA_SUBJECT", kExtraSubject},
                              {"EXTRA_INTENT", kExtraIntent},
                              {"EXTRA_TITLE", kExtraTitle}})
    intent.statics[field] = constant(value);
  // Plain new Intent() has nothing to set, so it has no function and the object keeps an empty
  // field map.
  intent.constructors.push_back({"<init>", {}, Returns::Object, nullptr});
  intent.constructors.push_back({"<init>", {JType::String}, Returns::Object, [](const Ptr& i, const Args& a) {
                                   i->fields["action"] = str(a, 0);
                                   return JavaValue();
                                 }});
  // Builder-style setters answer the intent itself.
  auto setter = [](const char* field) {
    // The field name is captured as a pointer, so setter() must be given string literals.
    return [field](const Ptr& i, const Args& a) {
      i->fields[field] = str(a, 0);
      return JavaValue(i);
    };
  };
  intent.methods.push_back({"setAction", {JType::String}, Returns::Object, setter("action")});
  intent.methods.push_back({"setType", {JType::String}, Returns::Object, setter("type")});
  intent.methods.push_back(
      {"putExtra", {JType::String, JType::String}, Returns::Object, [](const Ptr& i, const Args& a) {
         i->fields["extra:" + str(a, 0)] = str(a, 1);
         return JavaValue(i);
       }});
  auto getter = [](const std::string& field) {
    return [field](const Ptr& i, const Args&) {
      auto it = i->fields.find(field);
      // A field that was never set gives an empty value, not an empty string. Callers that asked
      // for a String must be ready for it, as Java code is for null.
      return it != i->fields.end() && std::holds_alternative<std::string>(it->second) ? it->second : JavaValue();
    };
  };
  intent.methods.push_back({"getAction", {}, Returns::String, getter("action")});
  intent.methods.push_back({"getType", {}, Returns::String, getter("type")});
  intent.methods.push_back({"getStringExtra", {JType::String}, Returns::String, [](const Ptr& i, const Args& a) {
                              auto it = i->fields.find("extra:" + str(a, 0));
                              return it != i->fields.end() && std::holds_alternative<std::string>(it->second)
                                         ? it->second
                                         : JavaValue();
                            }});
  intent.staticMethods.push_back(
      {"createChooser", {JType::Object, JType::String}, Returns::Object, [](const Ptr&, const Args& a) {
         const Ptr& target = obj(a, 0);
         // The null test has to come before the class test, which reads through the pointer.
         if (!target) raise("java.lang.NullPointerException", "createChooser was given a null target intent");
         if (target->cls->name != kIntent)
           raise("java.lang.ClassCastException", target->cls->name + " cannot be cast to " + kIntent);
         Ptr chooser = make(kIntent);
         chooser->fields["action"] = std::string(kActionChooser);
         // Stores a reference to the target, not a copy. Changes made to the target before
         // startActivity() still show up in what the host receives.
         chooser->fields[std::string("extra:") + kExtraIntent] = target;
         chooser->fields[std::string("extra:") + kExtraTitle] = str(a, 1);
         return JavaValue(chooser);
       }});
  // The key is copied from the name before the class is moved, because a pair builds its first
  // member first.
  s.classes.emplace(intent.name, std::move(intent));

  // The engine's player class: where the running activity is found.
  ClassDef player;
  player.name = kPlayerClass;
  player.statics["currentActivity"] = [] {
    State& st = state();
    // Without a running activity the field reads as a null object rather than raising, so the
    // failure comes at the first call made on it.
    if (!st.activityRunning) return JavaValue(Ptr());
    // Made once and then reused, so repeated reads give the same object and number, also after the
    // activity was switched off and on again.
    if (!st.activity) st.activity = make(kActivityClass);
    return JavaValue(st.activity);
  };
  s.classes.emplace(player.name, std::move(player));

  // The activity.
  ClassDef activity;
  activity.name = kActivityClass;
  activity.methods.push_back({"getSystemService", {JType::String}, Returns::Object, [](const Ptr&, const Args& a) {
                                State& st = state();
                                // Android answers null for a service it does not have.
                                if (str(a, 0) != "vibrator" || !st.vibratorPresent) return JavaValue(Ptr());
                                if (!st.vibrator) st.vibrator = make(kVibrator);
                                return JavaValue(st.vibrator);
                              }});
  activity.methods.push_back({"startActivity", {JType::Object}, Returns::Void, [](const Ptr&, const Args& a) {
                                const Ptr& i = obj(a, 0);
                                if (!i)
                                  raise("java.lang.NullPointerException", "startActivity was given a null intent");
                                if (i->cls->name != kIntent)
                                  raise("java.lang.ClassCastException", i->cls->name + " cannot be cast to " + kIntent);
                                std::shared_ptr<IntentData> d = intentData(*i);
                                // Only a send intent or a chooser finds an activity. Any other
                                // action raises before the host hears of it.
                                if (d->action != kActionSend && d->action != kActionChooser)
                                  raise("android.content.ActivityNotFoundException",
                                        "No Activity found to handle Intent { act=" + d->action + " }");
                                state().host->startActivity(*d);
                                return JavaValue();
                              }});
  s.classes.emplace(activity.name, std::move(activity));

  // The vibrator service.
  ClassDef vibrator;
  vibrator.name = kVibrator;
  vibrator.methods.push_back({"vibrate", {JType::Long}, Returns::Void, [](const Ptr&, const Args& a) {
                                int64_t ms = std::get<JLong>(a[0]).value;
                                // The -1 at the end is the repeat value that stands for no
                                // repetition, as in Android's own vibrate call.
                                if (ms > 0) state().host->vibrate({VibrationRequest::Kind::OneShot, ms, {}, -1});
                                return JavaValue();  // no time, no vibration: the platform ignores it
                              }});
  vibrator.methods.push_back({"vibrate", {JType::LongArray, JType::Int}, Returns::Void, [](const Ptr&, const Args& a) {
                                const JLongArray& pattern = std::get<JLongArray>(a[0]);
                                int32_t repeat = std::get<JInt>(a[1]).value;
                                // Allows -1 or an index into the pattern: with four timings, -1 to
                                // 3. The cast keeps the comparison signed; against an unsigned
                                // size, -1 would turn into a huge number and be refused. An empty
                                // pattern accepts only -1.
                                if (repeat < -1 || repeat >= static_cast<int64_t>(pattern.size()))
                                  raise("java.lang.ArrayIndexOutOfBoundsException",
                                        "repeat index " + std::to_string(repeat) + " for a pattern of " +
                                            std::to_string(pattern.size()));
                                // Comes after the repeat test, so a bad repeat index raises even
                                // when the pattern would be dropped.
                                for (int64_t t : pattern)
                                  if (t < 0) return JavaValue();  // the platform drops a pattern with negative timings
                                // An empty pattern with repeat -1 is a valid call that does not
                                // reach the host.
                                if (!pattern.empty())
                                  state().host->vibrate({VibrationRequest::Kind::Pattern, 0, pattern, repeat});
                                return JavaValue();
                              }});
  vibrator.methods.push_back({"vibrate", {}, Returns::Void, [](const Ptr&, const Args&) {
                                state().host->vibrate({VibrationRequest::Kind::Default, kDefaultVibrationMs, {}, -1});
                                return JavaValue();
                              }});
  vibrator.methods.push_back({"cancel", {}, Returns::Void, [](const Ptr&, const Args&) {
                                state().host->vibrate({VibrationRequest::Kind::Cancel, 0, {}, -1});
                                return JavaValue();
                              }});
  s.classes.emplace(vibrator.name, std::move(vibrator));
}

// The reference stays valid for the life of the process, as no entry is removed from the table,
// not even by reset().
const ClassDef& findClass(std::string_view name) {
  State& s = state();
  auto it = s.classes.find(name);
  if (it == s.classes.end()) raise("java.lang.ClassNotFoundException", std::string(name));
  return it->second;
}

}  // namespace

// ---- JavaObject ----------------------------------------------------------------------------------------

JavaObject JavaObject::construct(std::string_view className, std::vector<JavaValue> args) {
  // Spelled from the requested name, before the lookup, so that an unknown class is journalled
  // too.
  std::string line = "new " + std::string(className) + "(" + argList(args) + ")";
  JavaValue v = run(line, [&] {
    const ClassDef& cls = findClass(className);
    if (cls.constructors.empty())
      raise("java.lang.InstantiationException", cls.name + " cannot be made through the bridge");
    const MethodDef& ctor = resolve(cls, cls.constructors, "<init>", args, false);
    // Comes after the constructor is resolved, so a failed attempt uses up no object number and
    // later labels stay the same.
    Ptr p = make(cls.name);
    // The constructor's own return value is dropped; the new object is the result.
    if (ctor.fn) ctor.fn(p, args);
    return JavaValue(p);
  });
  return JavaObject(std::get<Ptr>(v));
}

std::string JavaObject::className() const { return self_ ? self_->cls->name : std::string(); }
std::string JavaObject::label() const { return android::label(self_); }

// Calls a method on the object. Method names are looked up in its own class only, as hosted
// classes have no base class.
JavaValue JavaObject::invoke(std::string_view method, std::vector<JavaValue> args, Result want) const {
  std::string line = android::label(self_) + "." + std::string(method) + "(" + argList(args) + ")";
  return run(line, [&] {
    // Tested inside the body so that a call on null gets its journal line, with "null" as the
    // target, before the exception goes on to the caller.
    if (!self_)
      raise("java.lang.NullPointerException",
            "Attempt to invoke method '" + std::string(method) + "' on a null object reference");
    const MethodDef& m = resolve(*self_->cls, self_->cls->methods, std::string(method), args, false);
    checkResult(m, want, self_->cls->name);
    JavaValue v = m.fn(self_, args);
    // Drops the result before run() sees it, so a setter called for its effect is journalled
    // without an arrow.
    if (want == Result::None) return JavaValue();
    // Turns an empty result into a null object, so whoever asked for an object can read a Ptr from
    // the variant.
    if (want == Result::Object && !std::holds_alternative<Ptr>(v)) return JavaValue(Ptr());
    return v;
  });
}

// ---- JavaClass ---------------------------------------------------------------------------------------

JavaClass::JavaClass(std::string_view name) : def_(&findClass(name)) {}

const std::string& JavaClass::name() const { return def_->name; }

// Reads a constant such as Intent's ACTION_SEND. A missing field and one that holds an object both
// raise NoSuchFieldError.
std::string JavaClass::getStaticString(std::string_view field) const {
  JavaValue v = run(def_->name + "." + std::string(field), [&] {
    auto it = def_->statics.find(field);
    if (it == def_->statics.end())
      raise("java.lang.NoSuchFieldError", "no static field " + std::string(field) + " in " + def_->name);
    // Runs the field's function on each read; nothing is cached.
    JavaValue value = it->second();
    if (!std::holds_alternative<std::string>(value))
      raise("java.lang.NoSuchFieldError", def_->name + "." + std::string(field) + " is not a String");
    return value;
  });
  // Cannot fail on the type, because the body raises for anything but a String.
  return std::get<std::string>(v);
}

// The object counterpart of getStaticString(). A null object is a valid result, as currentActivity
// gives when no activity runs; only a field of another type raises.
JavaObject JavaClass::getStaticObject(std::string_view field) const {
  JavaValue v = run(def_->name + "." + std::string(field), [&] {
    auto it = def_->statics.find(field);
    if (it == def_->statics.end())
      raise("java.lang.NoSuchFieldError", "no static field " + std::string(field) + " in " + def_->name);
    JavaValue value = it->second();
    if (!std::holds_alternative<Ptr>(value))
      raise("java.lang.NoSuchFieldError", def_->name + "." + std::string(field) + " is a String, not an object");
    return value;
  });
  return JavaObject(std::get<Ptr>(v));
}

// As JavaObject::invoke(), but it searches the static methods and passes a null self, which those
// functions must not use.
JavaValue JavaClass::invoke(std::string_view method, std::vector<JavaValue> args, detail::Want want) const {
  std::string line = def_->name + "." + std::string(method) + "(" + argList(args) + ")";
  return run(line, [&] {
    const MethodDef& m = resolve(*def_, def_->staticMethods, std::string(method), args, true);
    checkResult(m, want, def_->name);
    JavaValue v = m.fn(nullptr, args);
    if (want == detail::Want::None) return JavaValue();
    if (want == detail::Want::Object && !std::holds_alternative<Ptr>(v)) return JavaValue(Ptr());
    return v;
  });
}

// ---- IntentData ------------------------------------------------------------------------------------

std::optional<IntentData::Share> IntentData::share() const {
  if (action != kActionChooser || !target || target->action != kActionSend || target->type != "text/plain")
    return std::nullopt;
  Share s;
  if (auto it = target->extras.find(kExtraText); it != target->extras.end()) s.text = it->second;
  if (auto it = extras.find(kExtraTitle); it != extras.end()) s.subject = it->second;
  return s;
}

// ---- Runtime -------------------------------------------------------------------------------------------

void Runtime::setHost(std::shared_ptr<BridgeHost> host) {
  // Null puts a new RecordingHost in place, which keeps the rule that a host is always set.
  state().host = host ? std::move(host) : std::make_shared<RecordingHost>();
}
// The reference is good only while that host is installed, unless the caller holds its own
// shared_ptr; setHost() and reset() let go of it.
BridgeHost& Runtime::host() { return *state().host; }
// Affects later reads of currentActivity. Activity objects already handed out keep working.
void Runtime::setActivityRunning(bool running) { state().activityRunning = running; }
void Runtime::setVibratorPresent(bool present) { state().vibratorPresent = present; }
void Runtime::setJournal(bool on) { state().journalOn = on; }
// Returns the live list, not a copy, so it grows with later calls and is emptied by reset().
const std::vector<std::string>& Runtime::journal() { return state().journal; }

// Leaves the class table alone, because JavaClass and Instance objects that are still held point
// into it.
void Runtime::reset() {
  State& s = state();
  s.host = std::make_shared<RecordingHost>();
  s.activityRunning = true;
  s.vibratorPresent = true;
  s.journalOn = false;
  s.journal.clear();
  // Makes labels start from #1 again, so each test sees the same journal. Objects kept from before
  // the reset can then share a number with new ones.
  s.nextNumber = 1;
  // Drops only the bridge's own reference; the next read of currentActivity makes a new object.
  s.activity.reset();
  s.vibrator.reset();
}
const engine::ProcessReset kResetForTests{&Runtime::reset};

}  // namespace android
