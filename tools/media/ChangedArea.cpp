/*
 * Finds the changed rectangle by trimming equal rows from top and bottom, then equal columns from
 * both sides of the rows left.
 */
#include "media/ChangedArea.h"

#include <algorithm>
#include <cstring>

namespace {

bool RowsEqual(const TBitmap& a, const TBitmap& b, int y) {
  return std::memcmp(a.Row(y), b.Row(y), std::size_t(a.Width()) * sizeof(std::uint32_t)) == 0;
}

}  // namespace

TRect ChangedArea(const TBitmap& previous, const TBitmap& frame) {
  const int w = frame.Width(), h = frame.Height();
  int top = 0, bottom = h;
  while (top < h && RowsEqual(previous, frame, top)) ++top;
  // Beyond this some row differs, which stops the scan from below.
  if (top == h) return TRect{};
  while (RowsEqual(previous, frame, bottom - 1)) --bottom;
  int left = w, right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* a = previous.Row(y);
    const std::uint32_t* b = frame.Row(y);
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    // Each row is searched only outside the span found so far, which can only widen.
    left = std::min(left, x);
    int r = w;
    while (r > right && a[r - 1] == b[r - 1]) --r;
    right = std::max(right, r);
  }
  // Right and bottom are exclusive and stay put: columns 5 to 8 give left 4, right 9.
  return TRect{left & ~1, top & ~1, right, bottom};
}

void CopyArea(const TBitmap& from, const TRect& area, TBitmap& to) {
  const std::size_t bytes = std::size_t(area.Width()) * sizeof(std::uint32_t);
  for (int y = area.Top; y < area.Bottom; ++y)
    std::memcpy(to.Row(y) + area.Left, from.Row(y) + area.Left, bytes);
}
