// Each system call of the per-byte cycle failing on purpose, at a chosen byte
// of a real picture run: what the user is told, what stays in the file, which
// draws were taken, and that no descriptor is left open.

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_generator.h"
#include "random_source.h"
#include "system_call_faults.h"
#include "test_support.h"

namespace blotterwisp {
namespace {

using testing::PlannedFault;
using testing::ReadBytes;
using testing::StateAfter;
using testing::SystemCall;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

// The first ten bytes of the first 100 x 100 picture after start-up.
const Bytes kFirstTen = {0x00, 0x00, 0x64, 0x64, 0x00, 0x08, 0xDB, 0x33, 0x45, 0xAB};

// Runs the first 100 x 100 picture after start-up and returns
// "<exception type>: <what()>", or "ok".
std::string RunPicture(const std::string& name) {
  RandomSeed = 0;
  return testing::OutcomeOf([&] { GeneratePicture(100, 100, name); });
}

// Every call of the cycle is made once per byte on an existing file, so the
// tenth call of a kind belongs to offset 9, the sixth data byte.
TEST(ByteCycleFaultTest, AFailingCallEndsTheRunAtItsByte) {
  constexpr int kByte = 9;
  constexpr int kEveryCall = INT_MAX;
  const std::string kOpenFailure = "FileOpenError: Cannot open file \"%s\". ";
  const std::string kWriteFailure = "FileWriteError: Cannot write file \"%s\". ";
  const struct {
    const char* what;
    SystemCall call;
    int error;  // 0: a short write
    int calls;  // how many calls in a row fail
    const std::string& failure;
    const char* reason;
    std::size_t kept;  // bytes in the file afterwards
  } cases[] = {
      {"open: too many files", SystemCall::kOpen, EMFILE, kEveryCall, kOpenFailure, "Too many open files", 9},
      {"open: access refused", SystemCall::kOpen, EACCES, kEveryCall, kOpenFailure, "Permission denied", 9},
      // The file exists, so its failed open is final: no second try.
      {"open: refused once", SystemCall::kOpen, EACCES, 1, kOpenFailure, "Permission denied", 9},
      {"lock: no locks left", SystemCall::kFlock, ENOLCK, kEveryCall, kOpenFailure, "No locks available", 9},
      {"write: device error", SystemCall::kPwrite, EIO, kEveryCall, kWriteFailure, "Input/output error", 9},
      {"write: disk full", SystemCall::kPwrite, ENOSPC, kEveryCall, kWriteFailure, "No space left on device", 9},
      {"write: short", SystemCall::kPwrite, 0, kEveryCall, kWriteFailure, "No space left on device", 9},
      // The byte reached the file, but the system could not keep it (NFS, quota).
      {"close: device error", SystemCall::kClose, EIO, kEveryCall, kWriteFailure, "Input/output error", 10},
      {"close: quota", SystemCall::kClose, EDQUOT, kEveryCall, kWriteFailure, "Disk quota exceeded", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string name = dir.File("1.wbmp");
    testing::WriteBytes(name, {});
    std::string expected = c.failure + c.reason;
    expected.replace(expected.find("%s"), 2, name);

    const int descriptors = testing::OpenDescriptorCount();
    std::string outcome;
    {
      PlannedFault fault({c.call, kByte + 1, c.error, c.calls});
      outcome = RunPicture(name);
      EXPECT_GE(fault.failures(), 1);
    }
    EXPECT_EQ(outcome, expected);
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
    EXPECT_EQ(ReadBytes(name), Bytes(kFirstTen.begin(), kFirstTen.begin() + static_cast<long>(c.kept)));
    EXPECT_EQ(RandomSeed, StateAfter(kByte - 3)) << "the failing byte's draw is taken, no later one";
  }
}

TEST(ByteCycleFaultTest, CreationFailuresTakeTheSystemsReason) {
  const struct {
    int error;
    const char* message;
  } cases[] = {
      {EMFILE, "InOutError: Too many open files"}, {ENFILE, "InOutError: Too many open files"},
      {EACCES, "InOutError: File access denied"},  {EROFS, "InOutError: File access denied"},
      {ENOSPC, "InOutError: I/O error 28"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    const std::string name = dir.File("new.wbmp");
    const int descriptors = testing::OpenDescriptorCount();
    std::string outcome;
    {
      PlannedFault fault({SystemCall::kOpen, 1, c.error});
      outcome = RunPicture(name);
    }
    EXPECT_EQ(outcome, c.message);
    EXPECT_EQ(testing::OpenDescriptorCount(), descriptors);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_EQ(RandomSeed, 0u);
  }
}

TEST(ByteCycleFaultTest, InterruptedLockAndWriteAreRetried) {
  for (const SystemCall call : {SystemCall::kFlock, SystemCall::kPwrite}) {
    TempDir dir;
    const std::string name = dir.File("1.wbmp");
    std::string outcome;
    {
      PlannedFault fault({call, 10, EINTR, 3});
      outcome = RunPicture(name);
      EXPECT_EQ(fault.failures(), 3);
    }
    EXPECT_EQ(outcome, "ok");
    const Bytes bytes = ReadBytes(name);
    ASSERT_EQ(bytes.size(), 1250u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), kFirstTen);
  }
}

}  // namespace
}  // namespace blotterwisp
