/*
 * Runs GeneratePicture on files in a temporary folder and checks what it leaves behind: the bytes
 * of the file and the global RandomSeed. The expected file is a four-byte header, then one drawn
 * byte for each offset from 4 on whose eightfold is below width * height. One data byte costs one
 * draw, so StateAfter(length - 4) tells whether a run drew as often as it wrote. Tests that need a
 * file-size limit run in a child process and pass their findings back as a string, since the
 * child's RandomSeed never reaches the parent.
 */
#include "picture_generator.h"

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <vector>

#include "byte_writer.h"
#include "random_source.h"
#include "test_support.h"

namespace blotterwisp {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using Bytes = std::vector<std::uint8_t>;

using testing::StateAfter;

// RandomSeed is global and outlives a test, so it is zeroed before each one; otherwise the fixed
// byte values would depend on which tests ran earlier.
class GeneratePictureTest : public ::testing::Test {
 protected:
  void SetUp() override { RandomSeed = 0; }  // as at start-up
  TempDir dir_;
};

TEST_F(GeneratePictureTest, FirstDefaultRunWritesTheKnownPicture) {
  const std::string name = dir_.File("1.wbmp");
  GeneratePicture(100, 100, name);

  const Bytes bytes = ReadBytes(name);
  // 10000 pixels at 8 to a byte make 1250 bytes. The header takes the place of the first four,
  // which leaves 1246 to draw.
  ASSERT_EQ(bytes.size(), 1250u);
  const Bytes start = {0x00, 0x00, 0x64, 0x64,                          // header
                       0x00, 0x08, 0xDB, 0x33, 0x45, 0xAB, 0x51, 0x29,  // data
                       94,   108,  20,   121};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), start);
  // Data bytes are draws below 255, so 254 is the largest. The scan skips the header, where 0xFF
  // can occur, as for the width -1 below.
  for (std::size_t i = 4; i < bytes.size(); ++i) ASSERT_NE(bytes[i], 0xFF) << "offset " << i;
  EXPECT_EQ(RandomSeed, StateAfter(1246));
}

TEST_F(GeneratePictureTest, SecondRunContinuesTheSequence) {
  GeneratePicture(100, 100, dir_.File("first"));
  GeneratePicture(100, 100, dir_.File("second"));
  const Bytes first = ReadBytes(dir_.File("first"));
  const Bytes second = ReadBytes(dir_.File("second"));
  EXPECT_EQ(Bytes(second.begin(), second.begin() + 4), Bytes(first.begin(), first.begin() + 4));
  EXPECT_NE(second, first);

  // One run from start-up with room for both runs' data (96 x 208 gives
  // 4 + 2 * 1246 bytes) draws exactly the two runs' data, back to back.
  RandomSeed = 0;
  GeneratePicture(96, 208, dir_.File("both"));
  const Bytes both = ReadBytes(dir_.File("both"));
  Bytes concatenated(first.begin() + 4, first.end());
  concatenated.insert(concatenated.end(), second.begin() + 4, second.end());
  EXPECT_EQ(Bytes(both.begin() + 4, both.end()), concatenated);
}

