/*
 * Opens the file again, asks fstat what it is, and words the first step that fails or the odd file
 * type.
 */
#include "picture/OpenFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quendle {

namespace {

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "a character device, not a regular file";
  if (S_ISBLK(mode)) return "a block device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return S_ISREG(mode) ? "" : "not a regular file";
}

}  // namespace

std::string OpenFailureReason(const std::string& fileName) {
  // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  const int status = fstat(fd, &info);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  close(fd);
  if (status != 0) return std::strerror(error);
  return KindOf(info.st_mode);
}

}  // namespace quendle
