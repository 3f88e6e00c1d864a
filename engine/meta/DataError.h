#pragma once
// Bad data in a scene, template, asset or save file, named by file, object and field.
#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string object, std::string field, const std::string& message);
  const std::string file, object, field;
  const std::string message;
};

}  // namespace engine
