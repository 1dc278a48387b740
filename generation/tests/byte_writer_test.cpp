#include "byte_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace blotterwisp {
namespace {

using testing::OutcomeOf;
using testing::ReadBytes;
using testing::RunInChild;
using testing::TempDir;
using testing::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

std::string Outcome(const std::string& name, std::int32_t position = 0) {
  return OutcomeOf([&] { WriteByteAt(name, position, 0x42); });
}

TEST(WriteByteAtTest, CreatesAnAbsentFileHoldingOneByte) {
  TempDir dir;
  WriteByteAt(dir.File("new.wbmp"), 0, 0x00);
  EXPECT_EQ(ReadBytes(dir.File("new.wbmp")), Bytes{0x00});
}

TEST(WriteByteAtTest, PlacesTheByteWithoutShorteningTheFile) {
  const Bytes ten = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  struct Case {
    std::int32_t position;
    Bytes expected;
  };
  const Case cases[] = {
      {3, {10, 11, 12, 0x7F, 14, 15, 16, 17, 18, 19}},
      {0, {0x7F, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {10, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0x7F}},
      {12, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0x7F}},  // the gap reads as zeros
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteBytes(dir.File("ten"), ten);
    WriteByteAt(dir.File("ten"), c.position, 0x7F);
    EXPECT_EQ(ReadBytes(dir.File("ten")), c.expected) << "position " << c.position;
  }
}

TEST(WriteByteAtTest, RelativeNamesResolveAgainstTheCurrentDirectory) {
  TempDir dir;
  const std::string result = RunInChild([&] {
    std::filesystem::current_path(dir.path());
    WriteByteAt("relative.wbmp", 0, 0x11);
    return std::string("done");
  });
  ASSERT_EQ(result, "done");
  EXPECT_EQ(ReadBytes(dir.File("relative.wbmp")), Bytes{0x11});
}

TEST(WriteByteAtTest, UsesTheWholeOfALongName) {
  // Longer than the 259 characters an older field would have held: cutting
  // the name would write some other file.
  TempDir dir;
  std::filesystem::path folder = dir.path();
  for (int i = 0; i < 3; ++i) folder /= std::string(100, 'a' + i);
  std::filesystem::create_directories(folder);
  const std::string name = (folder / "picture.wbmp").string();
  ASSERT_GT(name.size(), 300u);

  WriteByteAt(name, 0, 0x5A);
  EXPECT_EQ(ReadBytes(name), Bytes{0x5A});
}

TEST(WriteByteAtTest, CreationFailuresNameTheirCause) {
  TempDir dir;
  WriteBytes(dir.File("plain"), {1});
  std::filesystem::create_directory(dir.File("folder"));
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {dir.File("missing/1.wbmp"), "InOutError: Invalid filename"},
      {dir.File("plain/1.wbmp"), "InOutError: Invalid filename"},  // a file used as a folder
      {"", "InOutError: Invalid filename"},
      {dir.File("folder"), "InOutError: File access denied"},
      {dir.File("folder/"), "InOutError: File access denied"},
      {dir.File(std::string(300, 'x')), "InOutError: I/O error 36"},  // ENAMETOOLONG
      // The system would stop reading the name at the NUL: "nul" and "plain".
      {dir.File(std::string("nul\0tail", 8)), "InOutError: Invalid filename"},
      {dir.File(std::string("plain\0", 6)), "InOutError: Invalid filename"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome(c.name), c.expected) << "name \"" << c.name << "\"";
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("nul")));
  EXPECT_EQ(ReadBytes(dir.File("plain")), Bytes{1});
}

TEST(WriteByteAtTest, ReadOnlyFileFailsToOpenWithItsFullPath) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  WriteBytes(dir.File("ro.wbmp"), {1, 2, 3});
  ::chmod(dir.File("ro.wbmp").c_str(), 0444);

  // Unprivileged, so that the permission bits refuse the open even under root;
  // the relative name shows up expanded in the message.
  const std::string result = RunInChild([&] {
    testing::DropRootPrivileges();
    std::filesystem::current_path(dir.path());
    return Outcome("./ro.wbmp");
  });
  EXPECT_EQ(result, "FileOpenError: Cannot open file \"" + dir.File("ro.wbmp") + "\". Permission denied");
  EXPECT_EQ(ReadBytes(dir.File("ro.wbmp")), (Bytes{1, 2, 3}));
}

