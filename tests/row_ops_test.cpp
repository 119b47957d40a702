// The row primitives take different paths by length and alignment (inline
// loops for short rows, the C library's fill, vector loops with head and tail
// pixels); every path must give what a plain pixel-by-pixel loop gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "surface/raster/RowOps.h"

namespace {

using raster::Pixel;

// Lengths around every threshold and vector width, at every offset within a
// 16-byte line.
const std::size_t kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 100, 1919,
                                32767, 32768, 32769, 40003};

// Multiplying by an odd constant modulo 2^32 gives each index its own product, and the
// exclusive-or with the seed keeps them apart. A pixel taken from a wrong index therefore differs
// from the expected one. Different seeds give rows that differ at each index, so a pixel left
// unwritten is noticed too.
std::vector<Pixel> Pattern(std::size_t n, std::uint32_t seed) {
  std::vector<Pixel> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = (std::uint32_t(i) * 2654435761u) ^ seed;
  return v;
}

TEST(RowOps, FillWritesExactlyTheRun) {
  for (std::size_t n : kLengths)
    for (std::size_t offset = 0; offset < 4; ++offset) {
      // Eight spare pixels leave room for the largest offset, 3, and at least five pixels after
      // the run. The whole row is compared, so a write just before or just past the run fails as
      // surely as a wrong pixel inside it; with n 0 the row must stay as it was.
      std::vector<Pixel> row = Pattern(n + 8, 1), expected = row;
      for (std::size_t i = 0; i < n; ++i) expected[offset + i] = 0x123456;
      raster::FillRow(row.data() + offset, n, 0x123456);
      ASSERT_EQ(row, expected) << "n " << n << " offset " << offset;
    }
}

TEST(RowOps, AndCopyAndMirrorMatchPlainLoops) {
  for (std::size_t n : kLengths)
    for (std::size_t offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " offset " << offset);
      // The source is read from index 1 while the destination starts at offsets 0 to 3, so the two
      // share an alignment within 16 bytes at offset 1 and differ at the other three. The separate
      // vectors also meet the condition that Disjoint's name sets: its ranges do not overlap.
      const std::vector<Pixel> src = Pattern(n + 8, 2), dst = Pattern(n + 8, 3);

      std::vector<Pixel> anded = dst, andExpected = dst;
      raster::TAndOp::Row(anded.data() + offset, src.data() + 1, n);
      for (std::size_t i = 0; i < n; ++i) andExpected[offset + i] &= src[1 + i];
      EXPECT_EQ(anded, andExpected);

      std::vector<Pixel> copied = dst, copyExpected = dst;
      raster::TCopyOp::Disjoint(copied.data() + offset, src.data() + 1, n);
      for (std::size_t i = 0; i < n; ++i) copyExpected[offset + i] = src[1 + i];
      EXPECT_EQ(copied, copyExpected);

      // An empty run has no last pixel to point at: n - 1 would wrap round in std::size_t. The
      // mirrored cases are therefore left out for n 0.
      if (n == 0) continue;
      // Reverse takes a pointer to the last source pixel, src[n], and reads downwards from it
      // while the destination goes up. With n 3 the destination receives src[3], src[2], src[1].
      const Pixel* last = src.data() + 1 + (n - 1);
      std::vector<Pixel> mirrored = dst, mirrorExpected = dst;
      raster::TCopyOp::Reverse(mirrored.data() + offset, last, n);
      for (std::size_t i = 0; i < n; ++i) mirrorExpected[offset + i] = src[1 + n - 1 - i];
      EXPECT_EQ(mirrored, mirrorExpected);

      std::vector<Pixel> mirrorAnded = dst, mirrorAndExpected = dst;
      raster::TAndOp::Reverse(mirrorAnded.data() + offset, last, n);
      for (std::size_t i = 0; i < n; ++i) mirrorAndExpected[offset + i] &= src[1 + n - 1 - i];
      EXPECT_EQ(mirrorAnded, mirrorAndExpected);
    }
}

