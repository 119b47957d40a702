// Writing an encoded bitmap to disk through a temporary file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "authoring/BmpWriter.h"

namespace quendle {

namespace {

[[noreturn]] void FailWrite(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "cannot write bitmap file " + path);
}

// Writes all bytes to a new file at path; returns 0 or the errno of the failure.
int WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += std::size_t(n);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

void WriteBmpFile(const std::string& path, const TDecodedImage& image, TBmpFormat format) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(image, format);
  const std::string temporary = path + ".tmp";
  int error = WriteAll(temporary, bytes);
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    FailWrite(error, path);
  }
}

}  // namespace quendle
