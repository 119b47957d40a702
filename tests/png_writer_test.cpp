// The PNG writer: files that any decoder takes (every chunk in order with its
// CRC, libpng reading them to the end) and that decode to exactly the pixels
// written, at sizes that test the row filter's edges and the IDAT split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Crc32.h"
#include "DemoFixture.h"
#include "ExportFiles.h"
#include "runner/PngWriter.h"

namespace {

std::uint32_t BigEndian(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The chunk types in file order; a bad CRC or a chunk past the end fails the test.
std::vector<std::string> ChunkTypes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(b.size(), 8u);
  EXPECT_EQ(std::memcmp(b.data(), kSignature, 8), 0);
  std::vector<std::string> types;
  for (std::size_t at = 8; at < b.size();) {
    if (at + 12 > b.size()) {
      ADD_FAILURE() << "a chunk runs past the end at " << at;
      break;
    }
    const std::size_t length = BigEndian(&b[at]);
    if (at + 12 + length > b.size()) {
      ADD_FAILURE() << "chunk data past the end at " << at;
      break;
    }
    const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
    EXPECT_EQ(BigEndian(&b[at + 8 + length]), Crc32(&b[at + 4], length + 4)) << type;
    types.push_back(type);
    at += 12 + length;
  }
  return types;
}

// Noise (which hardly compresses, so that a large picture needs several IDAT
// chunks) or smooth ramps, whose rows the filter turns into small differences.
void Paint(TBitmap& b, bool noise) {
  std::uint32_t seed = 7;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      b.Row(y)[x] = noise ? (seed >> 8) & 0xFFFFFFu
                          : RGBColor(std::uint8_t(x), std::uint8_t(y * 3), std::uint8_t(x ^ y));
    }
}

}  // namespace

TEST(PngWriter, FilesAreValidAndDecodeToExactlyThePixelsWritten) {
  TScopedWorkDir dir("png_writer");
  struct Case {
    int w, h;
    bool noise;
    std::size_t idats;  // the least number of IDAT chunks
  } cases[] = {
      {1, 1, false, 1},   {1, 7, true, 1},    {7, 1, true, 1},
      {300, 200, false, 1}, {257, 3, true, 1}, {800, 600, true, 2},
  };
  for (const Case& c : cases) {
    TBitmap picture(c.w, c.h);
    Paint(picture, c.noise);
    WritePng("p.png", picture);
    const std::vector<std::string> types = ChunkTypes("p.png");
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    const auto idats = std::size_t(std::count(types.begin(), types.end(), "IDAT"));
    EXPECT_EQ(idats, types.size() - 2) << "only IDAT between IHDR and IEND";
    EXPECT_GE(idats, c.idats) << c.w << " x " << c.h;
    const TDecodedImage decoded = ReadPngFile("p.png");
    ASSERT_EQ(decoded.Width, c.w);
    ASSERT_EQ(decoded.Height, c.h);
    EXPECT_EQ(decoded.Pixels, PixelsOf(picture))
        << c.w << " x " << c.h;
  }
}

TEST(PngWriter, AnEmptyPictureIsRefusedAndNothingIsWritten) {
  TScopedWorkDir dir("png_writer_empty");
  EXPECT_THROW(WritePng("p.png", TBitmap(0, 5)), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists("p.png"));
}
