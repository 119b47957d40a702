// Reading a bitmap file whole, and decoding it from memory.
#include "quendle/surface/bitmapfile/BmpReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "surface/bitmapfile/BmpBytes.h"
#include "surface/bitmapfile/BmpLayout.h"
#include "quendle/base/Exceptions.h"

namespace quendle {

namespace {

// Closes the descriptor however the read ends.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0) close(FFd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

[[noreturn]] void FailOpen(const std::string& fileName) {
  throw EFOpenError(FileOpenErrorMessage(fileName));
}

// Reads up to count bytes into the buffer; fewer when the file ends first (it
// shrank while it was read).
std::size_t ReadUpTo(int fd, std::uint8_t* into, std::size_t count, const std::string& fileName) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = read(fd, into + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailOpen(fileName);
    if (n == 0) break;
    done += std::size_t(n);
  }
  return done;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName, const TFileStartCheck& checkStart) {
  // Non-blocking so that opening a FIFO or a device returns at once; fstat then
  // turns away everything that is not a regular file.
  TFileDescriptor file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) FailOpen(fileName);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) FailOpen(fileName);
  if (info.st_size > kMaxBitmapFileSize) FailInvalidBitmap();

  const std::size_t size = std::size_t(info.st_size);
  std::vector<std::uint8_t> bytes;
  std::size_t done = 0;
  if (checkStart) {
    bytes.resize(std::min(size, kFileStartBytes));
    done = ReadUpTo(file.Get(), bytes.data(), bytes.size(), fileName);
    checkStart(std::span<const std::uint8_t>(bytes.data(), done));
  }
  bytes.resize(size);
  done += ReadUpTo(file.Get(), bytes.data() + done, size - done, fileName);
  bytes.resize(done);
  return bytes;
}

void CheckBmpStart(std::span<const std::uint8_t> start) {
  if (start.size() < 2 || start[0] != 'B' || start[1] != 'M') FailInvalidBitmap();
}

TDecodedImage DecodeBmp(std::span<const std::uint8_t> bytes) {
  TBmpLayout layout = ParseBmpLayout(bytes);
  if (layout.Compression == kBiRle8 || layout.Compression == kBiRle4)
    return DecodeRlePixels(bytes, layout);
  return DecodeUncompressedPixels(bytes, layout);
}

}  // namespace quendle
