#pragma once
// trunc(v * f) exactly as rtl::TruncProduct carries it (in extended), for
// every v of one range, worked out once a frame rather than once a tile: a
// burst moves each of up to some hundred thousand tiles by displacements
// drawn from a range only a box wide. Values outside the range, or a range
// too wide to hold, take TruncProduct itself: the same numbers either way.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quendle/base/Rtl.h"

namespace quendle {

// A filled table as a value: the products read without going back through
// the table (a tile loop copies it into registers). Valid until the table's
// next Cover.
class TTruncTable {
 public:
  TTruncTable() = default;
  TTruncTable(const std::int64_t* products, std::size_t count, std::int64_t low, double f)
      : FProducts(products), FCount(count), FLow(low), FFactor(f) {}

  std::int64_t operator()(std::int32_t v) const {
    const std::uint64_t k = std::uint64_t(std::int64_t(v) - FLow);
    return k < FCount ? FProducts[k] : rtl::TruncProduct(v, FFactor);
  }

 private:
  const std::int64_t* FProducts = nullptr;
  std::size_t FCount = 0;
  std::int64_t FLow = 0;
  double FFactor = 0;
};

class TTruncProducts {
 public:
  // The values [low, high] that the table holds from now on. It allocates
  // only when the range grows past what it has held before.
  void Cover(std::int64_t low, std::int64_t high) {
    FFilled = false;
    const std::int64_t count = high - low + 1;
    if (count <= 0 || count > kMostValues) {
      FProducts.clear();
      return;
    }
    FLow = low;
    FProducts.resize(std::size_t(count));
  }

  // Makes the table the products by f (nothing to do for the last f).
  void Fill(double f) {
    if (FFilled && f == FFactor) return;
    FFactor = f;
    FFilled = true;
    for (std::size_t k = 0; k < FProducts.size(); ++k)
      FProducts[k] = rtl::TruncProduct(FLow + std::int64_t(k), f);
  }

  // trunc(v * f) for the f last filled.
  std::int64_t operator()(std::int32_t v) const { return Table()(v); }
  TTruncTable Table() const {
    return TTruncTable(FProducts.data(), FProducts.size(), FLow, FFactor);
  }

 private:
  // 512 KiB of products: boxes up to 65536 pixels on a side.
  static constexpr std::int64_t kMostValues = std::int64_t(1) << 16;
  std::int64_t FLow = 0;
  double FFactor = 0;
  bool FFilled = false;
  std::vector<std::int64_t> FProducts;
};

}  // namespace quendle
