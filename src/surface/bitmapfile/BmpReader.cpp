// Reading a bitmap file whole, and decoding it from memory.
#include "quendle/surface/bitmapfile/BmpReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "surface/bitmapfile/BmpBytes.h"
#include "surface/bitmapfile/BmpLayout.h"
#include "quendle/base/Exceptions.h"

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

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
  // Non-blocking so that opening a FIFO or a device returns at once; fstat then
  // turns away everything that is not a regular file.
  TFileDescriptor file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) FailOpen(fileName);
  struct stat info {};
  if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) FailOpen(fileName);
  if (info.st_size > kMaxBitmapFileSize) FailInvalidBitmap();

  std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailOpen(fileName);
    if (n == 0) break;  // the file shrank while it was read
    done += std::size_t(n);
  }
  bytes.resize(done);
  return bytes;
}

TDecodedImage DecodeBmp(std::span<const std::uint8_t> bytes) {
  TBmpLayout layout = ParseBmpLayout(bytes);
  if (layout.Compression == kBiRle8 || layout.Compression == kBiRle4)
    return DecodeRlePixels(bytes, layout);
  return DecodeUncompressedPixels(bytes, layout);
}
