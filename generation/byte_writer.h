#pragma once

// WriteByteAt: one byte at a position of a named file, through its own
// create, open, lock, write and close, and the failures it raises.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace blotterwisp {

// The file could not be created. what() is one of "Invalid filename" (a folder
// on the path is missing or not a folder), "File access denied" (permission,
// a directory of that name, a read-only file system), "Too many open files",
// or "I/O error <errno>" for any other reason.
class InOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The existing file could not be opened for exclusive read-write use:
//   Cannot open file "<full path>". <reason>
// The full path is the file the system opened: its folder with symbolic links
// and ".." resolved as the system resolves them, then the file's own name.
// The reason is the system's description of the error, or says that the file
// is in use by another program.
class FileOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The byte could not be placed, or the file could not be closed afterwards:
//   Cannot write file "<full path>". <system's description of the error>
// A full disk or a file-size limit ends up here.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stores `value` at byte offset `position` of the file `fileName`, creating
// the file empty first when no entry of that name exists (a directory of that
// name counts as absent, and its creation fails with "File access denied").
//
// The name goes to the system unchanged; a relative name is resolved against
// the current directory. The file is opened, locked exclusively (flock; a
// lock still held after a grace of a few milliseconds is a conflict), written
// at the position and closed within the call; nothing stays open or buffered
// afterwards. A position inside the file replaces that byte, a
// position at or past the end lengthens the file; the file is never shortened.
// A name that cannot take a byte at a position (a FIFO, a terminal) fails with
// FileWriteError rather than blocking; a device that accepts positioned writes
// (a disk, /dev/null) takes the byte on its own terms.
//
// A name holding a NUL character is refused with InOutError "Invalid filename"
// before anything is looked up, created or opened.
//
// Throws InOutError when the file cannot be created (nothing is created then),
// FileOpenError when it cannot be opened or locked (a file this call created
// stays behind, empty), and FileWriteError when the byte cannot be written or
// the file cannot be closed. A negative position fails with FileWriteError.
void WriteByteAt(const std::string& fileName, std::int32_t position, std::uint8_t value);

}  // namespace blotterwisp
