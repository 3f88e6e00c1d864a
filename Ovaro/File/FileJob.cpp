#include "Ovaro/File/FileJob.h"

#include <exception>
#include <thread>

namespace Ovaro {

void runFileJob(const std::function<void()>& job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A browser page without cross-origin isolation has no threads: the job runs here, which is what
  // the caller's wait for its worker amounts to anyway.
  job();
#else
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
#endif
}

}  // namespace Ovaro
