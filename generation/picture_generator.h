#pragma once

// GeneratePicture: the noise picture file, its layout and the order in which
// its bytes are drawn and written.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace blotterwisp {

// The sizes ask for more data bytes than a 32-bit file position can address.
// Raised before anything is written.
class PictureTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes a noise picture of width x height pixels into `fileName`:
//
//   offset 0      0            image type
//   offset 1      0            fixed header byte
//   offset 2      width  & 0xFF
//   offset 3      height & 0xFF
//   offset 4..N-1 data bytes, each RandomBelow(255), so never 0xFF
//
// where N = ceil(width * height / 8) when width * height > 32, else 4. Data
// bytes count from the start of the file, header included, and are not
// organised in rows. Each byte is one WriteByteAt call in increasing offset
// order, and each data byte takes exactly one draw, made just before its write,
// so a second run continues the sequence where the first one stopped. Bytes of
// an existing file from offset N on are kept.
//
// Any failure of WriteByteAt ends the run at once and passes out unchanged;
// bytes already written stay, and the draw for the failing byte stays taken.
// Throws PictureTooLarge, before writing, if N - 1 exceeds INT32_MAX.
void GeneratePicture(std::int32_t width, std::int32_t height, const std::string& fileName);

}  // namespace blotterwisp
