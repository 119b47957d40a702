#pragma once
// Row primitives of the block transfers. Each works on one row of pixels that
// the caller has already clipped, so the loops carry no bounds tests. The raster
// operation is a template parameter: a transfer picks it once per call and the
// row loops are compiled for it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace raster {

using Pixel = std::uint32_t;

// True when [a, a + n) and [b, b + n) share memory.
inline bool RowsOverlap(const Pixel* a, const Pixel* b, std::size_t n) {
  std::less<const Pixel*> before;
  return before(a, b + n) && before(b, a + n);
}

// SRCCOPY: the destination takes the source.
struct TCopyOp {
  // The two rows may overlap (a transfer within one bitmap).
  static void Row(Pixel* dst, const Pixel* src, std::size_t n) {
    std::memmove(dst, src, n * sizeof(Pixel));
  }
  // dst[i] = src[map[i]]; src is a row of another buffer than dst.
  static void Gather(Pixel* __restrict dst, const Pixel* __restrict src,
                     const std::uint32_t* __restrict map, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[map[i]];
  }
};

// SRCAND: the destination keeps the bits it shares with the source.
struct TAndOp {
  static void Row(Pixel* dst, const Pixel* src, std::size_t n) {
    if (!RowsOverlap(dst, src, n)) {
      AndDisjoint(dst, src, n);
    } else if (std::less<const Pixel*>()(dst, src) || dst == src) {
      // Forward: every source pixel is read before the loop writes over it.
      for (std::size_t i = 0; i < n; ++i) dst[i] &= src[i];
    } else {
      for (std::size_t i = n; i-- > 0;) dst[i] &= src[i];
    }
  }
  static void Gather(Pixel* __restrict dst, const Pixel* __restrict src,
                     const std::uint32_t* __restrict map, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] &= src[map[i]];
  }

 private:
  static void AndDisjoint(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] &= src[i];
  }
};

// Source pixels outside the source bitmap read as black; under both operations
// the destination then becomes black.
inline void FillBlack(Pixel* dst, std::size_t n) { std::fill_n(dst, n, Pixel(0)); }

}  // namespace raster
