#pragma once
// A behaviour component: a component that can own timed routines.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  /// Begins a routine owned by this behaviour; its first step runs inside this call.
  /// On an object that is not active in the hierarchy nothing runs and a warning is logged.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle h);
  void stopAllRoutines();

  /// Calls the method registered under `method` (see meta::TypeBuilder::method) after
  /// `seconds` of scaled time, unless this behaviour's object is deactivated or destroyed first.
  void invokeLater(std::string_view method, double seconds);

 private:
  friend class World;
  friend class RoutineScheduler;
  std::vector<RoutineHandle> routines_;
  size_t pruneAt_ = 16;  // ended routines are forgotten when the list doubles: O(1) amortised starts
};

}  // namespace engine
