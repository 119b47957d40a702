// FillRect, BitBlt and StretchBlt: raster operations, clipping, sources outside
// their bitmap, mirroring, scaling, transfers within one bitmap, and the calls
// as the drawing observer sees them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RasterTestKit.h"
#include "quendle/surface/raster/Bitmap.h"
#include "quendle/surface/raster/Canvas.h"
#include "quendle/surface/raster/Trace.h"

namespace {

// Checks the block fills and transfers pixel by pixel against small models written in the tests
// themselves. The usual path is to make patterned bitmaps, freeze them in snapshots, run one call,
// and compare the destination with a value computed from the snapshots. The snapshots have to be
// taken before the call, because the call changes the pixels the model needs. Tables supply the
// cases, and the transfers are mostly repeated for each raster operation. The last part looks at
// the parameters an observer receives instead of at pixels.
constexpr TColor kBrush = 0x00A0B0;

// A frozen copy of a bitmap's pixels, black outside it.
struct TSnapshot {
  int W, H;
  std::vector<TColor> P;
  explicit TSnapshot(const TBitmap& b) : W(b.Width()), H(b.Height()), P(PixelsOf(b)) {}
  // Coordinates are 64-bit so that a model can ask for positions beyond the range of int, such as
  // INT_MAX + 5, and still get black. The index into P is formed only after the range test, since
  // a negative coordinate would turn into a huge unsigned one.
  TColor At(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= W || y >= H) return clBlack;
    return P[std::size_t(y) * W + std::size_t(x)];
  }
};

// SRCCOPY leaves the switch and returns src, so the old destination pixel counts only for the
// other two operations.
TColor Apply(TRop rop, TColor dst, TColor src) {
  switch (rop) {
    case TRop::SRCAND: return dst & src;
    case TRop::SRCINVERT: return dst ^ src;
    case TRop::SRCCOPY: break;
  }
  return src;
}

// Every raster operation of the block transfers, each checked against Apply.
constexpr TRop kRops[] = {SRCCOPY, SRCAND, SRCINVERT};
// Anything other than SRCAND and SRCINVERT is labelled SRCCOPY, so an operation added to kRops
// needs its own branch here or its failures carry the wrong name.
const char* RopLabel(TRop rop) {
  return rop == SRCAND ? "SRCAND" : rop == SRCINVERT ? "SRCINVERT" : "SRCCOPY";
}

// ---------------------------------------------------------------- FillRect