TEST(WriteByteAtTest, FileCreatedButNotOpenableStaysBehindEmpty) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  // umask 0777 creates the file without any permission, so the second open
  // of the same call is refused.
  const std::string result = RunInChild([&] {
    testing::DropRootPrivileges();
    ::umask(0777);
    return Outcome(dir.File("locked-out.wbmp"));
  });
  EXPECT_EQ(result, "FileOpenError: Cannot open file \"" + dir.File("locked-out.wbmp") + "\". Permission denied");
  EXPECT_EQ(std::filesystem::file_size(dir.File("locked-out.wbmp")), 0u);
}

TEST(WriteByteAtTest, FileLockedByAnotherProcessIsRefused) {
  TempDir dir;
  const std::string name = dir.File("held.wbmp");
  WriteBytes(name, {7, 7});
  {
    testing::LockHolder holder(name);
    const int before = testing::OpenDescriptorCount();
    EXPECT_EQ(Outcome(name), "FileOpenError: Cannot open file \"" + name + "\". The file is in use by another program");
    EXPECT_EQ(testing::OpenDescriptorCount(), before);
    EXPECT_EQ(ReadBytes(name), (Bytes{7, 7}));
  }
  EXPECT_EQ(Outcome(name), "ok");  // released: the next call goes through
}

TEST(WriteByteAtTest, MessageNamesTheFileTheSystemOpened) {
  // here/lnk points to elsewhere/target, so lnk/.. is elsewhere, not here.
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "here");
  std::filesystem::create_directories(dir.path() / "elsewhere" / "target");
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere" / "target", dir.path() / "here" / "lnk");
  const std::string opened = dir.File("elsewhere/f.wbmp");
  WriteBytes(opened, {7});
  testing::LockHolder holder(opened);

  for (const std::string name : {"lnk/../f.wbmp", "./lnk/../f.wbmp", "lnk/./../f.wbmp"}) {
    const std::string result = RunInChild([&] {
      std::filesystem::current_path(dir.path() / "here");
      return Outcome(name);
    });
    EXPECT_EQ(result, "FileOpenError: Cannot open file \"" + opened + "\". The file is in use by another program")
        << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("here/f.wbmp")));
}

TEST(WriteByteAtTest, InspectingOurDescriptorsIsNotAConflict) {
  // A process reading /proc/<pid>/fd (as lsof does) briefly holds each file it
  // looks at, and with it the lock of a descriptor we have just closed. The
  // next call must not take that for another program holding the file.
  TempDir dir;
  const std::string name = dir.File("watched.wbmp");
  WriteBytes(name, {0});
  // The lowest free number, which the writer's descriptor will get.
  const int probe = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  ::close(probe);
  const std::string watched = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(probe);

  const pid_t watcher = ::fork();
  ASSERT_GE(watcher, 0);
  if (watcher == 0) {
    char target[512];
    for (;;) (void)::readlink(watched.c_str(), target, sizeof target);
  }
  // Ended and reaped however the test leaves, a failed assertion or a throw.
  struct Reaper {
    pid_t pid;
    ~Reaper() {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reaper{watcher};
  std::string outcome = "ok";
  for (int i = 0; i < 200000 && outcome == "ok"; ++i) outcome = Outcome(name, i % 4096);
  EXPECT_EQ(outcome, "ok");
}

TEST(WriteByteAtTest, FifoFailsInsteadOfHanging) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_EQ(Outcome(dir.File("pipe")), "FileWriteError: Cannot write file \"" + dir.File("pipe") + "\". Illegal seek");
}

TEST(WriteByteAtTest, NegativePositionIsAWriteFailure) {
  TempDir dir;
  WriteBytes(dir.File("f"), {1});
  EXPECT_EQ(Outcome(dir.File("f"), -1),
            "FileWriteError: Cannot write file \"" + dir.File("f") + "\". Invalid argument");
  EXPECT_EQ(ReadBytes(dir.File("f")), Bytes{1});
}

TEST(WriteByteAtTest, HoldsNoDescriptorAfterAnyCall) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  const int before = testing::OpenDescriptorCount();
  Outcome(dir.File("ok.wbmp"));
  Outcome(dir.File("folder"));
  Outcome(dir.File("ok.wbmp"), -1);
  Outcome(dir.File("missing/x"));
  EXPECT_EQ(testing::OpenDescriptorCount(), before);
}

}  // namespace
}  // namespace blotterwisp
