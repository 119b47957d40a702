#pragma once
// Row primitives of the fills and block transfers. Each works on one row of
// pixels that the caller has already clipped, so the loops carry no bounds
// tests. The raster operation is a template parameter: a transfer picks it once
// per call and the row loops are compiled for it.
//
// The long loops work four pixels at a time through the compiler's generic
// vectors (SSE2 on x86-64, NEON on ARM, plain words elsewhere): the optimised
// build does not vectorise loops of unknown length by itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>

namespace quendle {

namespace raster {

using Pixel = std::uint32_t;
typedef Pixel TPixel4 __attribute__((vector_size(16)));

inline TPixel4 Load4(const Pixel* p) {
  TPixel4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(Pixel* p, TPixel4 v) { std::memcpy(p, &v, sizeof v); }
inline TPixel4 Reversed4(TPixel4 v) {
#if defined(__clang__)
  return __builtin_shufflevector(v, v, 3, 2, 1, 0);  // clang has no __builtin_shuffle
#else
  return __builtin_shuffle(v, TPixel4{3, 2, 1, 0});
#endif
}

// True when [a, a + n) and [b, b + n) share memory.
inline bool RowsOverlap(const Pixel* a, const Pixel* b, std::size_t n) {
  std::less<const Pixel*> before;
  return before(a, b + n) && before(b, a + n);
}

// Rows shorter than this are filled and copied inline: a library call costs
// more than the few stores.
constexpr std::size_t kShortRow = 16;

// Runs longer than this (pixels) are filled by plain vector stores: for whole
// bitmaps the C library switches to string stores, which are slower on data
// that the caches could hold.
constexpr std::size_t kLongRun = std::size_t(1) << 15;

// Vector stores, aligned after the first few pixels.
inline void FillRun(Pixel* dst, std::size_t n, Pixel color) {
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = color;
  const TPixel4 four = {color, color, color, color};
  for (; i + 16 <= n; i += 16) {
    Store4(dst + i, four);
    Store4(dst + i + 4, four);
    Store4(dst + i + 8, four);
    Store4(dst + i + 12, four);
  }
  for (; i < n; ++i) dst[i] = color;
}

// n pixels of one colour. Rows go to the C library's wide-character fill,
// which stores 32-bit units with the widest stores the processor has.
inline void FillRow(Pixel* dst, std::size_t n, Pixel color) {
  static_assert(sizeof(wchar_t) == sizeof(Pixel), "wmemset fills 32-bit units");
  if (n < kShortRow) {
    for (std::size_t i = 0; i < n; ++i) dst[i] = color;
  } else if (n > kLongRun) {
    FillRun(dst, n, color);
  } else {
    std::wmemset(reinterpret_cast<wchar_t*>(dst), static_cast<wchar_t>(color), n);
  }
}

// Source pixels outside the source bitmap read as black; under SRCCOPY and
// SRCAND the destination then becomes black, under SRCINVERT it stays.
inline void FillBlack(Pixel* dst, std::size_t n) { FillRow(dst, n, Pixel(0)); }

// SRCCOPY: the destination takes the source.
struct TCopyOp {
  // Destination pixels whose source lies outside the source bitmap (black).
  static void Outside(Pixel* dst, std::size_t n) { FillBlack(dst, n); }
  // The two rows may overlap (a transfer within one bitmap).
  static void Row(Pixel* dst, const Pixel* src, std::size_t n) {
    if (n < kShortRow && !RowsOverlap(dst, src, n)) {
      for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
      return;
    }
    std::memmove(dst, src, n * sizeof(Pixel));
  }
  // The rows lie in different buffers.
  static void Disjoint(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n) {
    if (n < kShortRow) {
      for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
      return;
    }
    std::memcpy(dst, src, n * sizeof(Pixel));
  }
  // dst[i] = last[-i]: a mirrored row; the source is another buffer than dst.
  // The loop runs from the row's end, so that the source is read upwards.
  static void Reverse(Pixel* __restrict dst, const Pixel* __restrict last, std::size_t n) {
    std::size_t i = n;
    for (; i % 8 != 0; --i) dst[i - 1] = last[1 - std::ptrdiff_t(i)];
    for (; i >= 8; i -= 8) {
      const TPixel4 upper = Reversed4(Load4(last - (i - 1)));  // dst[i - 4, i)
      const TPixel4 lower = Reversed4(Load4(last - (i - 5)));  // dst[i - 8, i - 4)
      Store4(dst + i - 8, lower);
      Store4(dst + i - 4, upper);
    }
  }
  // dst[i] = src[map[i]]; src is a row of another buffer than dst.
  static void Gather(Pixel* __restrict dst, const Pixel* __restrict src,
                     const std::uint32_t* __restrict map, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      const Pixel a = src[map[i]], b = src[map[i + 1]], c = src[map[i + 2]], d = src[map[i + 3]];
      dst[i] = a;
      dst[i + 1] = b;
      dst[i + 2] = c;
      dst[i + 3] = d;
    }
    for (; i < n; ++i) dst[i] = src[map[i]];
  }
};

// SRCAND: the destination keeps the bits it shares with the source.
struct TAndOp {
  static void Outside(Pixel* dst, std::size_t n) { FillBlack(dst, n); }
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
  static void Disjoint(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n) {
    AndDisjoint(dst, src, n);
  }
  static void Reverse(Pixel* __restrict dst, const Pixel* __restrict last, std::size_t n) {
    std::size_t i = n;
    for (; i % 4 != 0; --i) dst[i - 1] &= last[1 - std::ptrdiff_t(i)];
    for (; i >= 4; i -= 4)
      Store4(dst + i - 4, Load4(dst + i - 4) & Reversed4(Load4(last - (i - 1))));
  }
  static void Gather(Pixel* __restrict dst, const Pixel* __restrict src,
                     const std::uint32_t* __restrict map, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] &= src[map[i]];
  }

 private:
  static void AndDisjoint(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      const TPixel4 low = Load4(dst + i) & Load4(src + i);
      const TPixel4 high = Load4(dst + i + 4) & Load4(src + i + 4);
      Store4(dst + i, low);
      Store4(dst + i + 4, high);
    }
    for (; i < n; ++i) dst[i] &= src[i];
  }
};

// SRCINVERT: the destination takes its bits exclusive-or the source's. A black
// source (also one outside the source bitmap) leaves the destination as it is.
struct TXorOp {
  static void Outside(Pixel*, std::size_t) {}
  static void Row(Pixel* dst, const Pixel* src, std::size_t n) {
    if (!RowsOverlap(dst, src, n)) {
      XorDisjoint(dst, src, n);
    } else if (std::less<const Pixel*>()(dst, src) || dst == src) {
      for (std::size_t i = 0; i < n; ++i) dst[i] ^= src[i];
    } else {
      for (std::size_t i = n; i-- > 0;) dst[i] ^= src[i];
    }
  }
  static void Disjoint(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n) {
    XorDisjoint(dst, src, n);
  }
  static void Reverse(Pixel* __restrict dst, const Pixel* __restrict last, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] ^= last[-std::ptrdiff_t(i)];
  }
  static void Gather(Pixel* __restrict dst, const Pixel* __restrict src,
                     const std::uint32_t* __restrict map, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) dst[i] ^= src[map[i]];
  }

 private:
  static void XorDisjoint(Pixel* __restrict dst, const Pixel* __restrict src, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) Store4(dst + i, Load4(dst + i) ^ Load4(src + i));
    for (; i < n; ++i) dst[i] ^= src[i];
  }
};

}  // namespace raster

}  // namespace quendle