TEST_F(GeneratePictureTest, LayoutFollowsTheSizes) {
  const struct {
    std::int32_t width, height;
    // Never below 4, the bare header. Above 32 pixels it is width * height / 8 rounded up: 33
    // gives 5, 41 gives 6.
    std::size_t length;  // also 4 + the number of draws
    Bytes header;
  } cases[] = {
      {1, 1, 4, {0, 0, 1, 1}},
      {4, 8, 4, {0, 0, 4, 8}},    // 32 pixels: no data yet
      {33, 1, 5, {0, 0, 33, 1}},  // one data byte
      {8, 5, 5, {0, 0, 8, 5}},    // 40: 8 * 5 is not below 40
      {41, 1, 6, {0, 0, 41, 1}},
      {200, 1, 25, {0, 0, 0xC8, 1}},
      {256, 1, 32, {0, 0, 0, 1}},  // only the low byte is stored
      {3000, 1, 375, {0, 0, 0xB8, 1}},
      {1, 3000, 375, {0, 0, 1, 0xB8}},
      {3000, 3000, 1125000, {0, 0, 0xB8, 0xB8}},
      {-1, 5, 4, {0, 0, 0xFF, 5}},  // a negative product has no data
      {0, 7, 4, {0, 0, 0, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    RandomSeed = 0;
    // Each size gets its own file, because a longer one under the same name would keep its tail
    // and spoil the length check.
    const std::string name = dir_.File(std::to_string(c.width) + "x" + std::to_string(c.height));
    GeneratePicture(c.width, c.height, name);
    const Bytes bytes = ReadBytes(name);
    ASSERT_EQ(bytes.size(), c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), c.header);
    EXPECT_EQ(RandomSeed, StateAfter(static_cast<int>(c.length) - 4));
    std::filesystem::remove(name);
  }
}

TEST_F(GeneratePictureTest, SmallerRunKeepsTheTailOfALargerFile) {
  const std::string name = dir_.File("1.wbmp");
  GeneratePicture(100, 100, name);
  const Bytes before = ReadBytes(name);

  // RandomSeed stays where the first run left it, so the new data differs from the old. 100 pixels
  // take 13 bytes, so offsets 0 to 12 are rewritten and the old bytes from 13 on must survive.
  GeneratePicture(10, 10, name);
  const Bytes after = ReadBytes(name);
  ASSERT_EQ(after.size(), 1250u);
  EXPECT_EQ(Bytes(after.begin(), after.begin() + 4), (Bytes{0, 0, 10, 10}));
  EXPECT_NE(Bytes(after.begin() + 4, after.begin() + 13), Bytes(before.begin() + 4, before.begin() + 13));
  EXPECT_EQ(Bytes(after.begin() + 13, after.end()), Bytes(before.begin() + 13, before.end()));
}

TEST_F(GeneratePictureTest, UnwritableNameFailsBeforeAnyDraw) {
  // The explicit length 8 keeps the zero byte in the second name. Cut off there, the name would
  // create a file "nul", which the check for an empty folder would reveal.
  for (const std::string& name : {dir_.File("missing/1.wbmp"), dir_.File(std::string("nul\0tail", 8))}) {
    SCOPED_TRACE(name);
    RandomSeed = 0;
    try {
      GeneratePicture(100, 100, name);
      ADD_FAILURE() << "no failure";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), "Invalid filename");
    }
    EXPECT_EQ(RandomSeed, 0u);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(GeneratePictureTest, FailureInTheMiddleKeepsWhatWasWritten) {
  // A file-size limit of 100 bytes makes the write at offset 100 fail.
  const std::string name = dir_.File("limited.wbmp");
  const std::string result = testing::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);  // report EFBIG instead of being killed
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      GeneratePicture(100, 100, name);
      return std::string("no failure");
    } catch (const FileWriteError& e) {
      // Offsets 4 to 99 take 96 draws; the 97th is made for offset 100, before its write fails.
      return std::string(e.what()) + " | draws " + (RandomSeed == StateAfter(97) ? "97" : "wrong");
    }
  });
  EXPECT_EQ(result, "Cannot write file \"" + name + "\". File too large | draws 97");

  const Bytes bytes = ReadBytes(name);
  ASSERT_EQ(bytes.size(), 100u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 100, 100, 0x00, 0x08, 0xDB, 0x33}));
}

TEST_F(GeneratePictureTest, SizesBeyondAddressablePositionsFailBeforeWriting) {
  // In a child under a 64-byte file-size limit: were the size check missing,
  // the run would stop at offset 64 with "File too large" instead of writing
  // gigabytes. The largest addressable picture, 2^34 pixels, is let through.
  const std::string name = dir_.File("huge");
  const std::string result = testing::RunInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string outcomes;
    // The picture that does get written comes last, because its file would make a later refusal
    // look like "refused after writing". 2^34 pixels are 2^31 bytes with the last offset 2^31 - 1;
    // a height of 131073 adds 131072 pixels and goes beyond that.
    for (const auto& [width, height] : {std::pair{INT32_MAX, INT32_MAX}, std::pair{INT32_MIN, INT32_MIN},
                                        std::pair{131072, 131073}, std::pair{131072, 131072}}) {
      RandomSeed = 0;
      std::string outcome;
      try {
        GeneratePicture(width, height, name);
        outcome = "written";
      } catch (const PictureTooLarge&) {
        outcome = std::filesystem::exists(name) || RandomSeed != 0 ? "refused after writing" : "refused";
      } catch (const FileWriteError&) {
        outcome = "written up to the limit";
      }
      outcomes += std::to_string(width) + "x" + std::to_string(height) + ": " + outcome + "; ";
    }
    return outcomes;
  });
  EXPECT_EQ(result,
            "2147483647x2147483647: refused; -2147483648x-2147483648: refused; "
            "131072x131073: refused; 131072x131072: written up to the limit; ");
}

}  // namespace
}  // namespace blotterwisp