TEST(RasterFillRect, FillsRightAndBottomExclusiveInsideTheBitmap) {
  struct TBox { int L, T, R, B; };
  // The first box covers columns 2 to 6 and rows 1 to 3. The next three are cut by the edges. A
  // box of zero width and one with swapped sides must fill nothing, as the test below needs x >= 7
  // and x < 3 at once for the swapped one. The last box spans the whole int range, where right
  // minus left does not fit in an int.
  for (TBox r : {TBox{2, 1, 7, 4}, TBox{-3, -2, 4, 3}, TBox{6, 5, 20, 30}, TBox{-5, 2, 30, 3},
                 TBox{4, 4, 4, 9}, TBox{7, 2, 3, 6}, TBox{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(testing::Message() << "rect " << r.L << "," << r.T << "," << r.R << "," << r.B);
    auto b = Patterned(10, 8, 1);
    TSnapshot before(*b);
    b->Canvas()->Brush.Color = kBrush;
    b->Canvas()->FillRect(TRect{r.L, r.T, r.R, r.B});
    ExpectPixels(*b, [&](int x, int y) {
      bool in = x >= r.L && x < r.R && y >= r.T && y < r.B;
      return in ? kBrush : before.At(x, y);
    });
  }
}

// ------------------------------------------------------------------ BitBlt

struct TBlitCase {
  std::string Name;
  // The one extent W, H serves both blocks, as this transfer does not scale; SX, SY is the source
  // pixel that lands on X, Y, even when either point lies outside its bitmap.
  int X, Y, W, H, SX, SY;
};
// GoogleTest finds this overload by argument lookup and uses it to show the parameter; without it
// a failing case would be printed as raw bytes.
void PrintTo(const TBlitCase& c, std::ostream* os) { *os << c.Name; }

// What a transfer leaves: inside the block (clipped to the destination) the
// operation of the old destination pixel and the source pixel, black where
// the source lies outside its bitmap; everything else as it was.
TColor BlitModel(const TBlitCase& c, TRop rop, const TSnapshot& dst, const TSnapshot& src, int x,
                 int y) {
  // The sums are made in 64 bits because X + W can pass INT_MAX, as in ExtentPastIntMax.
  bool inBlock = x >= std::int64_t(c.X) && x < std::int64_t(c.X) + c.W && y >= std::int64_t(c.Y) &&
                 y < std::int64_t(c.Y) + c.H;
  if (!inBlock) return dst.At(x, y);
  // The source position is counted from the unclipped corner, so clipping does not shift the
  // picture. In OffLeftEdge, X is -4 and SX is 0, so destination column 0 shows source column 4.
  std::int64_t sx = std::int64_t(c.SX) + (x - std::int64_t(c.X));
  std::int64_t sy = std::int64_t(c.SY) + (y - std::int64_t(c.Y));
  return Apply(rop, dst.At(x, y), src.At(sx, sy));
}

// ExtremeCoordinates ends at column INT_MIN + INT_MAX = -1, exclusive, so nothing shows.
// ExtremeSource does cover the bitmap, but column 0 reads source column INT_MIN + 5 and row 0
// reads row INT_MAX + 5, both outside and therefore black.
const TBlitCase kBlitCases[] = {
    {"Inside", 3, 2, 5, 4, 1, 3},
    {"SourcePartlyLeftAndAbove", 2, 2, 6, 5, -2, -3},
    {"SourcePartlyRightAndBelow", 1, 1, 7, 6, 6, 5},
    {"SourceWhollyOutside", 2, 2, 4, 3, 40, -20},
    {"OffLeftEdge", -4, 2, 7, 3, 0, 0},
    {"OffTopEdge", 3, -3, 4, 5, 2, 1},
    {"OffRightEdge", 9, 1, 8, 4, 0, 2},
    {"OffBottomEdge", 1, 7, 5, 9, 3, 0},
    {"OffAllEdges", -3, -2, 20, 16, -1, 1},
    {"WhollyClipped", 12, 3, 4, 4, 0, 0},
    {"ExtremeCoordinates", INT_MIN, -5, INT_MAX, INT_MAX, INT_MAX, INT_MIN},
    {"ExtremeSource", -5, -5, INT_MAX, INT_MAX, INT_MIN, INT_MAX},
    {"ExtentPastIntMax", INT_MAX - 3, INT_MAX - 1, INT_MAX, INT_MAX, 0, 0},
};

// Only binds the parameter type. The instantiated cases run as Raster/RasterBitBlt, apart from the
// plain tests below that use the name RasterBitBlt.
class RasterBitBlt : public testing::TestWithParam<TBlitCase> {};

TEST_P(RasterBitBlt, CopiesAndAndsWithClippingAndBlackOutside) {
  const TBlitCase& c = GetParam();
  for (TRop rop : kRops) {
    SCOPED_TRACE(RopLabel(rop));
    auto dst = Patterned(12, 9, 11);
    auto src = Patterned(9, 8, 22);
    TSnapshot before(*dst), source(*src);
    EXPECT_TRUE(BitBlt(dst->Canvas()->Handle(), c.X, c.Y, c.W, c.H, src->Canvas()->Handle(), c.SX,
                       c.SY, rop));
    ExpectPixels(*dst, [&](int x, int y) { return BlitModel(c, rop, before, source, x, y); });
  }
}

INSTANTIATE_TEST_SUITE_P(Raster, RasterBitBlt, testing::ValuesIn(kBlitCases),
                         CaseName);

// Source and destination one bitmap: the result is as if the whole source had
// been read before anything was written.
class RasterBitBltOverlap : public testing::TestWithParam<TBlitCase> {};

// One snapshot serves as both old destination and source in the model, which is what reading
// everything first means. For OntoItself this makes SRCINVERT turn the block to zero, while the
// other two operations leave it unchanged.
TEST_P(RasterBitBltOverlap, ReadsTheSourceBeforeWritingOverIt) {
  const TBlitCase& c = GetParam();
  for (TRop rop : kRops) {
    SCOPED_TRACE(RopLabel(rop));
    auto b = Patterned(14, 11, 33);
    TSnapshot before(*b);
    HDC dc = b->Canvas()->Handle();
    EXPECT_TRUE(BitBlt(dc, c.X, c.Y, c.W, c.H, dc, c.SX, c.SY, rop));
    ExpectPixels(*b, [&](int x, int y) { return BlitModel(c, rop, before, before, x, y); });
  }
}

// The directions matter because each breaks a different copying order. In Right, column 8 reads
// column 5, which a left to right copy has already replaced with column 2. In
// SourceRowPartlyOutside the blackened columns 0 to 3 are themselves the source of columns 4 to 7.
INSTANTIATE_TEST_SUITE_P(Raster, RasterBitBltOverlap,
                         testing::Values(TBlitCase{"Right", 5, 2, 8, 6, 2, 2},
                                         TBlitCase{"Left", 1, 2, 8, 6, 4, 2},
                                         TBlitCase{"Down", 2, 5, 9, 5, 2, 2},
                                         TBlitCase{"Up", 2, 1, 9, 6, 2, 4},
                                         TBlitCase{"DownRight", 4, 3, 8, 7, 1, 1},
                                         TBlitCase{"UpLeft", 0, 0, 9, 7, 3, 2},
                                         TBlitCase{"OntoItself", 2, 2, 6, 6, 2, 2},
                                         TBlitCase{"SourceRowPartlyOutside", 0, 3, 12, 4, -4, 3},
                                         TBlitCase{"SourceColumnsBeyondRight", 0, 0, 10, 4, 8, 1}),
                         CaseName);

TEST(RasterBitBlt, ZeroOrNegativeSizeDrawsNothing) {
  struct TSize { int W, H; };
  // INT_MIN is included because its negation does not fit in an int, so code that flips a negative
  // size first would overflow.
  for (TSize s : {TSize{0, 4}, TSize{4, 0}, TSize{-3, 4}, TSize{4, -3}, TSize{INT_MIN, INT_MIN}}) {
    SCOPED_TRACE(testing::Message() << s.W << " x " << s.H);
    auto dst = Patterned(8, 8, 1);
    auto src = Patterned(8, 8, 2);
    std::vector<TColor> before = PixelsOf(*dst);
    BitBlt(dst->Canvas()->Handle(), 4, 4, s.W, s.H, src->Canvas()->Handle(), 0, 0, SRCCOPY);
    EXPECT_EQ(PixelsOf(*dst), before);
  }
}

// A null handle on either side must give false and leave the bitmap that was passed untouched.
TEST(RasterBitBlt, MissingHandleFails) {
  auto b = Patterned(4, 4, 1);
  std::vector<TColor> before = PixelsOf(*b);
  EXPECT_FALSE(BitBlt(b->Canvas()->Handle(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 4, 4, b->Canvas()->Handle(), 0, 0, SRCCOPY));
  EXPECT_FALSE(StretchBlt(b->Canvas()->Handle(), 0, 0, 4, 4, nullptr, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(PixelsOf(*b), before);
}

// -------------------------------------------------------------- StretchBlt

// Every sign combination of destination and source extents, unscaled: a negative
// destination extent reaches back from its anchor and mirrors; a negative
// source extent mirrors the source block that reaches back from its start.
TEST(RasterStretchBlt, SignsOfTheExtentsMirrorEachAxis) {
  constexpr int kW = 5, kH = 4, kX = 2, kY = 3;
  // Each of the four low bits of signs switches one mirror, so 0 to 15 runs through all the
  // combinations.
  for (int signs = 0; signs < 16; ++signs) {
    bool dstX = signs & 1, dstY = signs & 2, srcX = signs & 4, srcY = signs & 8;
    SCOPED_TRACE(testing::Message() << "mirror dst x " << dstX << " y " << dstY << ", src x "
                                    << srcX << " y " << srcY);
    auto dst = Patterned(10, 9, 5);
    auto src = Patterned(kW, kH, 6);
    TSnapshot before(*dst), source(*src);
    // A mirrored axis is anchored at the far side, so the same block is covered in every case:
    // from 2 + 5 = 7 with extent -5 the columns are still 2 to 6. The source start moves to its
    // far edge in the same way.
    StretchBlt(dst->Canvas()->Handle(), dstX ? kX + kW : kX, dstY ? kY + kH : kY,
               dstX ? -kW : kW, dstY ? -kH : kH, src->Canvas()->Handle(), srcX ? kW : 0,
               srcY ? kH : 0, srcX ? -kW : kW, srcY ? -kH : kH, SRCCOPY);
    ExpectPixels(*dst, [&](int x, int y) {
      if (x < kX || x >= kX + kW || y < kY || y >= kY + kH) return before.At(x, y);
      // With the destination mirrored, column 6 has index 7 - 1 - 6 = 0 and shows source column 0.
      // If the source is mirrored too, index 0 becomes source column 4, so column 2, with index 4,
      // shows column 0 again and the two mirrors cancel out.
      int i = dstX ? kX + kW - 1 - x : x - kX;  // index counted from the anchor
      int k = dstY ? kY + kH - 1 - y : y - kY;
      return source.At(srcX ? kW - 1 - i : i, srcY ? kH - 1 - k : k);
    });
  }
}

struct TScaleCase {
  std::string Name;
  int SW, SH, W, H;
  // Entries are relative to the start of the source block, and there must be one for each
  // destination column or row.
  std::vector<int> Columns, Rows;  // the source column (row) each destination one shows
};
void PrintTo(const TScaleCase& c, std::ostream* os) { *os << c.Name; }

class RasterStretchScale : public testing::TestWithParam<TScaleCase> {};

TEST_P(RasterStretchScale, SamplesNearestSourcePixels) {
  const TScaleCase& c = GetParam();
  // Stops the test on a table of the wrong length, since the lookups below index Columns up to W -
  // 1 and Rows up to H - 1 without a check.
  ASSERT_EQ(int(c.Columns.size()), c.W);
  ASSERT_EQ(int(c.Rows.size()), c.H);
  for (TRop rop : kRops) {
    SCOPED_TRACE(RopLabel(rop));
    auto dst = Patterned(c.W + 3, c.H + 3, 7);
    // The source block starts at (1, 1) in a bitmap two pixels larger each way, leaving a
    // one-pixel border. A sample taken just outside the block then hits a real pixel rather than
    // the black beyond the bitmap.
    auto src = Patterned(c.SW + 2, c.SH + 2, 8);
    TSnapshot before(*dst), source(*src);
    StretchBlt(dst->Canvas()->Handle(), 1, 2, c.W, c.H, src->Canvas()->Handle(), 1, 1, c.SW, c.SH,
               rop);
    ExpectPixels(*dst, [&](int x, int y) {
      if (x < 1 || x > c.W || y < 2 || y > c.H + 1) return before.At(x, y);
      TColor s = source.At(1 + c.Columns[x - 1], 1 + c.Rows[y - 2]);
      return Apply(rop, before.At(x, y), s);
    });
  }
}

// The tables agree with taking the source pixel under the centre of each destination pixel, (2i +
// 1) * S / (2D) rounded down for S source and D destination pixels. From 9 to 3 this gives 9/6 =
// 1, 27/6 = 4 and 45/6 = 7; from 3 to 2 it gives 3/4 = 0 and 9/4 = 2.
INSTANTIATE_TEST_SUITE_P(
    Raster, RasterStretchScale,
    testing::Values(
        TScaleCase{"Same", 3, 2, 3, 2, {0, 1, 2}, {0, 1}},
        TScaleCase{"Doubled", 3, 2, 6, 4, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1}},
        TScaleCase{"Tripled", 2, 1, 6, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0}},
        // Reducing takes the middle pixel of each group.
        TScaleCase{"ThirdOfTheSize", 9, 6, 3, 2, {1, 4, 7}, {1, 4}},
        TScaleCase{"HalfTheSize", 8, 4, 4, 2, {1, 3, 5, 7}, {1, 3}},
        TScaleCase{"ThreeToTwoAndTwoToThree", 3, 2, 2, 3, {0, 2}, {0, 1, 1}},
        TScaleCase{"ToOnePixel", 5, 4, 1, 1, {2}, {2}}),
    CaseName);

// A doubling that hangs off the destination: clipped pixels keep their place
// in the sampling, counted from the anchor.
TEST(RasterStretchBlt, ClippedAtEveryEdge) {
  struct TPlace { const char* Name; int X, Y, W, H; };
  for (TPlace p : {TPlace{"left", -3, 1, 8, 8}, TPlace{"top", 1, -5, 8, 8},
                   TPlace{"right", 4, 1, 8, 8}, TPlace{"bottom", 0, 3, 8, 8},
                   TPlace{"all", -3, -3, 12, 12}, TPlace{"mirrored left", 3, 0, -8, 8},
                   TPlace{"mirrored top", 0, 2, 8, -8}}) {
    SCOPED_TRACE(p.Name);
    auto dst = Patterned(7, 7, 9);
    auto src = Patterned(6, 6, 10);
    TSnapshot before(*dst), source(*src);
    // Half the absolute extent, so each place is an exact doubling whichever way it is mirrored.
    int sw = (p.W < 0 ? -p.W : p.W) / 2, sh = (p.H < 0 ? -p.H : p.H) / 2;
    StretchBlt(dst->Canvas()->Handle(), p.X, p.Y, p.W, p.H, src->Canvas()->Handle(), 0, 0, sw, sh,
               SRCCOPY);
    ExpectPixels(*dst, [&](int x, int y) {
      // For "left", column 0 has index 3 and shows source column 1. For "mirrored left", the block
      // reaches back from 3, so column 2 has index 0 and column 0 has index 2.
      int i = p.W > 0 ? x - p.X : p.X - 1 - x;
      int k = p.H > 0 ? y - p.Y : p.Y - 1 - y;
      // This has to come before the halving, because -1 / 2 is 0 in C++ and a pixel just outside
      // the block would pass for source pixel 0.
      if (i < 0 || i >= 2 * sw || k < 0 || k >= 2 * sh) return before.At(x, y);
      return source.At(i / 2, k / 2);
    });
  }
}

TEST(RasterStretchBlt, SourceOutsideItsBitmapReadsBlack) {
  for (TRop rop : kRops) {
    SCOPED_TRACE(RopLabel(rop));
    auto dst = Patterned(8, 8, 3);
    auto src = Patterned(4, 4, 4);
    TSnapshot before(*dst), source(*src);
    // The 6 x 6 source block at (-1, 2) reaches past the left and bottom edges.
    StretchBlt(dst->Canvas()->Handle(), 1, 1, 6, 6, src->Canvas()->Handle(), -1, 2, 6, 6, rop);
    ExpectPixels(*dst, [&](int x, int y) {
      if (x < 1 || x >= 7 || y < 1 || y >= 7) return before.At(x, y);
      // The shifts are the source start minus the destination start: -1 - 1 = -2 and 2 - 1 = 1.
      // Columns 1 and 6 read source columns -1 and 4, and rows 3 to 6 read source rows 4 to 7, all
      // black in a 4 x 4 bitmap.
      return Apply(rop, before.At(x, y), source.At(x - 2, y + 1));
    });
  }
}

// An empty block counts as success, unlike a missing handle: the call returns true and changes no
// pixel, even when only the source extent is zero.
TEST(RasterStretchBlt, ZeroExtentDrawsNothing) {
  struct TExtents { int W, H, SW, SH; };
  for (TExtents e : {TExtents{0, 4, 4, 4}, TExtents{4, 0, 4, 4}, TExtents{4, 4, 0, 4},
                     TExtents{4, 4, 4, 0}, TExtents{-4, 0, -4, 4}}) {
    SCOPED_TRACE(testing::Message() << e.W << " " << e.H << " " << e.SW << " " << e.SH);
    auto dst = Patterned(8, 8, 1);
    auto src = Patterned(8, 8, 2);
    std::vector<TColor> before = PixelsOf(*dst);
    EXPECT_TRUE(StretchBlt(dst->Canvas()->Handle(), 4, 4, e.W, e.H, src->Canvas()->Handle(), 0, 0,
                           e.SW, e.SH, SRCCOPY));
    EXPECT_EQ(PixelsOf(*dst), before);
  }
}

TEST(RasterStretchBlt, ExtremeExtentsMirrorTwiceWithoutOverflow) {
  // Both extents INT_MIN, anchored at INT_MAX: destination and source mirror
  // alike, so the visible part is a straight copy.
  auto dst = Patterned(6, 5, 1);
  auto src = Patterned(6, 5, 2);
  TSnapshot source(*src);
  StretchBlt(dst->Canvas()->Handle(), INT_MAX, INT_MAX, INT_MIN, INT_MIN, src->Canvas()->Handle(),
             INT_MAX, INT_MAX, INT_MIN, INT_MIN, SRCCOPY);
  // Column x lies INT_MAX - 1 - x steps back from the destination anchor, and the same number of
  // steps back from the source start leads to column x again.
  ExpectPixels(*dst, [&](int x, int y) { return source.At(x, y); });
}

TEST(RasterStretchBlt, WithinOneBitmapReadsTheSourceFirst) {
  auto b = Patterned(8, 8, 12);
  TSnapshot before(*b);
  HDC dc = b->Canvas()->Handle();
  // Doubling in place overwrites its own source: a top-down copy would put source row 0 into row 1
  // before rows 2 and 3 had read row 1.
  StretchBlt(dc, 0, 0, 8, 8, dc, 0, 0, 4, 4, SRCCOPY);
  ExpectPixels(*b, [&](int x, int y) { return before.At(x / 2, y / 2); });
}

// -------------------------------------------------------- drawing observer

struct TRecorder : IDrawObserver {
  // Copies of the calls in the order they arrived, which the trace test relies on when it compares
  // by index.
  std::vector<TDrawCall> Calls;
  void OnDrawCall(const TDrawCall& call) override { Calls.push_back(call); }
};

// Uses EXPECT on each field, so one mismatch does not hide the others. Fields the caller left
// alone are compared too: a call must report the starting value of TDrawCall for whatever does not
// apply to it.
void ExpectCall(const TDrawCall& got, const TDrawCall& want) {
  EXPECT_EQ(got.Op, want.Op);
  EXPECT_EQ(got.Dc, want.Dc);
  EXPECT_EQ(got.Src, want.Src);
  EXPECT_EQ(got.X, want.X);
  EXPECT_EQ(got.Y, want.Y);
  EXPECT_EQ(got.W, want.W);
  EXPECT_EQ(got.H, want.H);
  EXPECT_EQ(got.SX, want.SX);
  EXPECT_EQ(got.SY, want.SY);
  EXPECT_EQ(got.SW, want.SW);
  EXPECT_EQ(got.SH, want.SH);
  EXPECT_EQ(got.Rect, want.Rect);
  EXPECT_EQ(got.P3, want.P3);
  EXPECT_EQ(got.P4, want.P4);
  EXPECT_EQ(got.Color, want.Color);
  EXPECT_EQ(got.Pen, want.Pen);
  EXPECT_EQ(got.Rop, want.Rop);
}

TDrawCall CallOn(TDrawOp op, const TCanvas* dc) {
  TDrawCall call;
  call.Op = op;
  call.Dc = dc;
  return call;
}

// SW, SH and Rop stay at their starting values for the caller to fill in where the call has them.
TDrawCall BlockCall(TDrawOp op, const TCanvas* dc, int x, int y, int w, int h, const TCanvas* src,
                    int sx, int sy) {
  TDrawCall call = CallOn(op, dc);
  call.X = x;
  call.Y = y;
  call.W = w;
  call.H = h;
  call.Src = src;
  call.SX = sx;
  call.SY = sy;
  return call;
}

TEST(RasterTrace, ObserverSeesEveryCallAsPassed) {
  auto dst = Patterned(8, 8, 1);
  auto src = Patterned(8, 8, 2);
  TRecorder seen, seenOnSource;
  TCanvas* c = dst->Canvas();
  c->SetTrace(&seen, "box");
  // The source gets a recorder of its own, so that a transfer reported to the wrong canvas shows
  // up at the end of the test.
  src->Canvas()->SetTrace(&seenOnSource, "picture");
  c->Brush.Color = 0x112233;
  c->Pen.Color = 0x445566;
  std::vector<TColor> before = PixelsOf(*dst);

  // Each call draws nothing: wholly clipped, swapped empty, or of zero size.
  c->FillRect(TRect{-50, -40, -10, -5});
  // Left and right are swapped and the height is zero; the observer must get these numbers as they
  // are, not put in order.
  c->Ellipse(30, 20, 10, 20);
  c->Pie(-9, -9, -1, -1, 100, -3, -7, 5);
  // Goes through the free function and the handle, yet must be reported as the same operation on
  // the same canvas as the member call.
  Ellipse(c->Handle(), 40, 40, 60, 70);
  BitBlt(c->Handle(), 1000, -7, 5, 6, src->Canvas()->Handle(), -3, 4, SRCAND);
  StretchBlt(c->Handle(), 4, 5, -8, 0, src->Canvas()->Handle(), 1, 2, -3, 4, SRCCOPY);
  EXPECT_EQ(PixelsOf(*dst), before);

  TDrawCall fill = CallOn(TDrawOp::FillRect, c);
  fill.Rect = TRect{-50, -40, -10, -5};
  fill.Color = 0x112233;
  TDrawCall ellipse = CallOn(TDrawOp::Ellipse, c);
  ellipse.Rect = TRect{30, 20, 10, 20};
  ellipse.Color = 0x112233;
  ellipse.Pen = 0x445566;
  // Copying the ellipse carries over the canvas and both colours, so only the operation, the box
  // and the two points need setting.
  TDrawCall pie = ellipse;
  pie.Op = TDrawOp::Pie;
  pie.Rect = TRect{-9, -9, -1, -1};
  pie.P3 = TPoint{100, -3};
  pie.P4 = TPoint{-7, 5};
  TDrawCall handleEllipse = ellipse;
  handleEllipse.Rect = TRect{40, 40, 60, 70};
  TDrawCall blit = BlockCall(TDrawOp::BitBlt, c, 1000, -7, 5, 6, src->Canvas(), -3, 4);
  blit.Rop = SRCAND;
  // Rop is not set here, so the comparison holds only while the starting value of TDrawCall is the
  // SRCCOPY passed above.
  TDrawCall stretch = BlockCall(TDrawOp::StretchBlt, c, 4, 5, -8, 0, src->Canvas(), 1, 2);
  stretch.SW = -3;
  stretch.SH = 4;

  const TDrawCall* want[] = {&fill, &ellipse, &pie, &handleEllipse, &blit, &stretch};
  // Must stop the test on a mismatch, because the loop indexes seen.Calls by the length of want.
  ASSERT_EQ(seen.Calls.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i);
    ExpectCall(seen.Calls[i], *want[i]);
  }
  // Being read by BitBlt and StretchBlt is not a drawing call on the source, so its observer hears
  // nothing.
  EXPECT_TRUE(seenOnSource.Calls.empty());
}

}  // namespace
