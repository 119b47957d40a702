// The bursts' table of displacements times the travel factor gives exactly
// what rtl::TruncProduct gives, inside its range, outside it, and for a
// range too wide to hold.
#include <gtest/gtest.h>

#include <cstdint>

#include "quendle/TruncProducts.h"
#include "quendle/base/Rtl.h"

namespace {

TEST(TruncProducts, EqualTruncProductEverywhere) {
  struct Case {
    std::int64_t Low, High;
  } const ranges[] = {{-1919, 1920}, {0, 0}, {-3, 2}, {-(std::int64_t(1) << 20), 1 << 20}};
  // Factors as a burst of 50 steps makes them (3/50 lies just below 0.06).
  const double factors[] = {0.0, double(3.0L / 50), double(49.0L / 50), 1.0, double(1.0L / 3)};
  for (const Case& r : ranges) {
    TTruncProducts products;
    products.Cover(r.Low, r.High);
    for (const double f : factors) {
      products.Fill(f);
      for (const std::int64_t v : {r.Low - 1, r.Low, r.Low + 1, (r.Low + r.High) / 2, r.High - 1,
                                   r.High, r.High + 1, std::int64_t(INT32_MIN), std::int64_t(INT32_MAX)})
        ASSERT_EQ(products(std::int32_t(v)), rtl::TruncProduct(std::int32_t(v), f))
            << "v " << v << " f " << f << " range " << r.Low << ".." << r.High;
      for (std::int64_t v = r.Low; v <= r.High && v < r.Low + 5000; ++v)
        ASSERT_EQ(products(std::int32_t(v)), rtl::TruncProduct(v, f)) << "v " << v << " f " << f;
    }
  }
}

}  // namespace
