#pragma once
// Little-endian byte access for the bitmap reader and writer. The reader goes
// through TByteCursor only, so every read of untrusted data is bounds-checked
// and a short file becomes an invalid-bitmap error instead of a wild read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quendle/base/Exceptions.h"

namespace quendle {

[[noreturn]] inline void FailInvalidBitmap() { throw EInvalidGraphic(kInvalidBitmapMessage); }

class TByteCursor {
 public:
  explicit TByteCursor(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}

  std::size_t Position() const { return FPos; }
  std::size_t Remaining() const { return FBytes.size() - FPos; }

  // Moves to an absolute offset; an offset past the end is invalid.
  void Seek(std::uint64_t offset) {
    if (offset > FBytes.size()) FailInvalidBitmap();
    FPos = std::size_t(offset);
  }
  void Skip(std::uint64_t count) { Seek(std::uint64_t(FPos) + count); }

  // The next count bytes, which must all be present.
  std::span<const std::uint8_t> Take(std::uint64_t count) {
    if (count > Remaining()) FailInvalidBitmap();
    std::span<const std::uint8_t> part = FBytes.subspan(FPos, std::size_t(count));
    FPos += std::size_t(count);
    return part;
  }

  std::uint8_t U8() { return Take(1)[0]; }
  std::uint16_t U16() {
    std::span<const std::uint8_t> b = Take(2);
    return std::uint16_t(b[0] | (b[1] << 8));
  }
  std::uint32_t U32() {
    std::span<const std::uint8_t> b = Take(4);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
  }
  std::int32_t I32() { return std::int32_t(U32()); }

 private:
  std::span<const std::uint8_t> FBytes;
  std::size_t FPos = 0;
};

// Appends little-endian values to a growing byte buffer.
class TByteWriter {
 public:
  void U8(std::uint8_t v) { FBytes.push_back(v); }
  void U16(std::uint16_t v) {
    U8(std::uint8_t(v));
    U8(std::uint8_t(v >> 8));
  }
  void U32(std::uint32_t v) {
    U16(std::uint16_t(v));
    U16(std::uint16_t(v >> 16));
  }
  void I32(std::int32_t v) { U32(std::uint32_t(v)); }
  void Zeros(std::size_t count) { FBytes.insert(FBytes.end(), count, 0); }
  void Append(std::span<const std::uint8_t> bytes) {
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
  }
  // Rewrites a 32-bit value already written at offset (sizes known only later).
  void PatchU32(std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) FBytes.at(offset + std::size_t(i)) = std::uint8_t(v >> (8 * i));
  }

  std::size_t Size() const { return FBytes.size(); }
  std::vector<std::uint8_t>& Bytes() { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
};

}  // namespace quendle
