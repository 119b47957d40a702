#pragma once
// The CRC-32 of PNG chunks (and of zlib and gzip), bit by bit: made by the
// tests themselves, so that a writer's checksums are checked against a
// reckoning of their own.
#include <cstddef>
#include <cstdint>

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}
