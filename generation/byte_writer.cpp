// One byte written at a position of a named file, the file open for that byte alone.
#include "byte_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

namespace blotterwisp {
namespace {

// The file the system opened, for messages only: its folder resolved as the
// system resolves it, then its name. Folding ".." as text would name another
// file where a folder on the path is a symbolic link. A folder that cannot be
// resolved leaves the name made absolute as typed.
std::string FullPath(const std::string& fileName) {
  const std::filesystem::path name(fileName);
  std::error_code error;
  if (name.has_filename()) {
    const std::filesystem::path folder =
        std::filesystem::canonical(name.has_parent_path() ? name.parent_path() : ".", error);
    if (!error) return (folder / name.filename()).string();
  }
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  return error ? fileName : absolute.string();
}

// The system's description of an error, without the trailing blanks, line
// breaks and periods that would clash with the message box's own period.
std::string Describe(int error) {
  std::string text = std::strerror(error);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

[[noreturn]] void ThrowOpenError(const std::string& fileName, const std::string& reason) {
  throw FileOpenError("Cannot open file \"" + FullPath(fileName) + "\". " + reason);
}

[[noreturn]] void ThrowWriteError(const std::string& fileName, int error) {
  throw FileWriteError("Cannot write file \"" + FullPath(fileName) + "\". " + Describe(error));
}

[[noreturn]] void ThrowCreateError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw InOutError("Invalid filename");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      throw InOutError("File access denied");
    case EMFILE:
    case ENFILE:
      throw InOutError("Too many open files");
    default:
      throw InOutError("I/O error " + std::to_string(error));
  }
}

// A directory of that name counts as absent, so that creating it fails.
bool IsPresent(const std::string& fileName) {
  struct stat status = {};
  return ::stat(fileName.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

void CreateEmpty(const std::string& fileName) {
  // No O_TRUNC: the entry was absent a moment ago, and one that appeared since
  // must not lose its contents.
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) ThrowCreateError(errno);
  if (::close(fd) != 0) ThrowCreateError(errno);
}

// O_NONBLOCK keeps a device or a FIFO from stalling the open; regular files
// ignore it.
constexpr int kOpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int OpenExisting(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), kOpenFlags);
  if (fd < 0) ThrowOpenError(fileName, Describe(errno));
  return fd;
}

// Closes the descriptor on every path out of WriteByteAt.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Closes now, so that the caller can report a failed close.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Takes the exclusive lock without waiting for a real holder; returns 0 or
// the errno of the failure.
//
// The lock of the previous call's descriptor can outlive its close by a few
// microseconds: a process that looks at our descriptors through /proc (lsof,
// a system monitor) holds a reference to it until it lets go, and the lock
// goes with the last reference. So a conflict is retried for a few
// milliseconds, far shorter than any program that really has the file open.
int LockExclusive(int fd) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kStaleLockGrace = std::chrono::milliseconds(20);
  constexpr auto kPause = std::chrono::microseconds(100);
  std::optional<Clock::time_point> deadline;  // read the clock only after a conflict
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK) return error;
    if (!deadline) deadline = Clock::now() + kStaleLockGrace;
    if (Clock::now() >= *deadline) return error;
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace

void WriteByteAt(const std::string& fileName, std::int32_t position, std::uint8_t value) {
  // The system would take the name only up to a NUL and write some other file.
  if (fileName.find('\0') != std::string::npos) throw InOutError("Invalid filename");

  // The common case, an existing regular file, costs one open; the existence
  // test runs only when that open fails, and a second open only after the
  // file was created.
  int fd = ::open(fileName.c_str(), kOpenFlags);
  if (fd < 0) {
    const int error = errno;
    if (IsPresent(fileName)) ThrowOpenError(fileName, Describe(error));
    CreateEmpty(fileName);
    fd = OpenExisting(fileName);
  }
  Descriptor file(fd);

  // Nobody else may have the file while we write it.
  const int lockError = LockExclusive(fd);
  if (lockError != 0) {
    ThrowOpenError(fileName, lockError == EWOULDBLOCK ? "The file is in use by another program" : Describe(lockError));
  }

  ssize_t written;
  do {
    written = ::pwrite(fd, &value, 1, position);
  } while (written < 0 && errno == EINTR);
  // A pipe, socket or terminal cannot place a byte at a position: ESPIPE.
  if (written < 0) ThrowWriteError(fileName, errno);
  if (written != 1) ThrowWriteError(fileName, ENOSPC);  // a regular file takes 0 bytes only when full

  if (file.Close() != 0) ThrowWriteError(fileName, errno);
}

}  // namespace blotterwisp
