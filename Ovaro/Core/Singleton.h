#pragma once
// The five ways a framework class exists once per process. The deriving class names itself as T,
// so every deriving class has its own static slot.
//   Singleton<T>            placed in a scene; the last one to wake holds the slot; dies with its scene
//   ManagerSingleton<T>     placed in a scene; the first one to wake persists, later copies remove
//                           their whole scene object at the end of the frame
//   MonoSingleton<T>        found in the loaded scenes on first use, or made as a persistent object
//   Scripton<T>             never placed; made on first use as a persistent "----------T----------"
//   ScriptableSingleton<T>  a configuration asset loaded by T's short name, initialised once
#include <string>

#include "Ovaro/Util/String.h"
#include "engine/app/ResourceLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/World.h"
#include "engine/meta/Meta.h"

namespace Ovaro {

namespace detail {
/// The short class name of T (without namespaces), from its registered member list.
template <class T>
const std::string& shortName() {
  return engine::meta::typeOf<T>().shortName;
}
inline constexpr engine::Color kBlue{0, 0, 1, 1};
}  // namespace detail

template <class T>
class Singleton : public engine::Behaviour {
 public:
  /// The T that woke last; empty (liveness test) once its scene is unloaded.
  static inline engine::Ref<T> instance;

 protected:
  void onWake() override {
    engine::onProcessReset(+[] { instance = {}; });
    instance = engine::Ref<T>(this->template getComponent<T>());
  }
};

template <class T>
class ManagerSingleton : public engine::Behaviour {
 public:
  static inline engine::Ref<T> instance;

 protected:
  void onWake() override {
    if (!instance.alive()) {
      engine::onProcessReset(+[] { instance = {}; });
      instance = engine::Ref<T>(this->template getComponent<T>());
      engine::World::current().markPersistent(sceneObject());
      return;
    }
    // A later copy goes whole; the deriving class's own wake work still runs on it this frame.
    engine::World::current().destroy(sceneObject());
  }
};

}  // namespace Ovaro

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  static inline engine::Ref<T> s_Instance;
  static inline bool s_IsCreated = false;

  /// The single T, found or made on first use.
  static engine::Ref<T> Instance() {
    if (s_IsCreated) return s_Instance;  // no liveness test once made, as the base promises
    if (s_Instance.alive()) return s_Instance;
    engine::World& world = engine::World::current();
    engine::onProcessReset(+[] {
      s_Instance = {};
      s_IsCreated = false;
    });
    s_Instance = engine::Ref<T>(world.template findFirst<T>());
    if (!s_Instance.alive()) {
      engine::SceneObject& o = world.make(Ovaro::detail::shortName<T>());
      world.markPersistent(o);
      s_Instance = engine::Ref<T>(&o.add<T>());
    }
    s_IsCreated = true;
    return s_Instance;
  }

 protected:
  void onDestroy() override {
    if (T* live = s_Instance.get()) engine::World::current().destroy(*live);
    s_Instance.reset();
    s_IsCreated = false;
  }
};

namespace Ovaro {

template <class T>
class Scripton : public engine::Behaviour {
 public:
  static inline engine::Ref<T> _instance;
  static constexpr const char* pattern = "----------";

  /// The single T, made on first use; scenes are never searched.
  static T& instance() {
    if (!_instance.alive()) {
      engine::World& world = engine::World::current();
      engine::onProcessReset(+[] { _instance = {}; });
      engine::SceneObject& o = world.make(std::string(pattern) + detail::shortName<T>() + pattern);
      T& t = o.add<T>();
      _instance = engine::Ref<T>(&t);
      world.markPersistent(t.sceneObject());
    }
    return *_instance;
  }

  /// Makes the instance if it does not exist yet and logs that once.
  static void Init() {
    if (_instance.alive()) return;
    T& t = instance();
    engine::DebugLog::info(String::color(t.name() + " Initialized.", detail::kBlue));
  }
};

/// Base of configuration assets that initialise once (the non-generic base).
class ScriptableSingletonBase : public engine::ConfigAsset {
 public:
  virtual void OnInitialized() = 0;
};

template <class T>
class ScriptableSingleton : public ScriptableSingletonBase {
 public:
  static inline engine::Ref<T> _instance;
  static inline bool IsInitialized = false;
  static constexpr const char* pattern = "----------";

  /// The short name of T: the name of its asset under assets/Resources.
  static const std::string& resourceName() { return detail::shortName<T>(); }

  /// The configuration asset, loaded on first use; empty (and nothing logged) when it is missing.
  static engine::Ref<T> instance() {
    if (!_instance.isNull()) return _instance;  // a plain test: assets are never destroyed in a run
    engine::onProcessReset(&ScriptableSingleton::resetForTests);
    _instance = engine::Ref<T>(engine::ResourceLoader::load<T>(resourceName()));
    return _instance;
  }

  /// Runs OnInitialized once per process.
  static void Init() {
    if (IsInitialized) return;
    engine::onProcessReset(&ScriptableSingleton::resetForTests);
    IsInitialized = true;
    T* asset = instance().get();
    if (!asset) {
      engine::DebugLog::error("configuration asset \"" + resourceName() + "\" is missing: add assets/Resources/" +
                              resourceName() + ".json");
      return;
    }
    asset->OnInitialized();
  }

  /// The base hook writes the blue "{0} Initialized" line; overrides call it first.
  void OnInitialized() override {
    engine::DebugLog::info(String::color(fmt::format("{0} Initialized", Nickname()), detail::kBlue));
  }

  [[nodiscard]] std::string Nickname() const { return std::string(pattern) + name() + pattern; }

  /// Forgets the loaded asset and the initialised mark (tests start from a fresh process state).
  static void resetForTests() {
    _instance.reset();
    IsInitialized = false;
  }
};

}  // namespace Ovaro
