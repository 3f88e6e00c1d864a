#include "Ovaro/File/FileJob.h"

#include <exception>
#include <thread>

namespace Ovaro {

void runFileJob(const std::function<void()>& job) {
  std::exception_ptr failure;
  std::thread worker([&]() noexcept {
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace Ovaro
