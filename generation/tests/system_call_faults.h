#pragma once

#include <climits>

namespace blotterwisp::testing {

// The system calls of the per-byte cycle that a test can make fail. They are
// intercepted at link time (--wrap), so the code under test is the library
// as it ships; with no fault planned every call goes straight through.
enum class SystemCall { kOpen, kFlock, kPwrite, kClose };

struct Fault {
  SystemCall call;
  int first;            // counting from the plan, the first call (1-based) that fails
  int error;            // errno it reports; 0 for kPwrite means a short write of 0 bytes
  int count = INT_MAX;  // how many calls in a row fail from `first` on
};

// Plans one fault for the calls made while the object lives. A failing open
// or pwrite does nothing; a failing flock takes no lock; a failing close still
// releases the descriptor, as the system does when close reports EIO.
class PlannedFault {
 public:
  explicit PlannedFault(const Fault& fault);
  ~PlannedFault();
  PlannedFault(const PlannedFault&) = delete;
  PlannedFault& operator=(const PlannedFault&) = delete;

  // How many calls of the planned kind failed.
  int failures() const;
};

}  // namespace blotterwisp::testing
