#pragma once
// TLintDim2: a heap-allocated two-dimensional array of 32-bit signed integers
// with range-tested element access, and EDimError, the exception it raises.
// Element (I, J) lives at I * Count2 + J: dimension 2 runs fastest.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "quendle/base/Exceptions.h"
#include "quendle/lintdim2/Export.h"

namespace quendle {

class QUENDLE_LINTDIM2_EXPORT EDimError : public Exception {
 public:
  using Exception::Exception;
};

class QUENDLE_LINTDIM2_EXPORT TLintDim2 {
 public:
  TLintDim2() = default;
  ~TLintDim2();
  TLintDim2(const TLintDim2&) = delete;
  TLintDim2& operator=(const TLintDim2&) = delete;

  // First allocation of a zero-filled Count1 x Count2 block.
  void SetDim(std::int32_t count1, std::int32_t count2);
  // Re-allocation: a fresh zeroed block, or (keep) with the overlapping values.
  void ReDim(std::int32_t count1, std::int32_t count2, bool keep);
  // Releases the block; the array is empty again.
  void FreeDim();
  // Hook called by SetDim once the zeroed block is in place; does nothing.
  void InitValues() {}

  std::int32_t GetValue(std::int32_t i, std::int32_t j) const;
  void SetValue(std::int32_t i, std::int32_t j, std::int32_t value);
  // Element (i, j) without the range test, for a caller that has made sure the
  // block holds it (0 <= i < Count1, 0 <= j < Count2): read once per tile a frame.
  std::int32_t HeldValue(std::int32_t i, std::int32_t j) const {
    return FData.get()[std::size_t(i) * std::size_t(FCount2) + std::size_t(j)];
  }

  std::int8_t ElemSize() const { return FElemSize; }
  std::int32_t Count1() const { return FCount1; }
  std::int32_t Count2() const { return FCount2; }
  std::int32_t High1() const { return FHigh1; }
  std::int32_t High2() const { return FHigh2; }
  bool HasBlock() const { return bool(FData); }

 private:
  struct FreeBlock {
    void operator()(std::int32_t* p) const { std::free(p); }
  };
  using Block = std::unique_ptr<std::int32_t, FreeBlock>;

  Block AllocateZeroed(std::int32_t count1, std::int32_t count2) const;
  std::size_t CheckedIndex(std::int32_t i, std::int32_t j) const;

  std::int8_t FElemSize = 0;
  std::int32_t FCount1 = 0;
  std::int32_t FCount2 = 0;
  Block FData;
  std::int32_t FHigh1 = 0;
  std::int32_t FHigh2 = 0;
};

}  // namespace quendle