TEST(RowOps, GatherTakesTheMappedPixels) {
  const std::vector<Pixel> src = Pattern(64, 4);
  for (std::size_t n : {0, 1, 3, 4, 5, 9, 100}) {
    std::vector<std::uint32_t> map(n);
    // 37 and 64 share no factor, so the first 64 entries visit each source pixel once, out of
    // order: 0, 37, 10, 47, 20 and so on. At n 100 the sequence starts again from entry 64, which
    // covers repeated source pixels.
    for (std::size_t i = 0; i < n; ++i) map[i] = std::uint32_t((i * 37) % 64);
    // The filler 7 shows up wherever the copy skips a pixel. With n 0 these vectors are empty and
    // data() may be null, so both calls must then leave memory alone.
    std::vector<Pixel> copied(n, 7), anded = Pattern(n, 5), andExpected = anded;
    raster::TCopyOp::Gather(copied.data(), src.data(), map.data(), n);
    raster::TAndOp::Gather(anded.data(), src.data(), map.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(copied[i], src[map[i]]) << "n " << n << " i " << i;
      andExpected[i] &= src[map[i]];
    }
    EXPECT_EQ(anded, andExpected) << "n " << n;
  }
}

// SRCINVERT: every path, the overlapping ones within one row included, against
// a plain exclusive-or over a copy of the source.
TEST(RowOps, XorMatchesPlainLoops) {
  for (std::size_t n : kLengths)
    for (std::size_t offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " offset " << offset);
      const std::vector<Pixel> src = Pattern(n + 8, 6), dst = Pattern(n + 8, 7);
      // Row and Disjoint get equal inputs in buffers that do not overlap, where both must give the
      // same result. Only Row is then tried on overlapping ranges.
      std::vector<Pixel> xored = dst, disjoint = dst, expected = dst;
      for (std::size_t i = 0; i < n; ++i) expected[offset + i] ^= src[1 + i];
      raster::TXorOp::Row(xored.data() + offset, src.data() + 1, n);
      raster::TXorOp::Disjoint(disjoint.data() + offset, src.data() + 1, n);
      EXPECT_EQ(xored, expected);
      EXPECT_EQ(disjoint, expected);

      // Shift 0 makes source and destination the same pixels, so the run must become zero. Shifts
      // 1 and 3 overlap within four pixels, where a block loop could read what it has just
      // written; the spare eight pixels hold the extra reach.
      for (std::size_t shift : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        std::vector<Pixel> up = dst, down = dst;
        const std::vector<Pixel> before = dst;
        raster::TXorOp::Row(up.data(), up.data() + shift, n);        // reads ahead
        // Here the destination lies ahead of the source, so a plain ascending loop would fail.
        // With shift 1, pixel 2 must become before[2] ^ before[1], but such a loop would already
        // have changed pixel 1. The expected rows are computed from the untouched copy for this
        // reason.
        raster::TXorOp::Row(down.data() + shift, down.data(), n);    // reads behind
        std::vector<Pixel> upExpected = before, downExpected = before;
        for (std::size_t i = 0; i < n; ++i) {
          upExpected[i] = before[i] ^ before[i + shift];
          downExpected[i + shift] = before[i + shift] ^ before[i];
        }
        EXPECT_EQ(up, upExpected) << "shift " << shift;
        EXPECT_EQ(down, downExpected) << "shift " << shift;
      }

      if (n == 0) continue;
      const Pixel* last = src.data() + 1 + (n - 1);
      std::vector<Pixel> mirrored = dst, mirrorExpected = dst;
      raster::TXorOp::Reverse(mirrored.data() + offset, last, n);
      for (std::size_t i = 0; i < n; ++i) mirrorExpected[offset + i] ^= src[1 + n - 1 - i];
      EXPECT_EQ(mirrored, mirrorExpected);
    }
  const std::vector<Pixel> src = Pattern(64, 8);
  // Nine entries leave one over after groups of four or eight, so the leftover pixel is checked
  // along with the grouped ones.
  std::vector<std::uint32_t> map(9);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = std::uint32_t((i * 37) % 64);
  std::vector<Pixel> gathered = Pattern(9, 9), expected = gathered;
  raster::TXorOp::Gather(gathered.data(), src.data(), map.data(), map.size());
  for (std::size_t i = 0; i < map.size(); ++i) expected[i] ^= src[map[i]];
  EXPECT_EQ(gathered, expected);
}

}  // namespace
