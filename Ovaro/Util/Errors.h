#pragma once
// Error types of the utility library beyond the standard ones.
#include <stdexcept>

namespace Ovaro {

/// An operation the object does not offer, such as restarting a one-way sequence in place.
class NotSupported : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace Ovaro
