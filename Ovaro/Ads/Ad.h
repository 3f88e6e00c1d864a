#pragma once
// An ad network that can be initialised. Part of the framework's surface; the adapters are
// configuration assets started by their initiators instead.

namespace Ovaro {

class Ad {
 public:
  virtual ~Ad() = default;
  virtual void Init() = 0;
};

}  // namespace Ovaro
