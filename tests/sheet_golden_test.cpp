// The contact sheet against the committed docs/effects.png, pixel for pixel:
// any change to what an effect draws, to the labels or to the layout shows
// here. On a difference the test writes the sheet it made and a diff picture
// (differing pixels red, the rest a dimmed copy of the committed picture) into
// the test's temporary directory and prints their paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ExportFiles.h"
#include "media/PngWriter.h"
#include "script/Sheet.h"

namespace {

const std::string kCommittedSheet = std::string(QUENDLE_TEST_DATA) + "/../docs/effects.png";

struct TDifference {
  int Pixels = 0;
  TRect Bounds{0, 0, 0, 0};  // of the differing pixels
};

TColor Dimmed(TColor c) { return RGBColor(RedOf(c) / 3, GreenOf(c) / 3, BlueOf(c) / 3); }

// The diff picture covers both sizes; pixels that only one picture has count
// as different.
TDifference Compare(const TDecodedImage& committed, const TBitmap& made, TBitmap& diff) {
  diff.SetSize(std::max(committed.Width, made.Width()), std::max(committed.Height, made.Height()));
  TDifference d;
  for (int y = 0; y < diff.Height(); ++y)
    for (int x = 0; x < diff.Width(); ++x) {
      const bool inCommitted = x < committed.Width && y < committed.Height;
      const bool inMade = x < made.Width() && y < made.Height();
      const TColor want = inCommitted ? committed.Pixels[std::size_t(y) * committed.Width + x] : 0;
      const bool same = inCommitted && inMade && made.Row(y)[x] == want;
      diff.Row(y)[x] = same ? Dimmed(want) : TColor(0xFF0000);
      if (same) continue;
      d.Bounds = d.Pixels == 0 ? TRect{x, y, x + 1, y + 1}
                               : TRect{std::min(d.Bounds.Left, x), std::min(d.Bounds.Top, y),
                                       std::max(d.Bounds.Right, x + 1),
                                       std::max(d.Bounds.Bottom, y + 1)};
      ++d.Pixels;
    }
  return d;
}

TEST(SheetGolden, EqualsTheCommittedPicturePixelForPixel) {
  const TDecodedImage committed = ReadPngFile(kCommittedSheet);
  ASSERT_GT(committed.Width, 0) << kCommittedSheet;
  const std::unique_ptr<TBitmap> made = MakeContactSheet();
  TBitmap diff;
  const TDifference d = Compare(committed, *made, diff);
  if (d.Pixels == 0) return;
  const std::filesystem::path dir(::testing::TempDir());
  const std::string tag = std::to_string(::getpid());
  const std::string madePath = (dir / ("effects-made-" + tag + ".png")).string();
  const std::string diffPath = (dir / ("effects-diff-" + tag + ".png")).string();
  WritePng(madePath, *made);
  WritePng(diffPath, diff);
  ADD_FAILURE() << d.Pixels << " pixels differ from " << kCommittedSheet << " (made "
                << made->Width() << " x " << made->Height() << ", committed " << committed.Width
                << " x " << committed.Height << "), within [" << d.Bounds.Left << ", "
                << d.Bounds.Top << ", " << d.Bounds.Right << ", " << d.Bounds.Bottom
                << ").\n  made: " << madePath << "\n  diff: " << diffPath
                << "\nIf the change is meant, remake the picture with "
                   "build/bin/quendle sheet -o docs/effects.png";
}

}  // namespace
