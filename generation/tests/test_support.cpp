/*
 * Gives the tests their fixtures: temporary folders, whole-file reads and writes, child processes
 * and a foreign lock. Both kinds of child report to the parent through pipes and leave with _exit,
 * so they never return into the test runner. The parent depends on end-of-file on those pipes,
 * which comes only once every copy of the write end is closed; hence the closing of unused ends
 * right after each fork.
 */
#include "test_support.h"

#include "byte_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace blotterwisp::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "blotterwisp-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the string must be writable and holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + fileName);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + fileName);
}

std::string RunInChild(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(channel[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("unexpected exception: ") + e.what();
    }
    const char* data = result.data();
    std::size_t left = result.size();
    // A pipe may accept fewer bytes than asked, so the rest is offered again.
    while (left > 0) {
      const ssize_t n = ::write(channel[1], data, left);
      if (n <= 0) break;
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no atexit handlers, no second test report
  }
  ::close(channel[1]);
  std::string result;
  char buffer[4096];
  // Read to the end before waiting: a child with more output than the pipe holds would block in
  // write while the parent blocked in waitpid.
  ssize_t n;
  while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal also lands here, with whatever text it sent before.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + result;
  return result;
}

void DropRootPrivileges() {
  if (::geteuid() != 0) return;
  constexpr uid_t kNobody = 65534;
  // The group goes first, because without root's user id the process may no longer change it.
  if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) throw std::runtime_error("cannot drop root");
}

std::string OutcomeOf(const std::function<void()>& write) {
  try {
    write();
    return "ok";
  } catch (const InOutError& e) {
    return std::string("InOutError: ") + e.what();
  } catch (const FileOpenError& e) {
    return std::string("FileOpenError: ") + e.what();
  } catch (const FileWriteError& e) {
    return std::string("FileWriteError: ") + e.what();
  }
}

std::uint32_t StateAfter(int draws) {
  std::uint32_t state = 0;
  // Unsigned arithmetic wraps mod 2^32. From 0 the states run 1, then 134775814; zero draws give
  // 0.
  for (int i = 0; i < draws; ++i) state = state * 134775813u + 1u;
  return state;
}

LockHolder::LockHolder(const std::string& fileName) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(release[1]);
    ::close(ready[0]);
    const int fd = ::open(fileName.c_str(), O_RDWR);
    const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
    (void)::write(ready[1], &ok, 1);
    char ignored;
    (void)::read(release[0], &ignored, 1);  // until the parent closes its end
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char ok = '0';
  // Waits until the child has the lock or has failed. If it died without a word, read returns 0
  // and the lock counts as not held.
  const bool held = ::read(ready[0], &ok, 1) == 1 && ok == '1';
  ::close(ready[0]);
  if (!held) {
    // A constructor that throws gets no destructor call, so the child and the pipe end are cleaned
    // up here.
    Release();
    throw std::runtime_error("cannot lock " + fileName);
  }
}

LockHolder::~LockHolder() { Release(); }

// Closing the pipe must come before the wait, since the child sleeps until it sees end-of-file.
// Once waitpid returns, the child's exit has dropped the lock. The -1 marks make a second call do
// nothing.
void LockHolder::Release() {
  if (release_ >= 0) ::close(release_);
  release_ = -1;
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

int OpenDescriptorCount() {
  int count = 0;
  // The listing has a descriptor open itself and counts it, the same one extra each time, so two
  // counts can be compared.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace blotterwisp::testing
