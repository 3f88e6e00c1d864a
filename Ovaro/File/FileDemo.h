#pragma once
// Demo: opens a record with one integer when its scene starts, logs it and adds 1 in memory; the
// hub writes the new value at quit, so each run logs one more than the last.
#include <cstdint>
#include <memory>

#include "Ovaro/File/ISerializable.h"
#include "engine/core/Behaviour.h"
#include "engine/meta/Meta.h"

class FileDemo : public engine::Behaviour {
 public:
  class Data : public Ovaro::SerializableBase {
   public:
    int32_t gold = 0;
    static void describe(engine::meta::TypeBuilder<Data>& t);
  };

  std::shared_ptr<Data> data;

 protected:
  void onStart() override;
};
