#include "Ovaro/File/FileJob.h"

#include <pthread.h>

#include <cerrno>
#include <exception>
#include <system_error>

namespace Ovaro {
namespace {

struct Job {
  const std::function<void()>* work;
  std::exception_ptr failure;
};

void* runJob(void* arg) noexcept {
  auto* job = static_cast<Job*>(arg);
  try {
    (*job->work)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void runFileJob(const std::function<void()>& job) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A browser page without cross-origin isolation has no threads: the job runs here, which is what
  // the caller's wait for its worker amounts to anyway.
  job();
#else
  // What runs here must hold in the stack a phone gives a thread.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kFileJobStackBytes);
  Job state{&job, nullptr};
  pthread_t worker;
  const int started = pthread_create(&worker, &attr, runJob, &state);
  pthread_attr_destroy(&attr);
  if (started != 0) throw std::system_error(started, std::generic_category(), "can't start a file job");
  pthread_join(worker, nullptr);
  if (state.failure) std::rethrow_exception(state.failure);
#endif
}

}  // namespace Ovaro
