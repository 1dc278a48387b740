// The picture file: its four-byte header, then one noise byte per call of the writer.
#include "picture_generator.h"

#include <limits>

#include "byte_writer.h"
#include "random_source.h"

namespace blotterwisp {

void GeneratePicture(std::int32_t width, std::int32_t height, const std::string& fileName) {
  // 64 bits hold any product of two 32-bit sizes; the window's 3000 x 3000
  // gives the same result as 32-bit arithmetic would.
  const std::int64_t pixels = std::int64_t{width} * height;
  constexpr std::int64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();
  if (pixels > 8 * kMaxPosition + 8) {
    throw PictureTooLarge("Picture too large");
  }

  WriteByteAt(fileName, 0, 0);
  WriteByteAt(fileName, 1, 0);
  WriteByteAt(fileName, 2, static_cast<std::uint8_t>(width));  // low 8 bits only
  WriteByteAt(fileName, 3, static_cast<std::uint8_t>(height));

  for (std::int64_t position = 4; 8 * position < pixels; ++position) {
    const auto value = static_cast<std::uint8_t>(RandomBelow(255));
    WriteByteAt(fileName, static_cast<std::int32_t>(position), value);
  }
}

}  // namespace blotterwisp
