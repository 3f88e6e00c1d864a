#pragma once
// The contract of file-backed data records: each knows the full path of its save file.
#include <functional>
#include <string>

namespace Ovaro {

class ISerializable {
 public:
  virtual ~ISerializable() = default;
  /// The full path of the record's save file; set by File::Open, never part of the JSON text.
  [[nodiscard]] virtual const std::string& path() const = 0;
  virtual void setPath(std::string path) = 0;
};

/// The non-generic base of Serializable<T>.
class SerializableBase : public ISerializable {
 public:
  [[nodiscard]] const std::string& path() const override { return path_; }
  void setPath(std::string path) override { path_ = std::move(path); }

  /// Forgets the static instance of every record type read so far, so that the next read opens
  /// the save file again. For tests only: in a run, records live until the process ends, and the
  /// hub that the forgotten records were registered with goes on holding them.
  static void resetInstancesForTests();

 protected:
  /// Called by Serializable<T> when it first fills its slot.
  static void addInstanceReset(void (*reset)());

 private:
  std::string path_;
};

}  // namespace Ovaro
