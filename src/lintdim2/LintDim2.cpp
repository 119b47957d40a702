#include "quendle/lintdim2/LintDim2.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace quendle {

namespace {

constexpr const char* kAlreadyExist = "Dimension Is Allready Exist";
constexpr const char* kInvalidIndex = "Invalid Index Value";
constexpr const char* kAllocFailed = "Memory Allocation Faild";

[[noreturn]] void ThrowOverRange(int dimension, std::int32_t index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-Index Is Over Range(%d)", dimension, int(index));
  throw EDimError(buf);
}

}  // namespace

TLintDim2::~TLintDim2() { FreeDim(); }

TLintDim2::Block TLintDim2::AllocateZeroed(std::int32_t count1, std::int32_t count2) const {
  // The byte count must fit a signed 32-bit size: a request that overflows is
  // refused rather than served with a smaller block. Zero bytes yield no block.
  // The element count of two positive 32-bit counts is exact in 64 bits; times
  // the element size it is not (4 * INT32_MAX * INT32_MAX), so the limit is
  // divided instead.
  const std::int64_t elements = std::int64_t(count1) * count2;
  if (FElemSize <= 0 || elements <= 0 || elements > INT32_MAX / FElemSize)
    throw EDimError(kAllocFailed);
  const std::int64_t bytes = elements * FElemSize;
  Block block(static_cast<std::int32_t*>(std::calloc(std::size_t(bytes), 1)));
  if (!block) throw EDimError(kAllocFailed);
  return block;
}

void TLintDim2::SetDim(std::int32_t count1, std::int32_t count2) {
  if (FCount1 != 0 || FCount2 != 0) throw EDimError(kAlreadyExist);
  if (count1 < 1 || count2 < 1) throw EDimError(kInvalidIndex);
  FElemSize = 4;
  FData = AllocateZeroed(count1, count2);
  InitValues();
  FCount1 = count1;
  FCount2 = count2;
  FHigh1 = FCount1 - 1;
  FHigh2 = FCount2 - 1;
}

void TLintDim2::ReDim(std::int32_t count1, std::int32_t count2, bool keep) {
  if (count1 < 1 || count2 < 1) throw EDimError(kInvalidIndex);
  if (!keep) {
    FreeDim();
    SetDim(count1, count2);
    return;
  }
  Block fresh = AllocateZeroed(count1, count2);
  const std::int32_t last1 = std::min(FHigh1, count1 - 1);
  const std::int32_t last2 = std::min(FHigh2, count2 - 1);
  for (std::int32_t i = 0; i <= last1; ++i)
    for (std::int32_t j = 0; j <= last2; ++j)
      fresh.get()[std::size_t(i) * std::size_t(count2) + std::size_t(j)] = GetValue(i, j);
  FData = std::move(fresh);
  FCount1 = count1;
  FCount2 = count2;
  FHigh1 = count1 - 1;
  FHigh2 = count2 - 1;
}

void TLintDim2::FreeDim() {
  FData.reset();
  FCount1 = FCount2 = 0;
  FElemSize = 0;
  FHigh1 = FHigh2 = 0;
}

std::size_t TLintDim2::CheckedIndex(std::int32_t i, std::int32_t j) const {
  // Unsigned comparisons: every negative index is out of range.
  if (std::uint32_t(i) > std::uint32_t(FHigh1)) ThrowOverRange(1, i);
  if (std::uint32_t(j) > std::uint32_t(FHigh2)) ThrowOverRange(2, j);
  // An empty array lets (0, 0) through the test but has no element to reach.
  if (!FData) ThrowOverRange(1, i);
  return std::size_t(i) * std::size_t(FCount2) + std::size_t(j);
}

std::int32_t TLintDim2::GetValue(std::int32_t i, std::int32_t j) const {
  return FData.get()[CheckedIndex(i, j)];
}

void TLintDim2::SetValue(std::int32_t i, std::int32_t j, std::int32_t value) {
  FData.get()[CheckedIndex(i, j)] = value;
}

}  // namespace quendle
