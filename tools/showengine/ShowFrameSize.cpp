/*
 * One pass over the pictures finds both whether all fit the screen and which is the largest of the
 * prevailing orientation.
 */
#include "showengine/ShowFrameSize.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kLongSide = 1920, kShortSide = 1080;

bool IsPortrait(const TFrameSize& s) { return s.Height > s.Width; }
std::int64_t Pixels(const TFrameSize& s) { return std::int64_t(s.Width) * s.Height; }

}  // namespace

TFrameSize DefaultFrameSize(const std::vector<TFrameSize>& pictures, bool video) {
  const auto portrait = std::count_if(pictures.begin(), pictures.end(), IsPortrait);
  // Two portraits of four give 4 > 4, false, so a tie stays landscape.
  const bool upright = 2 * portrait > std::ptrdiff_t(pictures.size());
  const TFrameSize screen = upright ? TFrameSize{kShortSide, kLongSide} : TFrameSize{kLongSide, kShortSide};
  TFrameSize frame;
  bool allFit = true;
  for (const TFrameSize& p : pictures) {
    allFit = allFit && p.Width <= screen.Width && p.Height <= screen.Height;
    // Of several equally large pictures the first sets the frame.
    if (IsPortrait(p) == upright && Pixels(p) > Pixels(frame)) frame = p;
  }
  // Most pictures stand the way the screen does, so one of them sets frame
  // unless there is none at all.
  if (!allFit || pictures.empty()) frame = screen;
  if (video) {
    // Clearing the lowest bit rounds down: 1001 becomes 1000, and 1 becomes 0, which max raises to
    // 2.
    frame.Width = std::max(2, frame.Width & ~1);
    frame.Height = std::max(2, frame.Height & ~1);
  }
  return frame;
}
