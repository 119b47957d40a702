// StretchBlt on blocks wider than one strip of its column plan, against a
// pixel-by-pixel reference: each destination pixel counted from its anchor
// takes the nearest source sample, black outside the source bitmap. Widths
// around the strip's 2,048 columns and twice that, enlarging, shrinking,
// mirrored either side, clipped, and seeded random cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RasterTestKit.h"
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"

namespace {

struct TStripCase {
  std::string Name;
  int DstW, X, W;    // destination bitmap width, anchor and extent
  int SrcW, SX, SW;  // source bitmap width, start and extent
  int H, SH;         // row extents (the bitmaps are a little taller)
};
void PrintTo(const TStripCase& c, std::ostream* os) { *os << c.Name; }

// One axis as the reference sees it: pixel i of the block, counted from the
// anchor (backwards for a negative extent), samples source pixel
// floor((2i + 1) |sw| / (2 |w|)), counted from the source start the same way.
struct TReferenceAxis {
  std::int64_t Anchor, Extent, Start, SrcExtent;

  // The index of destination coordinate d within the block, or -1 outside it.
  std::int64_t IndexOf(std::int64_t d) const {
    const std::int64_t size = Extent > 0 ? Extent : -Extent;
    const std::int64_t i = Extent > 0 ? d - Anchor : Anchor - 1 - d;
    return i >= 0 && i < size ? i : -1;
  }
  std::int64_t SourceOf(std::int64_t i) const {
    const std::int64_t size = Extent > 0 ? Extent : -Extent;
    const std::int64_t srcSize = SrcExtent > 0 ? SrcExtent : -SrcExtent;
    const std::int64_t j = (2 * i + 1) * srcSize / (2 * size);
    return SrcExtent > 0 ? Start + j : Start - 1 - j;
  }
};

constexpr int kRowsAround = 2;  // bitmap rows beyond the block, left untouched
constexpr int kTop = 1;

void ExpectStretchMatchesReference(const TStripCase& c, TRop rop) {
  const int dstH = (c.H < 0 ? -c.H : c.H) + kRowsAround;
  const int srcH = (c.SH < 0 ? -c.SH : c.SH) + kRowsAround;
  auto dst = Patterned(c.DstW, dstH, 0x51u);
  auto src = Patterned(c.SrcW, srcH, 0xA7u);
  const auto before = Patterned(c.DstW, dstH, 0x51u);
  const int y = c.H > 0 ? kTop : kTop - c.H;  // a mirrored block reaches back from its anchor
  const int sy = c.SH > 0 ? kTop : kTop - c.SH;
  ASSERT_TRUE(StretchBlt(dst->Canvas()->Handle(), c.X, y, c.W, c.H, src->Canvas()->Handle(), c.SX,
                         sy, c.SW, c.SH, rop));
  const TReferenceAxis cols{c.X, c.W, c.SX, c.SW}, rows{y, c.H, sy, c.SH};
  ExpectPixels(*dst, [&](int px, int py) -> TColor {
    const TColor old = before->Row(py)[px];
    const std::int64_t i = cols.IndexOf(px), k = rows.IndexOf(py);
    if (i < 0 || k < 0) return old;
    const std::int64_t sx = cols.SourceOf(i), syy = rows.SourceOf(k);
    const bool inside = sx >= 0 && sx < c.SrcW && syy >= 0 && syy < srcH;
    const TColor sample = inside ? src->Row(int(syy))[sx] : clBlack;
    return rop == SRCAND ? (old & sample) : sample;
  });
}

class StretchStrip : public testing::TestWithParam<TStripCase> {};

TEST_P(StretchStrip, EqualsThePixelByPixelReference) {
  for (TRop rop : {SRCCOPY, SRCAND}) {
    SCOPED_TRACE(rop == SRCAND ? "SRCAND" : "SRCCOPY");
    ExpectStretchMatchesReference(GetParam(), rop);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, StretchStrip,
    testing::Values(
        // Enlarging to one column short of a strip, a whole strip, one past it,
        // and one past two strips.
        TStripCase{"Enlarge1500To2047", 2060, 5, 2047, 1500, 0, 1500, 4, 3},
        TStripCase{"Enlarge1024To2048", 2060, 5, 2048, 1024, 0, 1024, 4, 2},
        TStripCase{"Enlarge2000To2049", 2060, 5, 2049, 2000, 0, 2000, 3, 3},
        TStripCase{"Enlarge3000To4097", 4110, 5, 4097, 3000, 0, 3000, 5, 3},
        // Shrinking: each strip samples far into the source.
        TStripCase{"Shrink5000To2049", 2060, 5, 2049, 5000, 0, 5000, 2, 5},
        TStripCase{"Shrink9000To4097", 4110, 5, 4097, 9000, 0, 9000, 3, 3},
        TStripCase{"Shrink4097To2048", 2060, 5, 2048, 4097, 0, 4097, 3, 4},
        // Mirrored destination, mirrored source, both.
        TStripCase{"MirroredDestination4097", 4110, 4102, -4097, 3000, 0, 3000, -4, 3},
        TStripCase{"MirroredSource2049", 2060, 5, 2049, 2500, 2500, -2500, 3, -3},
        TStripCase{"BothMirrored2048", 2060, 2053, -2048, 1000, 1000, -1000, 3, 3},
        // Clipped on both sides: the strips start at the first visible column.
        TStripCase{"ClippedBothSides4097", 3000, -700, 4097, 1000, 0, 1000, 3, 3},
        TStripCase{"MirroredClipped4097", 2049, 3000, -4097, 6000, 6000, -6000, 3, 3},
        // A source block hanging off both ends of its bitmap reads black there.
        TStripCase{"SourceOffBothEnds2049", 2060, 5, 2049, 1200, -300, 1800, 3, 3},
        // One-to-one (no column map) beside the strip width.
        TStripCase{"SameWidth2049", 2060, 5, 2049, 2049, 0, 2049, 3, 3},
        TStripCase{"SameWidthMirrored4097", 4110, 4102, -4097, 4097, 0, 4097, 3, 3}),
    CaseName);

// Seeded random wide blocks: widths across one and two strip boundaries,
// random signs, anchors that clip and sources that hang off their bitmap.
std::vector<TStripCase> RandomStripCases(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  auto between = [&](int lo, int hi) { return lo + int(random() % std::uint64_t(hi - lo + 1)); };
  std::vector<TStripCase> cases;
  for (int n = 0; n < count; ++n) {
    TStripCase c;
    c.Name = "random" + std::to_string(n);
    const int w = between(2040, 4200);
    const int sw = between(200, 9000);
    c.DstW = between(w - 300, w + 300);
    c.W = random() % 2 ? w : -w;
    c.X = (c.W > 0 ? 0 : w) + between(-200, 200);
    c.SrcW = between(sw - 100, sw + 100);
    c.SW = random() % 2 ? sw : -sw;
    c.SX = (c.SW > 0 ? 0 : sw) + between(-50, 50);
    c.H = random() % 2 ? between(1, 4) : -between(1, 4);
    c.SH = random() % 2 ? between(1, 4) : -between(1, 4);
    cases.push_back(c);
  }
  return cases;
}

TEST(StretchStripRandom, SeededWideBlocksEqualThePixelByPixelReference) {
  for (const TStripCase& c : RandomStripCases(2048, 60)) {
    SCOPED_TRACE(testing::Message() << c.Name << ": dst " << c.DstW << " x " << c.X << " w "
                                    << c.W << ", src " << c.SrcW << " sx " << c.SX << " sw "
                                    << c.SW << ", h " << c.H << " sh " << c.SH);
    for (TRop rop : {SRCCOPY, SRCAND}) ExpectStretchMatchesReference(c, rop);
  }
}

}  // namespace
