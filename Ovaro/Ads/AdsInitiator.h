#pragma once
// Base of the components that start an ad network's adapter: placed in the first scene, the first
// copy persists (later copies remove themselves) and each starts its adapter when its scene starts.
// The adapter's Init() runs once per process, so a copy on its way out may call it harmlessly.
#include "Ovaro/Core/Singleton.h"

template <class T>
class AdsInitiator : public Ovaro::ManagerSingleton<T> {
 public:
  virtual void Init() = 0;

 protected:
  void onWake() override { Ovaro::ManagerSingleton<T>::onWake(); }
  void onStart() override { Init(); }
};
