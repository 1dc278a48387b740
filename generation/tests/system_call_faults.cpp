/*
 * Stands between the code under test and four system calls, so that a chosen call fails with a
 * chosen errno. The linker's --wrap sends open, flock, pwrite and close to the __wrap_ functions,
 * and the __real_ names reach the system's own. Each wrapper asks ShouldFail, which counts calls
 * against the single plan that a PlannedFault sets and clears.
 */
#include "system_call_faults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <optional>
#include <stdexcept>

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_flock(int fd, int operation);
ssize_t __real_pwrite(int fd, const void* buffer, size_t size, off_t offset);
int __real_close(int fd);
}

namespace blotterwisp::testing {
namespace {

struct Plan {
  Fault fault;
  int calls = 0;
  int failures = 0;
};
std::optional<Plan> plan;

// Counts a call of `call` and tells whether it is to fail, with errno set.
bool ShouldFail(SystemCall call) {
  if (!plan || plan->fault.call != call) return false;
  const int n = ++plan->calls;
  const Fault& f = plan->fault;
  // Subtracting avoids the overflow of first + count when count is INT_MAX. With first 3 and count
  // 2, calls 3 and 4 fail and call 5 passes.
  if (n < f.first || n - f.first >= f.count) return false;
  ++plan->failures;
  errno = f.error;
  return true;
}

}  // namespace

PlannedFault::PlannedFault(const Fault& fault) {
  if (plan) throw std::logic_error("one planned fault at a time");
  plan = Plan{fault};
}

PlannedFault::~PlannedFault() { plan.reset(); }

int PlannedFault::failures() const { return plan->failures; }

}  // namespace blotterwisp::testing

using blotterwisp::testing::ShouldFail;
using blotterwisp::testing::SystemCall;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  // The mode argument is read only when the flags call for one, as reading an absent argument is
  // undefined. O_TMPFILE includes the O_DIRECTORY bit, so its whole mask is compared.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (ShouldFail(SystemCall::kOpen)) return -1;
  return __real_open(path, flags, mode);
}

int __wrap_flock(int fd, int operation) {
  if (ShouldFail(SystemCall::kFlock)) return -1;
  return __real_flock(fd, operation);
}

ssize_t __wrap_pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (ShouldFail(SystemCall::kPwrite)) return errno == 0 ? 0 : -1;
  return __real_pwrite(fd, buffer, size, offset);
}

int __wrap_close(int fd) {
  // The real close comes first, so it cannot overwrite the errno that ShouldFail sets.
  const int result = __real_close(fd);
  if (ShouldFail(SystemCall::kClose)) return -1;
  return result;
}

}  // extern "C"
