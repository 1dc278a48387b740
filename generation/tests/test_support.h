#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace blotterwisp::testing {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The absolute path of `name` inside the folder, as a string.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& fileName);
void WriteBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

// Runs `body` in a forked child and returns what it returned. For fixtures
// that must not touch the test process: resource limits, another identity,
// another current directory.
std::string RunInChild(const std::function<std::string()>& body);

// Inside RunInChild: gives up root, so that permission bits bind. Does nothing
// for an unprivileged user.
void DropRootPrivileges();

// Another process that holds `fileName` open with an exclusive flock from
// construction until the object goes.
class LockHolder {
 public:
  explicit LockHolder(const std::string& fileName);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  void Release();

  int release_ = -1;  // closing it lets the holder go
  int pid_ = -1;
};

// Number of file descriptors this process holds open.
int OpenDescriptorCount();

// Runs `write` and returns "<exception type>: <what()>" for the byte writer's
// failures, or "ok".
std::string OutcomeOf(const std::function<void()>& write);

// The pseudo-random state after `draws` steps from start-up.
std::uint32_t StateAfter(int draws);

}  // namespace blotterwisp::testing
