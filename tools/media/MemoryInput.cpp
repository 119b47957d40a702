/*
 * Serves a byte span to FFmpeg through read and seek callbacks that share FPosition. Seek keeps it
 * between 0 and the size, and Read relies on that when it subtracts.
 */
#include "media/MemoryInput.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kBufferBytes = 32 * 1024;

}  // namespace

TMemoryInput::TMemoryInput(std::span<const std::uint8_t> bytes) : FBytes(bytes) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferBytes));
  if (buffer) FContext = avio_alloc_context(buffer, kBufferBytes, 0, this, Read, nullptr, Seek);
  // Covers both failures: without a buffer no context is made, and av_free accepts null.
  if (!FContext) {
    av_free(buffer);
    throw std::bad_alloc();
  }
}

TMemoryInput::~TMemoryInput() {
  // The context's buffer may have been replaced by FFmpeg: free the one it holds.
  av_freep(&FContext->buffer);
  avio_context_free(&FContext);
}

int TMemoryInput::Read(void* opaque, std::uint8_t* into, int size) {
  auto* input = static_cast<TMemoryInput*>(opaque);
  const std::size_t count = std::min(std::size_t(std::max(size, 0)), input->FBytes.size() - input->FPosition);
  // The end must be reported as AVERROR_EOF, not as a read of 0 bytes.
  if (count == 0) return AVERROR_EOF;
  std::memcpy(into, input->FBytes.data() + input->FPosition, count);
  input->FPosition += count;
  return int(count);
}

std::int64_t TMemoryInput::Seek(void* opaque, std::int64_t offset, int whence) {
  auto* input = static_cast<TMemoryInput*>(opaque);
  const auto size = std::int64_t(input->FBytes.size());
  std::int64_t to = 0;
  // AVSEEK_FORCE is a flag added to whence, so it is removed before the comparison. AVSEEK_SIZE
  // only asks for the length and moves nothing.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = std::int64_t(input->FPosition) + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return AVERROR(EINVAL);
  }
  // Seeking exactly to the end is allowed: in 100 bytes, 100 is accepted and the next read reports
  // the end, while 101 is refused.
  if (to < 0 || to > size) return AVERROR(EINVAL);
  input->FPosition = std::size_t(to);
  return to;
}
