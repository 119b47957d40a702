#pragma once
// A file held in memory, read by FFmpeg's demuxers through custom I/O (an
// AVIOContext whose reads and seeks stay inside the bytes).
#include <cstdint>
#include <span>

extern "C" {
struct AVIOContext;
}

class TMemoryInput {
 public:
  // The bytes must outlive the input.
  explicit TMemoryInput(std::span<const std::uint8_t> bytes);
  ~TMemoryInput();
  TMemoryInput(const TMemoryInput&) = delete;
  TMemoryInput& operator=(const TMemoryInput&) = delete;

  // For AVFormatContext::pb, before avformat_open_input.
  AVIOContext* Context() const { return FContext; }

 private:
  static int Read(void* opaque, std::uint8_t* into, int size);
  static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

  std::span<const std::uint8_t> FBytes;
  std::size_t FPosition = 0;
  AVIOContext* FContext = nullptr;
};
