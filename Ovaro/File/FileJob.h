#pragma once
// A file job: a piece of file work run on a freshly started worker thread while the calling
// thread waits for it, so that jobs never overlap. Whatever the job throws is rethrown on the
// waiting thread; nothing escapes the worker (an escaping exception would end the process).
#include <cstddef>
#include <functional>

namespace Ovaro {

/// The workers' stack: what a phone gives a thread, not the desktop's 8 MB.
inline constexpr size_t kFileJobStackBytes = size_t{256} << 10;

/// Runs `job` on a new worker and waits. Rethrows the job's exception, or std::system_error when
/// no thread can be started.
void runFileJob(const std::function<void()>& job);

}  // namespace Ovaro
